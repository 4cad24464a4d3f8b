#include "emulator/mission_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "emulator/emulated_recorder.h"
#include "recorder_rig.h"

namespace kt43x::emu {
namespace {

using test::mission_samples;
using test::run_minutes;
using test::send;
using test::start_now;
using test::test_clock;

// A temperature code that changes with every sample of a one-minute mission:
// sample k (taken k + 1 minutes after a start at t = 0) reads code k mod
// `modulus`. A prime modulus tells samples 2048 apart from sample 0.
SampleProfiles counting_codes(long modulus) {
    return test::temperature_profile(
        [modulus](double t) { return ((std::lround(t / 60.0) - 1) % modulus) * 0.5 - 40.0; });
}

EmulatedRecorder recorder(RecorderModel model, SampleProfiles profiles) {
    return EmulatedRecorder(model, factory_memory(model, test_clock()), std::move(profiles));
}

TEST(MissionSampler, DatalogWithoutRollOverStopsWhenFull) {
    EmulatedRecorder r = recorder(RecorderModel::KT430, counting_codes(251));
    start_now(r, 1);
    run_minutes(r, 2100);
    const DeviceMemoryImage& m = r.memory();
    EXPECT_EQ(mission_samples(m), 2100u);
    for (std::size_t k : {0u, 1u, 250u, 251u, 2047u}) EXPECT_EQ(m[0x1000 + k], k % 251) << k;
}

TEST(MissionSampler, RollOverWrapsAfter2048Samples) {
    EmulatedRecorder r = recorder(RecorderModel::KT430, counting_codes(251));
    send(r, reg::kControl, control::kRollover);
    start_now(r, 1);
    EXPECT_EQ(r.memory()[reg::kControl], control::kRollover);
    run_minutes(r, 2049);
    const DeviceMemoryImage& m = r.memory();
    ASSERT_EQ(mission_samples(m), 2049u);
    // Sample 2048 took the place of sample 0; the oldest kept sits at 2049 mod 2048.
    EXPECT_EQ(m[0x1000], 2048 % 251);
    EXPECT_EQ(m[0x1001], 1);
    EXPECT_EQ(m[0x17FF], 2047 % 251);
    run_minutes(r, 2047);
    EXPECT_EQ(mission_samples(m), 4096u);
    // Two whole rounds: the buffer is in time order again, oldest kept first.
    EXPECT_EQ(m[0x1000], 2048 % 251);
    EXPECT_EQ(m[0x17FF], 4095 % 251);
}

TEST(MissionSampler, Kt431RecordsHoldTheEnabledChannels) {
    struct Case {
        std::uint8_t enable;
        std::vector<std::uint8_t> record;  // of sample 0
    };
    // Temperature code 0x7E, analog 125, 63, 188.
    const Case cases[] = {
        {channel::kTemperature, {0x7E}},
        {channel::kAnalog2, {63}},
        {channel::kTemperature | channel::kAnalog3, {0x7E, 188}},
        {channel::kTemperature | channel::kAnalog1 | channel::kAnalog3, {0x7E, 125, 188, 0}},
        {channel::kAnalog1 | channel::kAnalog2 | channel::kAnalog3, {125, 63, 188, 0}},
        {0x78, {0x7E, 125, 63, 188}},
    };
    for (const auto& c : cases) {
        SampleProfiles p;
        p.analog[1] = std::make_unique<ConstantProfile>(0.5);
        EmulatedRecorder r = recorder(RecorderModel::KT431, std::move(p));
        send(r, reg::kChannelEnable, c.enable);
        start_now(r, 1);
        run_minutes(r, 2);
        const DeviceMemoryImage& m = r.memory();
        ASSERT_EQ(record_size(c.enable), static_cast<int>(c.record.size()));
        for (std::size_t sample = 0; sample < 2; ++sample)
            for (std::size_t i = 0; i < c.record.size(); ++i)
                EXPECT_EQ(m[0x1000 + sample * c.record.size() + i], c.record[i]) << int(c.enable) << " " << i;
        EXPECT_EQ(m[0x1000 + 2 * c.record.size()], 0) << int(c.enable);
    }
}

TEST(MissionSampler, Kt431DatalogFillsItsRecords) {
    EmulatedRecorder r = recorder(RecorderModel::KT431, counting_codes(251));
    send(r, reg::kChannelEnable, channel::kTemperature | channel::kAnalog1);  // 2-byte records, 1024 of them
    start_now(r, 1);
    run_minutes(r, 1030);
    const DeviceMemoryImage& m = r.memory();
    EXPECT_EQ(m[0x1000 + 2 * 1023], 1023 % 251);
    EXPECT_EQ(m[0x1000 + 2 * 1023 + 1], 125);
    EXPECT_EQ(m[0x1000], 0);  // no roll-over: sample 1024 was not stored
}

TEST(MissionSampler, HistogramCountsFourCodesABin) {
    // Codes 0..255 once each, then codes 0..43 again: every bin 4, bins 0-10 eight.
    EmulatedRecorder r = recorder(RecorderModel::KT430, counting_codes(256));
    start_now(r, 1);
    run_minutes(r, 300);
    const DeviceMemoryImage& m = r.memory();
    for (int bin = 0; bin < 64; ++bin) {
        const int count = m[0x800 + 2 * bin] | m[0x801 + 2 * bin] << 8;
        EXPECT_EQ(count, bin < 11 ? 8 : 4) << bin;
    }
}

TEST(MissionSampler, Kt431AnalogHistogramFollowsChannel1) {
    SampleProfiles p;
    p.analog[0] = std::make_unique<ConstantProfile>(0.32);  // value 40, bin 10
    EmulatedRecorder r = recorder(RecorderModel::KT431, std::move(p));
    send(r, reg::kChannelEnable, channel::kAnalog1);
    start_now(r, 1);
    run_minutes(r, 5);
    const DeviceMemoryImage& m = r.memory();
    EXPECT_EQ(m[0x880 + 20], 5);
    EXPECT_EQ(m[0x800 + 2 * (0x7E >> 2)], 0);  // temperature not sampled, not counted
}

TEST(MissionSampler, HistogramBinStopsAtItsTop) {
    DeviceMemoryImage m = factory_memory(RecorderModel::KT430, test_clock());
    m[0x800 + 2 * (0x7E >> 2)] = 0xFF;
    m[0x801 + 2 * (0x7E >> 2)] = 0xFF;
    MissionSampler sampler(RecorderModel::KT430);
    sampler.take(m, {0x7E, {}});
    EXPECT_EQ(m[0x800 + 2 * (0x7E >> 2)], 0xFF);
    EXPECT_EQ(m[0x801 + 2 * (0x7E >> 2)], 0xFF);
}

TEST(MissionSampler, CountersCountEachSample) {
    DeviceMemoryImage m = factory_memory(RecorderModel::KT430, test_clock());
    m[reg::kDeviceSamples] = 0xFF;  // 255 over the recorder's life
    m[reg::kMissionSamples] = m[reg::kMissionSamples + 1] = m[reg::kMissionSamples + 2] = 0xFF;
    MissionSampler sampler(RecorderModel::KT430);
    sampler.take(m, {0x7E, {}});
    EXPECT_EQ(test::device_samples(m), 256u);
    EXPECT_EQ(mission_samples(m), 0xFFFFFFu);  // stays at the top

    EmulatedRecorder r = recorder(RecorderModel::KT430, {});
    start_now(r, 1);
    run_minutes(r, 5);
    start_now(r, 1);  // refused while running: the program stops first
    send(r, reg::kStatus, 0);
    start_now(r, 1);
    run_minutes(r, 3);
    EXPECT_EQ(mission_samples(r.memory()), 3u);
    EXPECT_EQ(test::device_samples(r.memory()), 8u);
}

// The alarm time as the alarm log page works it out from a record.
DeviceDateTime decoded_alarm_time(const DeviceMemoryImage& m, RecorderModel model, int record) {
    const std::size_t at = 0x220 + 4 * record;
    const long stamp = m[at] | m[at + 1] << 8 | m[at + 2] << 16;
    const long rate = m[reg::kSampleRate];
    const long offset = model == RecorderModel::KT430 ? (stamp - rate) * rate : stamp * rate;
    return test::add_minutes(*decode_mission_start(memory_page(m, 0)), offset);
}

bool record_empty(const DeviceMemoryImage& m, RecorderModel model, int record) {
    const std::size_t at = 0x220 + 4 * record;
    const long stamp = m[at] | m[at + 1] << 8 | m[at + 2] << 16;
    return (model == RecorderModel::KT430 ? stamp - m[reg::kSampleRate] : stamp) == 0;
}

struct Excursion {
    DeviceDateTime begins;
    int samples;
};

// Runs a mission sample by sample, noting when each excursion beyond a threshold began.
struct AlarmRun {
    std::vector<Excursion> low, high;
};

AlarmRun run_with_excursions(EmulatedRecorder& r, std::uint8_t rate, int samples) {
    AlarmRun run;
    start_now(r, rate);
    bool was_low = false, was_high = false;
    // A sample every rate minutes; past twice that the sampler is broken, not slow.
    for (long minute = 0; static_cast<int>(mission_samples(r.memory())) < samples; ++minute) {
        if (minute > 2L * rate * samples) {
            ADD_FAILURE() << "no " << samples << " samples after " << minute << " minutes";
            break;
        }
        const auto before = mission_samples(r.memory());
        r.advance(std::chrono::minutes(1));
        if (mission_samples(r.memory()) == before) continue;
        const DeviceMemoryImage& m = r.memory();
        const bool low = m[reg::kTemperature] < m[reg::kLowThreshold];
        const bool high = m[reg::kTemperature] > m[reg::kHighThreshold];
        const DeviceDateTime now = decode_clock(memory_page(m, 0));
        for (auto [beyond, was, list] :
             {std::tuple{low, &was_low, &run.low}, std::tuple{high, &was_high, &run.high}}) {
            if (beyond && !*was) list->push_back({now, 0});
            if (beyond) ++list->back().samples;
            *was = beyond;
        }
    }
    return run;
}

TEST(MissionSampler, AlarmRecordsDecodeToTheTrueAlarmTime) {
    struct Case {
        RecorderModel model;
        std::uint8_t rate;
        int low_first, high_first, count;  // records of each group
    };
    for (const Case c : {Case{RecorderModel::KT430, 10, 0, 12, 12}, Case{RecorderModel::KT431, 7, 0, 6, 6}}) {
        // 12-hour swings from -5 C to 25 C; thresholds 0 C and 20 C.
        EmulatedRecorder r = recorder(c.model, test::temperature_profile([](double t) {
                                          return 10.0 + 15.0 * std::sin(t / 43200.0 * 2 * 3.141592653589793);
                                      }));
        send(r, reg::kLowThreshold, temperature_code(0.0));
        send(r, reg::kHighThreshold, temperature_code(20.0));
        const AlarmRun run = run_with_excursions(r, c.rate, 400);
        const DeviceMemoryImage& m = r.memory();
        ASSERT_GE(run.low.size(), 2u);
        ASSERT_GE(run.high.size(), 2u);
        EXPECT_TRUE(m[reg::kStatus] & status::kLowAlarm);
        EXPECT_TRUE(m[reg::kStatus] & status::kHighAlarm);
        for (auto [first, list] : {std::pair{c.low_first, &run.low}, std::pair{c.high_first, &run.high}}) {
            for (int i = 0; i < c.count; ++i) {
                const int record = first + i;
                if (i >= static_cast<int>(list->size())) {
                    EXPECT_TRUE(record_empty(m, c.model, record)) << record;
                    continue;
                }
                EXPECT_EQ(decoded_alarm_time(m, c.model, record), (*list)[i].begins) << record;
                EXPECT_EQ(m[0x220 + 4 * record + 3], std::min((*list)[i].samples, 255)) << record;
            }
        }
    }
}

TEST(MissionSampler, KT430AlarmLogStampsLongMissionsInFull) {
    // Cold for the first 300 samples at 255 minutes, then warm: the alarm is
    // 76500 minutes after the start, past what 16 bits of minutes can hold.
    EmulatedRecorder r =
        recorder(RecorderModel::KT430,
                 test::temperature_profile([](double t) { return t < 299.5 * 255 * 60 ? 5.0 : 30.0; }));
    send(r, reg::kHighThreshold, temperature_code(20.0));
    const AlarmRun run = run_with_excursions(r, 255, 302);
    const DeviceMemoryImage& m = r.memory();
    ASSERT_EQ(run.high.size(), 1u);
    EXPECT_EQ(decoded_alarm_time(m, RecorderModel::KT430, 12), run.high[0].begins);
    EXPECT_EQ(decoded_alarm_time(m, RecorderModel::KT430, 12),
              test::add_minutes(*decode_mission_start(memory_page(m, 0)), 300L * 255));
    EXPECT_EQ(m[0x220 + 4 * 12 + 3], 2);
}

TEST(MissionSampler, AlarmDurationAndLogLimits) {
    MissionSampler sampler(RecorderModel::KT430);
    DeviceMemoryImage m = factory_memory(RecorderModel::KT430, test_clock());
    m[reg::kSampleRate] = 1;
    m[reg::kHighThreshold] = 100;
    sampler.clear(m);
    const Readings hot{120, {}}, mild{90, {}};
    sampler.take(m, mild);
    for (int i = 0; i < 300; ++i) sampler.take(m, hot);
    EXPECT_EQ(m[0x220 + 4 * 12 + 3], 255);  // the count stops at 255
    // Twelve more excursions: eleven fill the group, the last is not logged.
    for (int i = 0; i < 12; ++i) {
        sampler.take(m, mild);
        sampler.take(m, hot);
    }
    for (int rec = 12; rec < 24; ++rec) EXPECT_FALSE(record_empty(m, RecorderModel::KT430, rec)) << rec;
    EXPECT_TRUE(record_empty(m, RecorderModel::KT430, 0));  // low group untouched
    const std::size_t last = 0x220 + 4 * 23;
    EXPECT_EQ(m[last] | m[last + 1] << 8, 322 + 1);  // sample index 322 plus the rate
    EXPECT_EQ(m[last + 3], 1);
}

TEST(MissionSampler, AlarmAtTheFirstSampleKeepsItsDuration) {
    // Its stamp is the one the alarm log page takes for an empty record; the
    // record still holds the count, and later alarms take the next records.
    for (const RecorderModel model : {RecorderModel::KT430, RecorderModel::KT431}) {
        MissionSampler sampler(model);
        DeviceMemoryImage m = factory_memory(model, test_clock());
        m[reg::kSampleRate] = 15;
        m[reg::kLowThreshold] = 100;
        sampler.clear(m);
        for (std::uint8_t code : {90, 90, 110, 90}) sampler.take(m, {code, {}});
        EXPECT_TRUE(record_empty(m, model, 0));
        EXPECT_EQ(m[0x220 + 3], 2);
        EXPECT_FALSE(record_empty(m, model, 1));
        EXPECT_EQ(decoded_alarm_time(m, model, 1),
                  test::add_minutes(*decode_mission_start(memory_page(m, 0)), 3 * 15));
    }
}

TEST(MissionSampler, Kt431AnalogAlarms) {
    SampleProfiles p;
    p.analog[0] = std::make_unique<ConstantProfile>(2.0);   // above channel 1 high
    p.analog[1] = std::make_unique<ConstantProfile>(0.05);  // below channel 2 low
    p.analog[2] = std::make_unique<ConstantProfile>(0.05);  // channel 3 not sampled
    EmulatedRecorder r = recorder(RecorderModel::KT431, std::move(p));
    send(r, reg::kChannelEnable, channel::kAnalog1 | channel::kAnalog2);
    for (std::uint8_t a = 0x23; a <= 0x28; a += 2) {
        send(r, a, 50);       // low 0.4 V
        send(r, a + 1, 200);  // high 1.6 V
    }
    start_now(r, 4);
    run_minutes(r, 9);  // samples 0, 1, 2
    const DeviceMemoryImage& m = r.memory();
    EXPECT_EQ(m[reg::kAnalogAlarms], 0x20 | 0x10);
    EXPECT_EQ(m[reg::kStatus] & (status::kHighAlarm | status::kLowAlarm), 0);
    // One excursion each from the first sample, stamped 0 at sample index 0.
    EXPECT_EQ(m[0x220 + 4 * 12 + 3], 3);
    EXPECT_EQ(m[0x220 + 4 * 18 + 3], 3);
}

}  // namespace
}  // namespace kt43x::emu
