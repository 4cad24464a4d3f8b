// The histogram and alarm log pages against kt43x-emu through the real
// serial transport, after an emulated mission that crossed both thresholds:
// what the pages save is what kt43xctl exports from the same memory.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTreeWidget>
#include <chrono>

#include "pages/alarmlog/alarm_log_page.h"
#include "pages/histogram/histogram_page.h"
#include "support/emulator_rig.h"
#include "support/file_text.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"

namespace kt43x {
namespace {

using test::file_text;

// A day's mission written by the emulator to an image in a folder of its own.
struct MissionImage {
    test::TempFolder folder;
    std::string image = (folder.path / "mission.img").string();

    MissionImage() {
        // A 12-hour sine of 5 +- 9 C against 0 C and 10 C for a day at 10 minutes.
        const auto run =
            test::run_command({KT43X_EMU, "--model", "KT430", "--clock", "2025-06-01T06:00:00", "--profile",
                               "sine:5:9:720:0", "--low-threshold", "0", "--high-threshold", "10",
                               "--run-mission", "10:144", "--write-image", image});
        EXPECT_EQ(run.exit_code, 0) << run.err;
    }
};

struct EmulatedMission : MissionImage, test::EmulatorRig {
    EmulatedMission()
        : EmulatorRig({KT43X_EMU, "--image", image, "--speed", "0", "--baud", "9600"}, RecorderModel::KT430) {
        EXPECT_FALSE(terminal.empty());
        EXPECT_TRUE(open);
    }
    // Ticks the page at its period until the condition holds (or a generous bound).
    bool tickUntil(CTabPageDialog& page, int periodMs, const std::function<bool()>& done) {
        return EmulatorRig::tickUntil([&] { page.OnTimer(); }, done, 20000 / periodMs,
                                      std::chrono::milliseconds(periodMs));
    }
    std::string tool_export(const std::vector<std::string>& what) {
        std::vector<std::string> args = {KT43XCTL, "--image", image, "export"};
        args.insert(args.end(), what.begin(), what.end());
        args.insert(args.end(), {"-o", "-"});
        const auto r = test::run_command(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }
};

TEST(LogPagesOverSerial, SavedFilesEqualTheToolsExports) {
    EmulatedMission m;
    const std::string hist = (m.folder.path / "Datahist.txt").string();
    const std::string alarms = (m.folder.path / "AlarmStamp.txt").string();
    {
        CPageSevenDialog page(m.context);
        test::place_page(page);
        ASSERT_TRUE(m.tickUntil(page, 10, [&] { return !page.RefreshRequested(); }));
        m.prompter.fileAnswers = {QString::fromStdString(hist)};
        ui::findCtrl<QAbstractButton>(&page, histogram_ctrl::kCelsius)->click();
        ui::findCtrl<QAbstractButton>(&page, histogram_ctrl::kSave)->click();
        ASSERT_TRUE(m.tickUntil(page, 10, [&] { return !page.RefreshRequested(); }));
        page.Deactivate();
    }
    {
        CPageTwoDialog page(m.context);
        test::place_page(page);
        m.prompter.fileAnswers = {QString::fromStdString(alarms)};
        ui::findCtrl<QAbstractButton>(&page, alarm_ctrl::kSave)->click();
        ASSERT_TRUE(m.tickUntil(page, 100, [&] { return m.prompter.messages.size() == 2; }));
        EXPECT_EQ(page.List(0)->topLevelItem(0)->text(1).left(10), "06/01/2025");
        page.Deactivate();
    }
    ASSERT_EQ(m.prompter.messages.size(), 2u);
    EXPECT_TRUE(m.prompter.messages[1].text.endsWith(" Saved."));
    EXPECT_EQ(file_text(hist), m.tool_export({"histogram", "--unit", "C"}));
    const std::string saved = file_text(alarms);
    EXPECT_EQ(saved, m.tool_export({"alarms"}));
    EXPECT_NE(saved.find("06/01/2025"), std::string::npos) << saved;
}

}  // namespace
}  // namespace kt43x
