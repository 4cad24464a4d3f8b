// kt43xctl set-clock and set-alarm against the emulated recorder through the real serial transport.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "link/image_file.h"
#include "still_recorder.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using ClockRig = test::StillRecorder;

DeviceMemoryImage at_rest() {
    DeviceMemoryImage image = test::kt430_mission_image();
    // Replaces the status byte whole, which takes away the mission in progress that the fixture
    // image carries and would make both commands fail.
    image[reg::kStatus] = status::kMemoryCleared;
    return image;
}

TEST(CtlClock, SetClockAndSetAlarmChangeTheRecorderRegisters) {
    ClockRig rig(at_rest());
    ASSERT_FALSE(rig.port.empty());
    auto r = rig.ctl({"set-clock", "2003-07-04 10:20:30"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Clock set to 2003-07-04 10:20:30\n");
    r = rig.ctl({"set-alarm", "07:05:09", "Thr", "Alarm When Minutes Match"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Alarm set to 07:05:09 Thr, Alarm When Minutes Match\n");

    r = rig.ctl({"info", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["clock"], "2003-07-04 10:20:30");
    // No weekday is passed to set-clock; it follows from the date. 2003-07-04 is a Friday, day 5
    // when Monday is 1, and the alarm's Thr is 4 by the same count.
    EXPECT_EQ(j["day_of_week"], 5);
    EXPECT_EQ(j["alarm_time"], "07:05:09");
    EXPECT_EQ(j["alarm_weekday"], "Thursday");
    EXPECT_EQ(j["alarm_mode"], "Alarm When Minutes Match");
    // The raw bytes in register order: seconds, minutes, hours, weekday, day, month and year of
    // the clock in BCD, then the alarm's seconds, minutes, hours and weekday. In this alarm mode
    // the last three carry the top bit, so minute 05 is stored as 0x85 and weekday 4 as 0x84.
    const DeviceMemoryImage m = rig.memory();
    EXPECT_EQ(std::vector<int>(m.begin(), m.begin() + 11),
              (std::vector<int>{0x30, 0x20, 0x10, 0x05, 0x04, 0x07, 0x03, 0x09, 0x85, 0x87, 0x84}));
}

TEST(CtlClock, SetClockNowTakesTheHostDate) {
    ClockRig rig(at_rest());
    const auto r = rig.ctl({"set-clock", "now"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The host's time is not known ahead, so the printed one is compared with what the recorder
    // reads back. "Clock set to " is 13 characters long and the time 19; this check comes first
    // because substr throws on a shorter text.
    ASSERT_EQ(r.out.rfind("Clock set to ", 0), 0u) << r.out;
    const auto j = nlohmann::json::parse(rig.ctl({"info", "--json"}).out);
    EXPECT_EQ(j["clock"], r.out.substr(13, 19));
}

TEST(CtlClock, RefusedDuringAMissionAndNothingWritten) {
    const DeviceMemoryImage mission = test::kt430_mission_image();  // status 0x22: a mission in progress
    ClockRig rig(mission);
    for (const auto& command : {std::vector<std::string>{"set-clock", "2003-07-04 10:20:30"},
                                std::vector<std::string>{"set-alarm", "07:05:09", "Thr", "1"}}) {
        const auto r = rig.ctl(command);
        EXPECT_EQ(r.exit_code, 1) << command[0];
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err, "kt43xctl: Mission In Progress!  Action Cannot be Completed.\n");
    }
    const DeviceMemoryImage m = rig.memory();
    // std::equal takes an end one past the last element, hence the + 1 that brings the weekday
    // register into the range.
    EXPECT_TRUE(std::equal(m.begin() + reg::kAlarmSeconds, m.begin() + reg::kAlarmDayOfWeek + 1,
                           mission.begin() + reg::kAlarmSeconds));
    EXPECT_TRUE(std::equal(m.begin(), m.begin() + reg::kClockYear + 1, mission.begin()));
}

TEST(CtlClock, BadArgumentsAndImagesAreRefusedBeforeAnyWrite) {
    test::TempFolder folder;
    const std::string image = (folder.path / "x.img").string();
    ASSERT_EQ(save_image_file(image, at_rest()), 0);
    // The first two have good arguments but no recorder to write to. The last two also lack a
    // recorder, yet the argument is what gets reported, so it is checked first; 2001 was no leap
    // year.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--image", image, "set-clock", "now"},
         "kt43xctl: set-clock writes to a recorder: choose one with --port\n"},
        {{"--builtin", "set-alarm", "07:05:09", "Thr", "1"},
         "kt43xctl: set-alarm writes to a recorder: choose one with --port\n"},
        {{"--builtin", "set-clock", "2001-02-29 00:00:00"},
         "kt43xctl: the time must be now or YYYY-MM-DD HH:MM:SS of 2000-2099, not 2001-02-29 00:00:00\n"},
        {{"--builtin", "set-alarm", "07:05", "Thr", "1"},
         "kt43xctl: TIME must be HH:MM:SS (24-hour), not 07:05\n"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        // The program is run directly, without a rig, because these cases must fail without a
        // serial port.
        args.insert(args.begin(), KT43XCTL);
        const auto r = test::run_command(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
}  // namespace kt43x
