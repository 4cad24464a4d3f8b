/*
 * Drives an emulated recorder through the frames a program would send and checks the memory image
 * it keeps. A test usually builds a recorder from factory memory, writes registers, starts a
 * mission, moves the emulated time forward and then reads memory() or phase(). Registers, clock,
 * mission state and samples share that one image, so the order of writes matters: a clear needs
 * its enable bit first, and settings must be in place before the mission starts. Time is moved by
 * hand, which lets the tests check the exact second or millisecond at which something happens.
 */
#include "emulator/emulated_recorder.h"

#include <gtest/gtest.h>

#include <string_view>

#include "link/crc16.h"
#include "recorder_rig.h"

namespace kt43x::emu {
namespace {

using test::mission_samples;
using test::run_minutes;
using test::send;
using test::start_now;
using test::test_clock;

// The profiles are taken by value and moved on, because they own their sources through unique_ptr
// and cannot be copied.
EmulatedRecorder fresh(RecorderModel model = RecorderModel::KT430, SampleProfiles profiles = {}) {
    return EmulatedRecorder(model, factory_memory(model, test_clock()), std::move(profiles));
}

TEST(EmulatedRecorder, CheckValueOfTheChecksum) {
    constexpr std::string_view text = "123456789";
    // The digits 1 to 9 are the customary check input for a CRC. 0x44C2 is the complement of
    // 0xBB3D, so the value includes the final inversion.
    EXPECT_EQ(crc16_check_value({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0x44C2);
}

TEST(EmulatedRecorder, PageReadAnswersDataAndCheckBytes) {
    EmulatedRecorder r = fresh();
    // A page of 32 zero bytes is checked with FF FF.
    const auto zeros = r.handle({FrameKind::ReadPage, 0x0100});
    // 32 data bytes and two check bytes. The size is asserted first because the lines below index
    // up to 33.
    ASSERT_EQ(zeros.size(), 34u);
    EXPECT_EQ(std::vector<std::uint8_t>(zeros.begin(), zeros.begin() + 32), std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(zeros[32], 0xFF);
    EXPECT_EQ(zeros[33], 0xFF);

    // The first page, one further on, and 0x17E0, whose 32 bytes end at 0x17FF.
    for (std::uint16_t address : {0x0000, 0x0200, 0x17E0}) {
        const auto answer = r.handle({FrameKind::ReadPage, address});
        ASSERT_EQ(answer.size(), 34u);
        const std::span<const std::uint8_t> data(answer.data(), 32);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), r.memory().begin() + address)) << address;
        // The check value is worked out over the answer's data alone; the requested address does
        // not enter it.
        const std::uint16_t check = crc16_check_value(data);
        EXPECT_EQ(answer[32], check & 0xFF) << address;  // low byte first
        EXPECT_EQ(answer[33], check >> 8) << address;
    }
}

// Writes and commands give an empty answer, so a sender has to read a page back to learn whether
// one took effect.
TEST(EmulatedRecorder, OtherFramesAreNotAnswered) {
    EmulatedRecorder r = fresh();
    EXPECT_TRUE(r.handle({FrameKind::WriteRegister, 0x40, 0x41}).empty());
    EXPECT_TRUE(r.handle({FrameKind::ClearMemory}).empty());
    EXPECT_TRUE(r.handle({FrameKind::Convert}).empty());
}

TEST(EmulatedRecorder, FactoryStateIsAClearedRecorderAtRest) {
    const DeviceMemoryImage kt430 = factory_memory(RecorderModel::KT430, test_clock());
    const DeviceMemoryImage kt431 = factory_memory(RecorderModel::KT431, test_clock());
    EXPECT_EQ(decode_clock(memory_page(kt430, 0)), test_clock());
    // The cleared flag is the whole status: no alarm is pending and no mission is running.
    EXPECT_EQ(kt430[reg::kStatus], status::kMemoryCleared);
    EXPECT_TRUE(decode_alarm(memory_page(kt430, 0)).unset);
    EXPECT_EQ(detect_model(memory_page(kt430, page::kAnalog)), RecorderModel::KT430);
    EXPECT_EQ(detect_model(memory_page(kt431, page::kAnalog)), RecorderModel::KT431);
    EXPECT_EQ(serial_number_text(memory_page(kt431, page::kSerial)), "31 00 00 00 00 00 00 01 ");
}

// Each case writes one register and looks at it before and after. Where before and after are
// equal, the write must be refused; the other rows must take the value as sent.
TEST(EmulatedRecorder, RegisterWritesAreApplied) {
    struct Case {
        const char* name;
        RecorderModel model;
        std::uint8_t address, before, value, after;
    };
    // The status row writes 0x0F over 0x40: none of the four low flags may be set by a write, and
    // bit 6 may not be cleared by one. The same address can behave differently by model, as the
    // channel enable does.
    const Case cases[] = {
        {"clock minutes", RecorderModel::KT430, reg::kClockMinutes, 0x00, 0x45, 0x45},
        {"alarm hours", RecorderModel::KT430, reg::kAlarmHours, 0x80, 0x92, 0x92},
        {"high threshold", RecorderModel::KT430, reg::kHighThreshold, 0xFA, 0x8C, 0x8C},
        {"control keeps unknown bits", RecorderModel::KT430, reg::kControl, 0x00, 0xA7, 0xA7},
        {"sample delay", RecorderModel::KT430, reg::kSampleDelayHigh, 0x00, 0x12, 0x12},
        {"user memory", RecorderModel::KT430, 0x5F, 0x00, 0x7A, 0x7A},
        {"unused register", RecorderModel::KT430, 0x0F, 0x00, 0x33, 0x33},
        {"temperature is measured", RecorderModel::KT430, reg::kTemperature, 0x7E, 0x00, 0x7E},
        {"mission counter is kept", RecorderModel::KT430, reg::kMissionSamples, 0x00, 0x05, 0x00},
        {"start stamp is kept", RecorderModel::KT430, reg::kMissionStartDay, 0x00, 0x15, 0x00},
        {"status flags clear only", RecorderModel::KT430, reg::kStatus, 0x40, 0x0F, 0x40},
        {"KT430 has no channel enable", RecorderModel::KT430, reg::kChannelEnable, 0x00, 0x70, 0x00},
        {"KT430 has no analog thresholds", RecorderModel::KT430, reg::kAnalogThresholds, 0x00, 0x10, 0x00},
        {"KT431 channel enable", RecorderModel::KT431, reg::kChannelEnable, 0x40, 0x78, 0x78},
        {"KT431 threshold", RecorderModel::KT431, reg::kAnalogThresholds + 2, 0x00, 0x99, 0x99},
        {"KT431 readings are measured", RecorderModel::KT431, reg::kAnalogReading1, 125, 0x00, 125},
        {"KT431 analog page past 0x2A", RecorderModel::KT431, 0x2B, 0x00, 0x01, 0x01},
    };
    for (const auto& c : cases) {
        EmulatedRecorder r = fresh(c.model);
        // Takes readings first, so the measured registers hold 0x7E and 125 and a write of zero to
        // them would show.
        r.convert();
        // Checks the starting value as well, so a register that already held the result cannot
        // pass for a successful write.
        EXPECT_EQ(r.memory()[c.address], c.before) << c.name;
        send(r, c.address, c.value);
        EXPECT_EQ(r.memory()[c.address], c.after) << c.name;
    }
}

TEST(EmulatedRecorder, AlarmFlagsClearByWritingZero) {
    DeviceMemoryImage m = factory_memory(RecorderModel::KT431, test_clock());
    m[reg::kStatus] = status::kMemoryCleared | status::kClockAlarm | status::kHighAlarm | status::kLowAlarm;
    m[reg::kAnalogAlarms] = 0x7E;
    EmulatedRecorder r(RecorderModel::KT431, m);
    // Writing the current value with one bit masked out clears that flag; the flags written as
    // ones stay as they were.
    send(r, reg::kStatus, r.memory()[reg::kStatus] & 0xFB);  // clear the low alarm only
    EXPECT_EQ(r.memory()[reg::kStatus], status::kMemoryCleared | status::kClockAlarm | status::kHighAlarm);
    send(r, reg::kStatus, 0x00);  // bit 6 stays with the recorder
    EXPECT_EQ(r.memory()[reg::kStatus], status::kMemoryCleared);
    // The result is the old value and the written one combined: 0x7E and 0x5F give 0x5E. Bit 5 is
    // cleared, while bit 0, written as one, is not set.
    send(r, reg::kAnalogAlarms, 0x5F);
    EXPECT_EQ(r.memory()[reg::kAnalogAlarms], 0x5E);
    send(r, reg::kAnalogAlarms, 0x00);
    EXPECT_EQ(r.memory()[reg::kAnalogAlarms], 0x00);
}

TEST(EmulatedRecorder, ClearNeedsTheEnableBit) {
    for (const bool enabled : {false, true}) {
        DeviceMemoryImage m = factory_memory(RecorderModel::KT430, test_clock());
        // Marks bytes far apart in the image, so a clear that covers just one region is noticed.
        m[0x1000] = m[0x17FF] = m[0x800] = m[0x220] = 0x55;
        m[reg::kMissionStartDay] = 0x14;
        m[reg::kMissionSamples] = 9;
        m[reg::kDeviceSamples] = 9;
        m[reg::kStatus] = status::kHighAlarm | status::kClockAlarm;
        EmulatedRecorder r(RecorderModel::KT430, m);
        // 0x48 is 0x08 plus the enable bit 0x40. The 0x08 is there in both runs to show that the
        // clear leaves the other control bits alone.
        send(r, reg::kControl, enabled ? 0x48 : 0x08);
        r.handle({FrameKind::ClearMemory});
        const DeviceMemoryImage& after = r.memory();
        // Without the enable bit the command must change nothing, neither the data nor the status
        // flags.
        if (!enabled) {
            EXPECT_EQ(after[0x1000], 0x55);
            EXPECT_EQ(after[reg::kStatus], status::kHighAlarm | status::kClockAlarm);
            continue;
        }
        // The braced list must have a single element type, so the 8-bit register constants are
        // widened to match the int literals.
        for (int at : {0x1000, 0x17FF, 0x800, 0x220, int{reg::kMissionStartDay}, int{reg::kMissionSamples}})
            EXPECT_EQ(after[at], 0) << at;
        EXPECT_EQ(after[reg::kDeviceSamples], 9);  // the recorder's life is not cleared
        // The clear drops the high alarm along with the mission, keeps the clock alarm and raises
        // the cleared flag.
        EXPECT_EQ(after[reg::kStatus], status::kMemoryCleared | status::kClockAlarm);
        EXPECT_EQ(after[reg::kControl], 0x08);  // the enable bit serves one clear
    }
}

TEST(EmulatedRecorder, ConvertTakesNewReadings) {
    SampleProfiles p = test::temperature_profile([](double) { return -12.5; });
    // Index 1 feeds the second reading register; the readings on either side of it are not set
    // here.
    p.analog[1] = std::make_unique<ConstantProfile>(1.2);
    EmulatedRecorder r = fresh(RecorderModel::KT431, std::move(p));
    r.handle({FrameKind::Convert});
    EXPECT_EQ(r.memory()[reg::kTemperature], temperature_code(-12.5));
    EXPECT_EQ(r.memory()[reg::kAnalogReading1], 125);  // 1.0 V
    // Codes run at 125 per volt: 1.2 V gives 150, and 1.5 V gives 187.5, which is rounded up to
    // 188.
    EXPECT_EQ(r.memory()[reg::kAnalogReading1 + 1], 150);
    EXPECT_EQ(r.memory()[reg::kAnalogReading1 + 2], 188);  // 1.5 V

    EmulatedRecorder kt430 = fresh(RecorderModel::KT430);
    kt430.handle({FrameKind::Convert});
    // A conversion on the KT430 must leave the analog registers at zero.
    for (std::uint8_t a = 0x20; a <= 0x2A; ++a) EXPECT_EQ(kt430.memory()[a], 0) << int(a);
}

TEST(EmulatedRecorder, MissionStartsOnTheMinuteAndStopsByStatusWrite) {
    EmulatedRecorder r = fresh();
    // Moves off the full minute, so the test can tell sampling on the minute from sampling a fixed
    // time after the start.
    r.advance(std::chrono::seconds(25));  // 10:00:25
    start_now(r, 2);
    EXPECT_EQ(r.phase(), MissionPhase::InProgress);
    EXPECT_TRUE(r.memory()[reg::kStatus] & status::kMissionInProgress);
    EXPECT_EQ(r.memory()[reg::kMissionStartDay], 0);  // no stamp before the first sample

    r.advance(std::chrono::seconds(34));  // 10:00:59
    EXPECT_EQ(mission_samples(r.memory()), 0u);
    r.advance(std::chrono::seconds(1));  // 10:01:00
    EXPECT_EQ(mission_samples(r.memory()), 1u);
    EXPECT_EQ(mission_start_text(memory_page(r.memory(), 0)), "03/15/2024 10:01:00am");
    // The cleared flag survives the start and falls with the first sample.
    EXPECT_FALSE(r.memory()[reg::kStatus] & status::kMemoryCleared);

    run_minutes(r, 10);  // 10:11:00: samples at 10:03 ... 10:11
    // One sample at 10:01 and then every second minute at 03, 05, 07, 09 and 11 make six.
    EXPECT_EQ(mission_samples(r.memory()), 6u);
    EXPECT_EQ(test::device_samples(r.memory()), 6u);

    // Writing zero to the in-progress bit ends the mission. The samples stay in memory, and the
    // further ten minutes must add none.
    send(r, reg::kStatus, 0x00);
    EXPECT_EQ(r.phase(), MissionPhase::Idle);
    EXPECT_FALSE(r.memory()[reg::kStatus] & status::kMissionInProgress);
    run_minutes(r, 10);
    EXPECT_EQ(mission_samples(r.memory()), 6u);
}

// The first sample comes delay plus one minutes after a start on the full minute. The test stops
// one minute short, expects nothing, then steps over the edge.
TEST(EmulatedRecorder, SampleDelayPostponesTheFirstSample) {
    struct Case {
        std::uint16_t delay;
        int first_sample_minute;  // whole minutes after a start at 10:00:00
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{300, 301}}) {
        EmulatedRecorder r = fresh();
        // The delay is split over two registers: 300 is 0x012C, so 0x2C goes low and 0x01 high.
        // That case fails if the high byte is ignored.
        send(r, reg::kSampleDelayLow, c.delay & 0xFF);
        send(r, reg::kSampleDelayHigh, c.delay >> 8);
        start_now(r, 5);
        run_minutes(r, c.first_sample_minute - 1);
        EXPECT_EQ(mission_samples(r.memory()), 0u) << c.delay;
        run_minutes(r, 1);
        EXPECT_EQ(mission_samples(r.memory()), 1u) << c.delay;
        const auto stamp = decode_mission_start(memory_page(r.memory(), 0));
        // The stamp is an optional, so it is checked before it is dereferenced.
        ASSERT_TRUE(stamp);
        EXPECT_EQ(*stamp, test::as_stamp(test::add_minutes(test_clock(), c.first_sample_minute))) << c.delay;
    }
}

// Arms a mission that is to begin on an outside signal. external_start reports whether it started
// one, so it is false both with nothing armed and with a mission already running.
TEST(EmulatedRecorder, ExternalStartWaitsForTheSignal) {
    EmulatedRecorder r = fresh();
    EXPECT_FALSE(r.external_start());  // nothing armed
    // The program's arming sequence: clear, delay, start enable, rate, then status := 0.
    send(r, reg::kControl, 0x40);
    r.handle({FrameKind::ClearMemory});
    // With the start enable set, the rate write that follows leaves the mission armed instead of
    // running.
    send(r, reg::kControl, control::kStartEnable);
    send(r, reg::kSampleRate, 1);
    send(r, reg::kStatus, 0x00);
    EXPECT_EQ(r.phase(), MissionPhase::Armed);
    EXPECT_TRUE(r.memory()[reg::kStatus] & status::kMemoryCleared);  // so no start-enable clean-up follows
    // Half an hour at a rate of one minute would give 30 samples if the armed recorder were
    // already counting.
    run_minutes(r, 30);
    EXPECT_EQ(mission_samples(r.memory()), 0u);
    EXPECT_FALSE(r.memory()[reg::kStatus] & status::kMissionInProgress);

    EXPECT_TRUE(r.external_start());
    EXPECT_TRUE(r.memory()[reg::kStatus] & status::kMissionInProgress);
    run_minutes(r, 3);
    EXPECT_EQ(mission_samples(r.memory()), 3u);
    EXPECT_FALSE(r.external_start());  // already running
}

// Taking the start enable away returns an armed recorder to idle, although the rate stays written,
// and a later signal finds nothing to start.
TEST(EmulatedRecorder, ClearingTheStartEnableDisarms) {
    EmulatedRecorder r = fresh();
    send(r, reg::kControl, control::kStartEnable);
    send(r, reg::kSampleRate, 1);
    send(r, reg::kControl, 0x00);
    EXPECT_EQ(r.phase(), MissionPhase::Idle);
    EXPECT_FALSE(r.external_start());
}

TEST(EmulatedRecorder, RunningMissionKeepsItsSettings) {
    EmulatedRecorder r = fresh(RecorderModel::KT431);
    start_now(r, 10);
    // The cast gives 0x24 the type of the register constants, since a braced list cannot mix
    // types.
    for (std::uint8_t a : {reg::kLowThreshold, reg::kHighThreshold, reg::kSampleRate, reg::kSampleDelayLow,
                           reg::kSampleDelayHigh, std::uint8_t(0x24), reg::kChannelEnable}) {
        const std::uint8_t before = r.memory()[a];
        // Flipping one bit makes the written value differ from the stored one whatever that is, so
        // an accepted write cannot go unnoticed.
        send(r, a, static_cast<std::uint8_t>(before ^ 0x01));
        EXPECT_EQ(r.memory()[a], before) << int(a);
    }
    // The clear command is refused too, and a rate write does not restart.
    send(r, reg::kControl, 0x40);
    r.handle({FrameKind::ClearMemory});
    EXPECT_TRUE(r.memory()[reg::kStatus] & status::kMissionInProgress);
    // The refusal lasts as long as the mission: once it is stopped, the same threshold register
    // takes a new value.
    send(r, reg::kStatus, 0x00);
    send(r, reg::kLowThreshold, 0x20);
    EXPECT_EQ(r.memory()[reg::kLowThreshold], 0x20);
}

TEST(EmulatedRecorder, ClockAlarmSetsItsFlag) {
    EmulatedRecorder r = fresh();  // 10:00:00
    // Hours, minutes and seconds must match: 10:00:05.
    send(r, reg::kAlarmSeconds, 0x05);
    send(r, reg::kAlarmMinutes, 0x00);
    send(r, reg::kAlarmHours, 0x10);
    send(r, reg::kAlarmDayOfWeek, 0x80);
    // One millisecond short of 10:00:05 the flag must still be down; the next step reaches the
    // second and raises it.
    r.advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(r.memory()[reg::kStatus] & status::kClockAlarm);
    r.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(r.memory()[reg::kStatus] & status::kClockAlarm);
    // Clears bit 0, the clock alarm, and keeps the rest, so that a second match would be visible.
    send(r, reg::kStatus, r.memory()[reg::kStatus] & 0xFE);
    r.advance(std::chrono::minutes(10));
    EXPECT_FALSE(r.memory()[reg::kStatus] & status::kClockAlarm);  // no second match in the hour
}

TEST(EmulatedRecorder, SecondsWriteRestartsTheSecond) {
    EmulatedRecorder r = fresh();
    // Leaves the clock 700 ms into a second. If the write kept that fraction, the next tick would
    // come after 300 ms and not after a full second.
    r.advance(std::chrono::milliseconds(700));
    send(r, reg::kClockSeconds, 0x30);
    r.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(r.memory()[reg::kClockSeconds], 0x30);
    r.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(r.memory()[reg::kClockSeconds], 0x31);
}

// A recorder built from a saved image must take its phase from the registers alone, with nothing
// else carried over.
TEST(EmulatedRecorder, LoadedMissionCarriesOn) {
    EmulatedRecorder first = fresh();
    start_now(first, 3);
    run_minutes(first, 7);  // samples at minutes 1, 4, 7
    ASSERT_EQ(mission_samples(first.memory()), 3u);

    EmulatedRecorder again(RecorderModel::KT430, first.memory());
    EXPECT_EQ(again.phase(), MissionPhase::InProgress);
    // With a rate of three minutes the next sample is due at minute 10, three minutes after the
    // one at minute 7, so the rhythm has to survive the reload.
    run_minutes(again, 3);
    EXPECT_EQ(mission_samples(again.memory()), 4u);

    DeviceMemoryImage armed = factory_memory(RecorderModel::KT430, test_clock());
    armed[reg::kControl] = control::kStartEnable;
    armed[reg::kSampleRate] = 1;
    // The start enable together with a rate, and no mission in progress, reads as armed.
    EXPECT_EQ(EmulatedRecorder(RecorderModel::KT430, armed).phase(), MissionPhase::Armed);
}

}  // namespace
}  // namespace kt43x::emu
