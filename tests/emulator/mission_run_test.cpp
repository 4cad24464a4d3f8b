/*
 * Takes an emulated recorder through a whole mission with run_mission and checks the memory it
 * leaves behind. Thresholds, start delay and channels are sent to the registers first, since
 * run_mission is given only the rate and the number of samples.
 */
#include "emulator/mission_run.h"

#include <gtest/gtest.h>

#include "recorder_rig.h"

namespace kt43x::emu {
namespace {

TEST(MissionRun, RunsAFinishedMissionThatKeepsItsAlarms) {
    SampleProfiles p;
    p.temperature = std::make_unique<SineProfile>(5.0, 9.0, 720.0, 0.5, 1);
    EmulatedRecorder r(RecorderModel::KT430, factory_memory(RecorderModel::KT430, test::test_clock()),
                       std::move(p));
    // The profile has to pass both thresholds, 0 and 10 degrees, for the two alarm bits checked
    // below.
    test::send(r, reg::kLowThreshold, temperature_code(0.0));
    test::send(r, reg::kHighThreshold, temperature_code(10.0));
    test::send(r, reg::kSampleDelayLow, 30);
    run_mission(r, 10, 300);

    const DeviceMemoryImage& m = r.memory();
    EXPECT_EQ(test::mission_samples(m), 300u);
    EXPECT_EQ(r.phase(), MissionPhase::Idle);
    // Exact equality also shows that the mission-in-progress bit is off.
    EXPECT_EQ(m[reg::kStatus], status::kHighAlarm | status::kLowAlarm);
    EXPECT_EQ(m[reg::kSampleRate], 10);
    // The 30 minutes of delay and one more up to the start make 31.
    EXPECT_EQ(*decode_mission_start(memory_page(m, 0)),
              test::as_stamp(test::add_minutes(test::test_clock(), 31)));
    // The clock stopped at the last sample.
    EXPECT_EQ(decode_clock(memory_page(m, 0)), test::add_minutes(test::test_clock(), 31 + 299 * 10));
    // Bins are stored low byte first. Each sample lands in one bin, so the sum equals the sample
    // count.
    int histogram_total = 0;
    for (int bin = 0; bin < 64; ++bin) histogram_total += m[0x800 + 2 * bin] | m[0x801 + 2 * bin] << 8;
    EXPECT_EQ(histogram_total, 300);
    EXPECT_NE(m[0x220 + 3], 0);           // a low alarm
    EXPECT_NE(m[0x220 + 4 * 12 + 3], 0);  // a high alarm
}

TEST(MissionRun, Kt431MissionWithAnalogChannels) {
    EmulatedRecorder r(RecorderModel::KT431, factory_memory(RecorderModel::KT431, test::test_clock()));
    test::send(r, reg::kChannelEnable, channel::kTemperature | channel::kAnalog1 | channel::kAnalog2);
    run_mission(r, 5, 40);
    const DeviceMemoryImage& m = r.memory();
    EXPECT_EQ(test::mission_samples(m), 40u);
    // Four-byte records: temperature, channel 1, channel 2, spare.
    EXPECT_EQ(m[0x1000 + 4 * 39], 0x7E);
    EXPECT_EQ(m[0x1000 + 4 * 39 + 1], 125);
    EXPECT_EQ(m[0x1000 + 4 * 39 + 2], 63);
    // Record 40 would be the 41st, so its first byte is still zero.
    EXPECT_EQ(m[0x1000 + 4 * 40], 0);
    // Value 125 falls in bin 125 >> 2 = 31, at 0x880 + 62.
    EXPECT_EQ(m[0x880 + 2 * (125 >> 2)], 40);
    EXPECT_EQ(detect_model(memory_page(m, page::kAnalog)), RecorderModel::KT431);
}

}  // namespace
}  // namespace kt43x::emu
