// kt43xctl start-mission, stop-mission and clear-memory against the emulated
// recorder through the real serial transport.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "link/image_file.h"
#include "still_recorder.h"
#include "support/bounded_call.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using Args = std::vector<std::string>;

// The emulator's port is ready at once: no settle wait before the first frame.
struct MissionRig : test::StillRecorder {
    explicit MissionRig(const DeviceMemoryImage& image) : StillRecorder(image, {"--settle", "0"}) {}
};

// After a mission: roll-over on, thresholds 10.0 C and 30.0 C, rate 10, delay 300, 123 samples.
DeviceMemoryImage at_rest(const DeviceMemoryImage& mission) {
    // The control register is assigned whole, not masked, so a start enable in the fixture goes
    // away and roll-over is set whatever was there. Status 0x00 drops the mission bit and the
    // memory-cleared bit alike, so the recorder reads as stopped with its samples still in memory.
    DeviceMemoryImage image = mission;
    image[reg::kControl] = control::kRollover;
    image[reg::kStatus] = 0x00;
    return image;
}

// Builds the state the tool calls Waiting for External Start: start enable set, memory cleared, no
// mission in progress. It goes through at_rest() first, so the OR below gives roll-over plus start
// enable and nothing else.
DeviceMemoryImage armed() {
    DeviceMemoryImage image = at_rest(test::kt430_mission_image());
    image[reg::kControl] |= control::kStartEnable;
    image[reg::kStatus] = status::kMemoryCleared;
    return image;
}

// Joins the two delay registers, low byte first. The shift binds tighter than the OR, so 65535 is
// 0xFF | 0xFF << 8, and 90 is 0x5A with a high byte of 0. The result is an int after promotion,
// hence the cast.
std::uint16_t delay_of(const DeviceMemoryImage& m) {
    return static_cast<std::uint16_t>(m[reg::kSampleDelayLow] | m[reg::kSampleDelayHigh] << 8);
}

// A threshold register counts half degrees from -40 C: 2.0 C gives (2 + 40) * 2 = 84, 8.0 C gives
// 96, and 87.5 C reaches the top of the byte, 255. 2.3 C works out at 84.6 and is cut to 84, which
// is why the tool reports 2.0C back.
TEST(CtlMission, StartWritesTheSettingsAndTheRecorderHoldsThem) {
    // Options left out differ in effect. Thresholds keep the recorder's values, as in the last
    // case with 100 and 140, but roll-over goes off although at_rest() had set it, and the delay
    // becomes 0. A KT430 is expected to hold 0 in the channel register.
    const struct {
        DeviceMemoryImage image;
        Args args;
        std::string said;
        std::uint8_t rate, low, high, control;
        std::uint16_t delay;
        std::uint8_t channels;  // 0x29 of a KT431
    } cases[] = {
        {at_rest(test::kt430_mission_image()),
         {"--rate", "1", "--low", "2", "--high", "8"},
         "Mission started: every 1 min, delay 0 min, low 2.0C, high 8.0C, roll-over off\n",
         1,
         84,
         96,
         0x00,
         0,
         0},
        // The thresholds not given stay; 2.3 C is kept as the register holds it.
        {at_rest(test::kt430_mission_image()),
         {"--rate", "255", "--delay", "65535", "--rollover", "--low", " 2.3 "},
         "Mission started: every 255 min, delay 65535 min, low 2.0C, high 30.0C, roll-over on\n",
         255,
         84,
         140,
         control::kRollover,
         65535,
         0},
        {at_rest(test::kt431_mission_image()),
         {"--rate", "5", "--channels", "temp,adc2", "--low", "-40", "--high", "87.5"},
         "Mission started: every 5 min, delay 0 min, low -40.0C, high 87.5C, roll-over off, "
         "channels temp,adc2\n",
         5,
         0,
         255,
         0x00,
         0,
         channel::kTemperature | channel::kAnalog2},
        {at_rest(test::kt431_mission_image()),
         {"--rate", "30", "--delay", "90"},
         "Mission started: every 30 min, delay 90 min, low 10.0C, high 30.0C, roll-over off, "
         "channels temp,adc1,adc2\n",
         30,
         100,
         140,
         0x00,
         90,
         channel::kTemperature | channel::kAnalog1 | channel::kAnalog2},
    };
    for (const auto& c : cases) {
        MissionRig rig(c.image);
        ASSERT_FALSE(rig.port.empty());
        // The case is const, so its options are copied before the command name goes in front of
        // them. The failure message below prints c.args[1] as the rate, so a case has to begin
        // with --rate.
        Args args = c.args;
        args.insert(args.begin(), "start-mission");
        const auto r = rig.ctl(args);
        ASSERT_EQ(r.exit_code, 0) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.said);
        const auto j = rig.info();
        EXPECT_EQ(j["mission_in_progress"], true);
        // The KT430 fixture comes with 123 samples and at_rest() keeps them, so 0 here shows that
        // the start emptied the old mission.
        EXPECT_EQ(j["mission_samples"], 0);
        const DeviceMemoryImage m = rig.memory();
        EXPECT_EQ(m[reg::kSampleRate], c.rate) << c.said;
        EXPECT_EQ(m[reg::kLowThreshold], c.low) << c.said;
        EXPECT_EQ(m[reg::kHighThreshold], c.high) << c.said;
        EXPECT_EQ(m[reg::kControl], c.control) << c.said;
        EXPECT_EQ(delay_of(m), c.delay) << c.said;
        EXPECT_EQ(m[reg::kChannelEnable], c.channels) << c.said;
        // Masked, because other status bits may be set beside the mission bit; the control
        // register above is compared whole.
        EXPECT_EQ(m[reg::kStatus] & status::kMissionInProgress, status::kMissionInProgress) << c.said;
    }
}

// Walks one recorder through the external start in order: armed, refused stop, start signal, real
// stop. Each step relies on the state the one before it left, so they can't be reordered.
TEST(CtlMission, ExternalStartArmsTheRecorderUntilTheStartComes) {
    MissionRig rig(at_rest(test::kt430_mission_image()));
    ASSERT_FALSE(rig.port.empty());
    auto r = rig.ctl({"start-mission", "--rate", "2", "--external", "--rollover"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Waiting for External Start: every 2 min, delay 0 min, low 10.0C, high 30.0C, roll-over on\n");
    // Armed means start enable set and no mission yet. The sample count is already 0 before the
    // start comes, so the old mission's data is given up at arming.
    auto j = rig.info();
    EXPECT_EQ(j["mission_in_progress"], false);
    EXPECT_EQ(j["start_enable"], true);
    EXPECT_EQ(j["mission_samples"], 0);
    r = rig.ctl({"stop-mission"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(
        r.err,
        "kt43xctl: the recorder is Waiting for External Start, not on a mission: clear-memory disarms it\n");

    // The start comes from outside the tool, by a command to the emulator itself. The state is
    // polled because the emulator may act on it a little later than the next read.
    rig.emulator->say("start");
    EXPECT_TRUE(test::eventually([&] { return rig.info()["mission_in_progress"] == true; }));
    r = rig.ctl({"stop-mission"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // No sample yet, so the memory still reads cleared and the start enable stays, as on the page.
    EXPECT_EQ(r.out,
              "Mission stopped after 0 samples; the recorder reads Waiting for External Start: clear-memory "
              "disarms it\n");
    const DeviceMemoryImage m = rig.memory();
    EXPECT_EQ(m[reg::kStatus] & status::kMissionInProgress, 0);
    EXPECT_EQ(m[reg::kSampleRate], 2);
}

// The order is part of the test: clear-memory is refused during a mission, so the stop has to come
// first.
TEST(CtlMission, StopThenClearLeaveTheRecorderAtRestAndEmpty) {
    MissionRig rig(test::kt430_mission_image());  // running, start enable and roll-over set, 123 samples
    ASSERT_FALSE(rig.port.empty());
    auto r = rig.ctl({"stop-mission"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Mission stopped after 123 samples\n");
    // The memory was not cleared, so the clean-up cleared the start enable.
    auto j = rig.info();
    EXPECT_EQ(j["mission_in_progress"], false);
    EXPECT_EQ(j["start_enable"], false);
    EXPECT_EQ(j["rollover_enabled"], true);
    EXPECT_EQ(j["mission_samples"], 123);

    r = rig.ctl({"clear-memory"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Memory cleared\n");
    j = rig.info();
    EXPECT_EQ(j["memory_cleared"], true);
    EXPECT_EQ(j["mission_samples"], 0);
    EXPECT_EQ(j["high_alarm"], false);
    const DeviceMemoryImage m = rig.memory();
    // Both registers are compared whole. Control must be roll-over and nothing else, so the start
    // enable is still off, and status must be the memory-cleared bit alone.
    EXPECT_EQ(m[reg::kControl], control::kRollover);
    EXPECT_EQ(m[reg::kStatus], status::kMemoryCleared);
    EXPECT_EQ(m[reg::kSampleRate], 10);  // the settings stay
}

TEST(CtlMission, ClearMemoryDisarmsAnExternalStart) {
    MissionRig rig(armed());
    ASSERT_FALSE(rig.port.empty());
    // The armed image already reads as cleared, so the effect to look for is in the control
    // register: the start enable goes and roll-over stays.
    const auto r = rig.ctl({"clear-memory"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Memory cleared\n");
    EXPECT_EQ(rig.memory()[reg::kControl], control::kRollover);
}

TEST(CtlMission, RefusedAsThePageRefusesAndNothingWritten) {
    const std::string in_progress = "kt43xctl: Mission In Progress!  Action Cannot be Completed.\n";
    // The order check works on converted values: 8.2 C makes 96.4 and is cut to 96, the same as
    // 8.0 C, so the message shows 8.0C for both, and equal thresholds are refused. --low 40 fails
    // against the 30.0 C the recorder already holds.
    const struct {
        DeviceMemoryImage image;
        Args args;
        std::string said;
    } cases[] = {
        {test::kt430_mission_image(), {"start-mission", "--rate", "1"}, in_progress},
        {test::kt430_mission_image(), {"clear-memory"}, in_progress},
        {at_rest(test::kt430_mission_image()),
         {"stop-mission"},
         "kt43xctl: no mission is in progress, so there is none to stop\n"},
        {at_rest(test::kt430_mission_image()),
         {"start-mission", "--rate", "1", "--channels", "temp"},
         "kt43xctl: the recorder is a KT430, which samples temperature only: --channels is for a KT431\n"},
        // The order is checked on what the recorder would hold: a new low against its high.
        {at_rest(test::kt430_mission_image()),
         {"start-mission", "--rate", "1", "--low", "40"},
         "kt43xctl: High Temperature Threshold must be greater than Low Temperature Threshold: "
         "low 40.0C, high 30.0C\n"},
        {at_rest(test::kt431_mission_image()),
         {"start-mission", "--rate", "1", "--low", "8.2", "--high", "8"},
         "kt43xctl: High Temperature Threshold must be greater than Low Temperature Threshold: "
         "low 8.0C, high 8.0C\n"},
        {armed(),
         {"start-mission", "--rate", "1"},
         "kt43xctl: the recorder is Waiting for External Start: clear-memory disarms it\n"},
    };
    for (const auto& c : cases) {
        MissionRig rig(c.image);
        ASSERT_FALSE(rig.port.empty());
        const auto r = rig.ctl(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.said;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, c.said);
        const DeviceMemoryImage m = rig.memory();
        // Compares the registers from the low threshold up to and including the channel enable
        // with the image the recorder began with. The + 1 brings the last one in, because the end
        // iterator is exclusive. Registers outside that range are not looked at.
        EXPECT_TRUE(std::equal(m.begin() + reg::kLowThreshold, m.begin() + reg::kChannelEnable + 1,
                               c.image.begin() + reg::kLowThreshold))
            << c.said;
    }
}

// Values are checked before the port: the bad-value cases use --builtin, which would be refused
// for want of a port as well, yet the message is about the value. The first three cases have
// nothing wrong with their values and so get the port message.
TEST(CtlMission, BadValuesAndImagesAreRefusedBeforeAnyWrite) {
    test::TempFolder folder;
    const std::string image = (folder.path / "x.img").string();
    ASSERT_EQ(save_image_file(image, at_rest(test::kt431_mission_image())), 0);
    // Several values sit just past the end of a range: 0 and 256 for 1 to 255, 65536 for 65535,
    // 87.6 for 87.5. A plus sign, an exponent and a trailing comma are refused too, though a
    // lenient parser would take them.
    const struct {
        Args args;
        std::string err;
    } cases[] = {
        {{"--image", image, "start-mission", "--rate", "10"},
         "kt43xctl: start-mission writes to a recorder: choose one with --port\n"},
        {{"--builtin", "stop-mission"},
         "kt43xctl: stop-mission writes to a recorder: choose one with --port\n"},
        {{"--image", image, "clear-memory"},
         "kt43xctl: clear-memory writes to a recorder: choose one with --port\n"},
        {{"--builtin", "start-mission", "--rate", "0"},
         "kt43xctl: --rate takes whole minutes from 1 to 255, not 0\n"},
        {{"--builtin", "start-mission", "--rate", "256"},
         "kt43xctl: --rate takes whole minutes from 1 to 255, not 256\n"},
        {{"--builtin", "start-mission", "--rate", "+5"},
         "kt43xctl: --rate takes whole minutes from 1 to 255, not +5\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--delay", "65536"},
         "kt43xctl: --delay takes whole minutes from 0 to 65535, not 65536\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--delay", "1.5"},
         "kt43xctl: --delay takes whole minutes from 0 to 65535, not 1.5\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--high", "87.6"},
         "kt43xctl: --high takes degrees C from -40.0 to 87.5, not 87.6\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--low", "-40.5"},
         "kt43xctl: --low takes degrees C from -40.0 to 87.5, not -40.5\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--low", "1e1"},
         "kt43xctl: --low takes degrees C as a plain decimal of at most 8 characters, for example 2.5, not "
         "1e1\n"},
        // The dialog reads eight characters; the tool reads all it is given.
        {{"--builtin", "start-mission", "--rate", "5", "--low", "2.500000x"},
         "kt43xctl: --low takes degrees C as a plain decimal of at most 8 characters, for example 2.5, not "
         "2.500000x\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--channels", "temp,adc4"},
         "kt43xctl: --channels takes a comma list of temp, adc1, adc2 and adc3, not \"temp,adc4\"\n"},
        {{"--builtin", "start-mission", "--rate", "5", "--channels", "temp,"},
         "kt43xctl: --channels takes a comma list of temp, adc1, adc2 and adc3, not \"temp,\"\n"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.begin(), KT43XCTL);
        const auto r = test::run_command(args);
        EXPECT_EQ(r.exit_code, 1) << c.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
    const auto no_rate = test::run_command({KT43XCTL, "--builtin", "start-mission"});
    EXPECT_EQ(no_rate.exit_code, 1);
    EXPECT_NE(no_rate.err.find("--rate"), std::string::npos) << no_rate.err;
}

}  // namespace
}  // namespace kt43x
