// The ADC page's logic against a KT431 behind the port: the poll, the
// convert rule, what it shows, and the register writes of its buttons.
#include "pages/adc/adc_thresholds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "adc_rig.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

using Frames = std::vector<std::string>;

// Runs the page's logic without its window, with a port that records each frame and a list that
// collects its trace lines. A step lets the queue's engine work and then gives the page its turn,
// and poll() repeats steps until a result has been shown. Commands the page queues stay there
// until further steps or a drain send them. Tests change the port's image between polls to play a
// recorder whose state moves.
struct AdcRig : test::PortRig {
    std::vector<std::string> lines;
    AdcThresholds adc{link.queue, [this](const std::string& line) { lines.push_back(line); }};

    explicit AdcRig(std::uint8_t status = 0x00) { port.image = test::adc_image(status); }
    // One active tick: an engine step, then the page's cycle.
    bool step() {
        // The engine goes first, so the page's cycle can see what this tick completed.
        link.queue.engine_tick();
        return adc.refresh_cycle();
    }
    // Ticks until a poll has been shown; the frames sent meanwhile.
    Frames poll() {
        port.frames.clear();
        // The cycle returns true once a poll has been shown. The limit keeps a page that never
        // finishes from hanging the test.
        for (int i = 0; i < 20; ++i)
            if (step()) break;
        return port.frames;
    }
    // Every frame, reads too.
    Frames drain() {
        port.frames.clear();
        EXPECT_TRUE(test::run_queue_dry(link.queue));
        return port.frames;
    }
};

TEST(AdcThresholds, VoltageTexts) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0, "0.000 V"}, {1, "0.008 V"}, {125, "1.000 V"}, {128, "1.024 V"}, {255, "2.040 V"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(adc_volts_text(value), text) << int(value);
}

// A code stands for 0.008 V. 0.004 V is half a step and rounds up to 1, and 2.043 V is 255.4 steps
// and still gives 255, but 2.045 V would round to 256 and is refused. A negative voltage is
// refused even where it would round to 0.
TEST(AdcThresholds, VoltsToTheNearestCode) {
    const std::pair<double, std::optional<std::uint8_t>> cases[] = {
        {0.0, 0},
        {1.0, 125},
        {2.04, 255},
        {0.004, 1},
        {0.0039, 0},
        {2.043, 255},
        {2.045, std::nullopt},
        {-0.001, std::nullopt},
        {NAN, std::nullopt},
        {INFINITY, std::nullopt},
    };
    for (const auto& [volts, code] : cases) EXPECT_EQ(adc_value_of_volts(volts), code) << volts;
}

TEST(AdcThresholds, PollReadsBothPagesThenConverts) {
    AdcRig rig;
    EXPECT_EQ(rig.poll(), (Frames{"33 00 00", "33 00 20"}));
    // poll() stops as soon as the result is shown, so the convert is queued but has not been sent
    // yet.
    EXPECT_EQ(rig.link.queue.pending_commands(), 1u);  // the convert
    EXPECT_EQ(rig.drain(), (Frames{"55"}));
    // The next cycle reads again, and converts after it.
    EXPECT_EQ(rig.poll(), (Frames{"33 00 00", "33 00 20"}));
    EXPECT_EQ(rig.drain(), (Frames{"55"}));
    EXPECT_EQ(rig.lines.front(), "Refresh");
    EXPECT_NE(std::find(rig.lines.begin(), rig.lines.end(), "Cmd_Insert"), rig.lines.end());
    EXPECT_NE(std::find(rig.lines.begin(), rig.lines.end(), "STATUS_DONE"), rig.lines.end());
    // Reading 125 times 0.008 V is 1 V, traced with six decimals.
    EXPECT_NE(std::find(rig.lines.begin(), rig.lines.end(), "V1 1.000000"), rig.lines.end());
}

TEST(AdcThresholds, NoConvertDuringAMission) {
    AdcRig rig(status::kMissionInProgress);
    EXPECT_EQ(rig.poll(), (Frames{"33 00 00", "33 00 20"}));
    EXPECT_TRUE(rig.adc.mission_running());
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    EXPECT_EQ(rig.poll(), (Frames{"33 00 00", "33 00 20"}));
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    // The mission ends: the converts come back.
    rig.port.image[reg::kStatus] = 0;
    rig.poll();
    EXPECT_FALSE(rig.adc.mission_running());
    EXPECT_EQ(rig.drain(), (Frames{"55"}));
}

TEST(AdcThresholds, ShowsReadingsThresholdsAndAlarms) {
    AdcRig rig;
    EXPECT_FALSE(rig.adc.view().read);
    rig.poll();
    const AdcView& v = rig.adc.view();
    EXPECT_TRUE(v.read);
    EXPECT_EQ(v.readings, (std::array<std::uint8_t, 3>{125, 255, 0}));
    // Fields 1001-1006: channel 1 Hi, Lo, channel 2 Hi, Lo, channel 3 Hi, Lo.
    EXPECT_EQ(v.thresholds,
              (std::array<std::string, 6>{"0.160 V", "0.080 V", "0.320 V", "0.240 V", "0.480 V", "0.400 V"}));
    EXPECT_EQ(v.alarms, (std::array<bool, 6>{true, false, false, true, false, true}));
    // One rig goes through all the bytes, so a lamp lit by one poll must go out with the next. In
    // 0x81 the top and bottom bits are set, and neither belongs to a lamp.
    const std::pair<std::uint8_t, std::array<bool, 6>> flags[] = {
        {0x40, {false, true, false, false, false, false}},
        {0x08, {false, false, true, false, false, false}},
        {0x02, {false, false, false, false, true, false}},
        {0x81, {}},
        {0x00, {}}};
    for (const auto& [byte, lamps] : flags) {
        rig.port.image[reg::kAnalogAlarms] = byte;
        rig.poll();
        EXPECT_EQ(rig.adc.view().alarms, lamps) << int(byte);
    }
}

TEST(AdcThresholds, ThresholdWritesGoOutInTheDialogsOrder) {
    AdcRig rig;
    // Values are given high then low for each channel, so the first value, 1, goes to register 24
    // and the second, 2, to register 23.
    rig.adc.write_thresholds({1, 2, 3, 4, 5, 255});
    EXPECT_EQ(rig.drain(), (Frames{"22 24 01", "22 23 02", "22 26 03", "22 25 04", "22 28 05", "22 27 FF"}));
}

TEST(AdcThresholds, ClearAlarmsWritesZeroToTheFlags) {
    AdcRig rig;
    rig.adc.clear_alarms();
    EXPECT_EQ(rig.drain(), (Frames{"22 2A 00"}));
}

// Channels are reported by index from 0 in rising order, so the last case gives 0 and 2 for
// channels 1 and 3. A low one step above its high, 11 over 10, already counts.
TEST(AdcThresholds, CrossedChannelsAreThoseWithTheLowAboveTheHigh) {
    const struct {
        AdcThresholdValues values;  // high, low of channels 1 to 3
        std::vector<int> crossed;
    } cases[] = {
        {{20, 10, 40, 30, 60, 50}, {}},    {{10, 10, 0, 0, 255, 255}, {}},  // equal is not crossed
        {{10, 11, 40, 30, 60, 50}, {0}},   {{20, 10, 0, 1, 60, 50}, {1}},
        {{20, 10, 40, 30, 254, 255}, {2}}, {{0, 255, 40, 30, 0, 255}, {0, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(crossed_adc_channels(c.values), c.crossed);
}

}  // namespace
}  // namespace kt43x
