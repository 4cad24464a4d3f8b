// The mission control page against kt43x-emu through the real serial transport.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <csignal>
#include <thread>

#include "pages/common/desktop_notifier.h"
#include "pages/mission/mission_page.h"
#include "support/emulator_rig.h"
#include "support/event_pump.h"
#include "support/notification_service.h"
#include "support/private_session_bus.h"
#include "widgets/ctrl_id.h"
#include "widgets/live_trend_ctrl.h"

namespace kt43x {
namespace {

struct EmulatedMission : test::EmulatedPageRig<CPageFiveDialog> {
    // Ten emulated minutes a second: a mission at one sample a minute moves quickly.
    EmulatedMission()
        : EmulatedPageRig({KT43X_EMU, "--model", "KT430", "--speed", "600", "--baud", "9600",
                           "--low-threshold", "0", "--high-threshold", "30"},
                          RecorderModel::KT430) {}
    QString status() { return ui::findCtrl<QLabel>(page.get(), 1032)->text(); }
    long currentSample() { return ui::findCtrl<QLineEdit>(page.get(), 1030)->text().toLong(); }
    // The first refresh has shown the recorder's thresholds.
    bool refreshed() { return ui::findCtrl<QLabel>(page.get(), 1047)->text() == "30.0C / 86.0F"; }
    void click(int id) { ui::findCtrl<QPushButton>(page.get(), id)->click(); }
};

// A recorder warming through its high threshold, as the live demo's does:
// the trend climbs through the line and the desktop hears of it once.
struct WarmingRecorder : test::EmulatorRig {
    test::PrivateSessionBus bus;
    test::NotificationService service;
    DesktopNotifier notifier{quiet, bus.connect("program")};
    std::unique_ptr<CPageFiveDialog> page;
    // 26 C rising 6 C an emulated hour, ten emulated minutes a second: 30 C after about four seconds.
    WarmingRecorder()
        : EmulatorRig({KT43X_EMU, "--model", "KT430", "--speed", "600", "--baud", "9600", "--low-threshold", "0",
                       "--high-threshold", "30", "--profile", "ramp:26:34:6"},
                      RecorderModel::KT430) {
        service.serveOn(bus.connect("service"));
        context.notifier = &notifier;  // before the page takes its copy of the context
        if (!open) return;
        page = std::make_unique<CPageFiveDialog>(context);
        test::place_page(*page);
    }
    // The page's timer and the bus, as the window's event loop runs both.
    bool tickUntil(const std::function<bool()>& done) {
        return EmulatorRig::tickUntil(
            [this] {
                page->OnTimer();
                QCoreApplication::processEvents();
            },
            done);
    }
    const CLiveTrendCtrl* chart() { return ui::findCtrl<CLiveTrendCtrl>(page.get(), mission_ctrl::kLiveTrend); }
    const std::vector<ChartPoint>& trend() { return chart()->chart().temperature; }
};

TEST(MissionOverSerial, TheLiveTrendClimbsThroughTheHighThresholdAndTheDesktopHearsOnce) {
    WarmingRecorder r;
    ASSERT_NE(r.page, nullptr);
    ASSERT_TRUE(r.tickUntil(
        [&] { return !r.service.calls.empty() && !r.trend().empty() && r.trend().back().value > 30.5; }));
    const auto& points = r.trend();
    EXPECT_LT(points.front().value, 30.0);
    EXPECT_GT(points.size(), 3u);
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GE(points[i].value, points[i - 1].value) << i;
    EXPECT_DOUBLE_EQ(*r.chart()->chart().high_line, 30.0);
    // Staying above is no new crossing.
    const std::size_t polls = points.size();
    ASSERT_TRUE(r.tickUntil([&] { return r.trend().size() >= polls + 3; }));
    test::pump_until([] { return false; }, std::chrono::milliseconds(200));
    ASSERT_EQ(r.service.calls.size(), 1u);
    EXPECT_EQ(r.service.calls[0].summary.toStdString(), "KT430 3000000000000001: above the high threshold");
    EXPECT_EQ(r.prompter.unexpected, 0);
}

TEST(MissionOverSerial, StartNowRunsAndStopMissionStops) {
    EmulatedMission m;
    ASSERT_NE(m.page, nullptr);
    ASSERT_TRUE(m.tickUntil([&] { return m.refreshed(); }));
    ui::findCtrl<QLineEdit>(m.page.get(), 1043)->setText("1");
    m.page->OnSampleRateEdited();
    m.prompter.messageAnswers = {QMessageBox::Ok};
    m.click(1033);
    ASSERT_EQ(m.prompter.messages.size(), 1u);
    EXPECT_TRUE(m.prompter.messages[0].text.startsWith("Begining a New Mission"))
        << m.prompter.messages[0].text.toStdString();
    ASSERT_TRUE(m.tickUntil([&] { return m.status() == "Mission in Progress"; })) << m.status().toStdString();
    const long first = m.currentSample();
    ASSERT_TRUE(m.tickUntil([&] { return m.currentSample() > first + 1; }));

    m.prompter.messageAnswers = {QMessageBox::Yes};
    m.click(1035);
    EXPECT_TRUE(m.tickUntil([&] { return m.status() == "Mission Stopped"; })) << m.status().toStdString();
    EXPECT_EQ(m.prompter.unexpected, 0);
}

TEST(MissionOverSerial, ExternalStartWaitsForTheSignal) {
    EmulatedMission m;
    ASSERT_NE(m.page, nullptr);
    ASSERT_TRUE(m.tickUntil([&] { return m.refreshed(); }));
    ui::findCtrl<QLineEdit>(m.page.get(), 1043)->setText("2");
    m.page->OnSampleRateEdited();
    m.prompter.messageAnswers = {QMessageBox::Ok};
    m.click(1034);
    ASSERT_TRUE(m.tickUntil([&] { return m.status() == "Waiting for External Start"; }));
    // Still waiting a few cycles later: nothing starts on its own.
    for (int i = 0; i < 20; ++i) {
        m.page->OnTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(m.status(), "Waiting for External Start");
    m.emulator.say("start");
    EXPECT_TRUE(m.tickUntil([&] { return m.status() == "Mission in Progress"; })) << m.status().toStdString();
}

}  // namespace
}  // namespace kt43x
