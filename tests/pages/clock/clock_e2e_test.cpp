// The Date/Time page against kt43x-emu through the real serial transport.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "pages/clock/clock_page.h"
#include "support/emu_process.h"
#include "support/link_waits.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

namespace kt43x {
namespace {

using namespace clock_ctrl;

struct EmulatedClock {
    emu::test::EmuProcess emulator{
        {KT43X_EMU, "--model", "KT430", "--clock", "2001-03-15T13:05:09", "--speed", "1", "--baud", "9600"}};
    DebugChannel quiet{"/nonexistent/kt43x-test"};
    std::unique_ptr<Link> link = std::make_unique<Link>(SystemClock::instance(), quiet);
    test::ScriptedPrompter prompter;
    Session session{.model = RecorderModel::KT430};
    PageContext context{link->queue, session};
    std::unique_ptr<CPageOneDialog> page;

    EmulatedClock() {
        test::fail_on_device_not_found(link->queue);
        link->transport.route_to(DataSource::Kind::SerialPort);
        const std::string port = emulator.first_line();
        if (port.empty() || link->transport.InitComPort(port) != 1) return;
        page = std::make_unique<CPageOneDialog>(context);
        page->OnInitDialog();
        page->setEnabled(true);
        page->Activate();
    }
    ~EmulatedClock() {
        page.reset();
        link.reset();  // the port closes before the emulator goes
        emulator.say("quit");
        emulator.wait();
    }
    QString time() { return ui::findCtrl<QLabel>(page.get(), kTime)->text(); }
    // Ticks the page every 100 ms, as its timer does, until the condition holds (or a generous bound).
    bool tickUntil(const std::function<bool()>& done) {
        return test::ticks_until(
            link->queue, [&] { page->OnTimer(); }, done);
    }
    void click(int id) { ui::findCtrl<QPushButton>(page.get(), id)->click(); }
};

TEST(ClockOverSerial, TimeTicksAndTheSettingsReachTheRecorder) {
    EmulatedClock c;
    ASSERT_NE(c.page, nullptr);
    ASSERT_TRUE(c.tickUntil([&] { return c.time().startsWith("1:05:"); })) << c.time().toStdString();
    const QString first = c.time();
    ASSERT_TRUE(c.tickUntil([&] { return c.time() != first; })) << first.toStdString();

    c.prompter.dialogAnswers = {[](QDialog& d) {
        ui::findCtrl<QDateEdit>(&d, 1001)->setDate(QDate(2003, 7, 4));
        ui::findCtrl<QTimeEdit>(&d, 1002)->setTime(QTime(10, 20, 30));
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    }};
    c.click(kSetDateTime);
    EXPECT_TRUE(c.tickUntil([&] { return c.time().startsWith("10:20:3"); })) << c.time().toStdString();

    // Once a second: the emulated alarm fires, the lamp flashes and the page clears the flag.
    auto* lamp = ui::findCtrl<CLampCtrl>(c.page.get(), kAlarmLamp);
    EXPECT_FALSE(lamp->IsFlashing());
    c.prompter.dialogAnswers = {[](QDialog& d) {
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    }};
    c.click(kSetAlarm);
    EXPECT_TRUE(c.tickUntil([&] { return lamp->IsFlashing(); }));
    EXPECT_EQ(ui::findCtrl<QLineEdit>(c.page.get(), kAlarmMode)->text(), "Alarm Once Per Second");
    EXPECT_EQ(c.prompter.unexpected, 0);
}

}  // namespace
}  // namespace kt43x
