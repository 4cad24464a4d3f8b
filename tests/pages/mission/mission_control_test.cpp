#include "pages/mission/mission_control.h"

#include <gtest/gtest.h>

#include "support/answering_port.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

using Frames = std::vector<std::string>;

// The page's logic against a recorder behind the port, stepped tick by tick.
struct MissionRig : test::PortRig {
    Session session;
    MissionControl mission{link.queue, session};

    explicit MissionRig(std::uint8_t control = 0x00, std::uint8_t status = 0x00) {
        port.image = test::kt430_mission_image();
        port.image[reg::kControl] = control;
        port.image[reg::kStatus] = status;
    }
    // One tick of the page: an engine step, then the page's cycle.
    bool step() {
        link.queue.engine_tick();
        return mission.refresh_cycle();
    }
    // Ticks until a refresh has happened, then returns the writes sent meanwhile.
    Frames refresh() {
        port.frames.clear();
        for (int i = 0; i < 20; ++i)
            if (step()) break;
        return port.writes();
    }
};

TEST(MissionControl, CycleReadsThreePagesThenConverts) {
    MissionRig rig;
    rig.step();
    EXPECT_EQ(rig.link.queue.pending_commands(), 3u);
    for (int i = 0; i < 20 && !rig.step(); ++i) {
    }
    EXPECT_EQ(rig.port.frames, (Frames{"33 02 00", "33 00 20", "33 00 00"}));
    rig.port.frames.clear();
    rig.step();  // a new cycle: the convert runs first, then the reads are asked for
    EXPECT_EQ(rig.port.frames, (Frames{"55"}));
    EXPECT_EQ(rig.mission.view().status, "Idle");
    EXPECT_EQ(rig.mission.view().serial, "01 02 0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(rig.mission.view().low_threshold, "10.0C / 50.0F");
    EXPECT_EQ(rig.mission.view().start_stamp, "03/14/2026 09:30:00am");
}

TEST(MissionControl, NoConvertWhileAMissionRuns) {
    MissionRig rig(0x00, status::kMissionInProgress);
    rig.refresh();
    rig.port.frames.clear();
    rig.step();
    EXPECT_EQ(rig.port.frames, Frames{});
    EXPECT_EQ(rig.mission.view().status, "Mission in Progress");
    EXPECT_FALSE(rig.mission.view().enabled.at(mission_ctrl::kStartNow));
    EXPECT_TRUE(rig.mission.view().enabled.at(mission_ctrl::kStopMission));
}

TEST(MissionControl, StartNowClearsWritesDelayAndBeginsWithTheRate) {
    MissionRig rig(control::kRollover);
    rig.refresh();
    rig.mission.request_start_now();
    EXPECT_EQ(rig.refresh(), (Frames{"55"}));  // the last cycle's convert; the start is queued, not sent yet
    EXPECT_EQ(rig.mission.view().status, "Starting Mission");
    EXPECT_EQ(rig.drain(), (Frames{"22 0E 48", "A5", "22 12 2C", "22 13 01", "22 0E 08", "22 0D 0A", "55"}));
}

TEST(MissionControl, ExternalStartArmsOnceAndThenWaits) {
    MissionRig rig;
    rig.refresh();
    rig.mission.request_external_start();
    rig.refresh();
    EXPECT_EQ(rig.mission.view().status, "Waiting for External Start");
    EXPECT_EQ(rig.drain(),
              (Frames{"22 0E 40", "A5", "22 12 2C", "22 13 01", "22 0E 10", "22 0D 0A", "22 14 00", "55"}));

    rig.port.image[reg::kControl] = control::kStartEnable;  // the recorder is armed
    rig.port.image[reg::kStatus] = status::kMemoryCleared;
    for (int cycle = 0; cycle < 3; ++cycle) {
        rig.refresh();
        EXPECT_EQ(rig.mission.view().status, "Waiting for External Start");
        EXPECT_EQ(rig.drain(), (Frames{"55"}));
    }
    EXPECT_FALSE(rig.mission.view().enabled.at(mission_ctrl::kStartNow));
    EXPECT_TRUE(rig.mission.view().enabled.at(mission_ctrl::kClearMemory));
}

TEST(MissionControl, StopMissionThenMissionStoppedAndStartEnableCleared) {
    MissionRig rig(0x18, status::kMissionInProgress);
    rig.refresh();
    rig.mission.stop_mission();
    EXPECT_EQ(rig.mission.view().status, "Stopping Mission");
    EXPECT_EQ(rig.drain(), (Frames{"22 14 00"}));
    rig.port.image[reg::kStatus] = 0x00;
    rig.port.image[reg::kControl] = 0x08;
    rig.refresh();
    EXPECT_EQ(rig.mission.view().status, "Mission Stopped");
    EXPECT_EQ(rig.drain(), (Frames{"22 0E 08", "55"}));
}

TEST(MissionControl, ClearMemoryNeedsARateBeforeTheNextStart) {
    MissionRig rig;
    rig.refresh();
    EXPECT_EQ(rig.mission.check_start(), MissionControl::StartCheck::Ok);
    rig.mission.clear_memory();
    EXPECT_EQ(rig.mission.view().status, "Memory Cleared");
    rig.refresh();
    EXPECT_EQ(rig.drain(), (Frames{"22 0E 40", "A5", "55"}));
    EXPECT_EQ(rig.mission.view().sample_rate, "10");  // the field still shows the recorder's rate
    EXPECT_EQ(rig.mission.check_start(), MissionControl::StartCheck::ZeroRate);
    EXPECT_EQ(rig.mission.sample_rate_entered("15"), MissionControl::FieldCheck::Ok);
    EXPECT_EQ(rig.mission.check_start(), MissionControl::StartCheck::Ok);
}

TEST(MissionControl, ThresholdOrderIsCheckedByCode) {
    const struct {
        std::uint8_t low, high;
        MissionControl::StartCheck result;
    } cases[] = {{100, 100, MissionControl::StartCheck::ThresholdsNotOrdered},
                 {100, 99, MissionControl::StartCheck::ThresholdsNotOrdered},
                 {100, 101, MissionControl::StartCheck::Ok}};
    for (const auto& c : cases) {
        MissionRig rig;
        rig.port.image[reg::kLowThreshold] = c.low;
        rig.port.image[reg::kHighThreshold] = c.high;
        rig.refresh();
        EXPECT_EQ(rig.mission.check_start(), c.result) << int(c.low) << " " << int(c.high);
    }
}

TEST(MissionControl, ThresholdWritesWrapToOneByte) {
    const struct {
        bool high;
        double celsius;
        const char* frame;
    } cases[] = {{false, -45.0, "22 0B F6"},
                 {true, 100.0, "22 0C 18"},
                 {true, 87.5, "22 0C FF"},
                 {false, -40.0, "22 0B 00"},
                 {false, 25.5, "22 0B 83"}};
    for (const auto& c : cases) {
        MissionRig rig;
        rig.mission.write_threshold(c.high, c.celsius);
        EXPECT_EQ(rig.drain(), (Frames{c.frame})) << c.celsius;
    }
}

TEST(MissionControl, SampleRateAndDelayFields) {
    const struct {
        const char* text;
        MissionControl::FieldCheck rate;
        int rate_value;
        MissionControl::FieldCheck delay;
        Frames delay_frames;
    } cases[] = {
        {"255",
         MissionControl::FieldCheck::Ok,
         255,
         MissionControl::FieldCheck::Ok,
         {"22 12 FF", "22 13 00"}},
        {"256",
         MissionControl::FieldCheck::OutOfRange,
         0,
         MissionControl::FieldCheck::Ok,
         {"22 12 00", "22 13 01"}},
        {"65535",
         MissionControl::FieldCheck::OutOfRange,
         0,
         MissionControl::FieldCheck::Ok,
         {"22 12 FF", "22 13 FF"}},
        {"65536", MissionControl::FieldCheck::OutOfRange, 0, MissionControl::FieldCheck::OutOfRange, {}},
        {"-1", MissionControl::FieldCheck::OutOfRange, 0, MissionControl::FieldCheck::OutOfRange, {}},
        {"abc", MissionControl::FieldCheck::OutOfRange, 0, MissionControl::FieldCheck::OutOfRange, {}},
        {"", MissionControl::FieldCheck::OutOfRange, 0, MissionControl::FieldCheck::OutOfRange, {}},
        {" 12x",
         MissionControl::FieldCheck::Ok,
         12,
         MissionControl::FieldCheck::Ok,
         {"22 12 0C", "22 13 00"}},
    };
    for (const auto& c : cases) {
        MissionRig rig;
        EXPECT_EQ(rig.mission.sample_rate_entered(c.text), c.rate) << c.text;
        EXPECT_EQ(rig.mission.sample_rate_value(), c.rate_value) << c.text;
        EXPECT_EQ(rig.mission.sample_delay_entered(c.text), c.delay) << c.text;
        EXPECT_EQ(rig.drain(), c.delay_frames) << c.text;
    }
}

TEST(MissionControl, BothAlarmsClearInOneRefreshEachWithItsOwnValue) {
    MissionRig rig(0x00, status::kHighAlarm | status::kLowAlarm | status::kMemoryCleared);
    rig.refresh();
    EXPECT_TRUE(rig.mission.view().low_alarm_lamp);
    EXPECT_TRUE(rig.mission.view().high_alarm_lamp);
    rig.mission.request_clear_low_alarm();
    rig.mission.request_clear_high_alarm();
    rig.refresh();
    EXPECT_EQ(rig.drain(), (Frames{"22 14 42", "22 14 44", "55"}));
}

TEST(MissionControl, RollOverAndChannelChangesUseTheRegistersJustRead) {
    MissionRig rig(0x10);
    rig.port.image[reg::kChannelEnable] = channel::kTemperature;
    rig.refresh();
    rig.mission.request_rollover(true);
    rig.mission.request_channel(1, true);
    rig.mission.request_channel(3, true);  // two boxes in one refresh: one write with both
    rig.refresh();
    EXPECT_EQ(rig.drain(), (Frames{"22 0E 18", "22 29 68", "55"}));
    rig.mission.request_rollover(false);
    rig.mission.request_channel(0, false);
    rig.refresh();
    EXPECT_EQ(rig.drain(), (Frames{"22 0E 10", "22 29 00", "55"}));
}

TEST(MissionControl, BoxesKeepTheUsersChoiceWhileTheWriteIsOnItsWay) {
    MissionRig rig(0x10);
    rig.port.image[reg::kChannelEnable] = channel::kTemperature;
    rig.refresh();
    rig.mission.request_rollover(true);
    rig.mission.request_channel(0, false);
    rig.mission.request_channel(2, true);
    rig.refresh();  // sends the writes; the pages it shows were read before them
    EXPECT_TRUE(rig.mission.view().rollover_box);
    EXPECT_EQ(rig.mission.view().channel_boxes, (std::array<bool, 4>{false, false, true, false}));
    rig.drain();
    rig.refresh();  // the recorder here ignores writes: from now on the boxes follow it again
    EXPECT_FALSE(rig.mission.view().rollover_box);
    EXPECT_EQ(rig.mission.view().channel_boxes, (std::array<bool, 4>{true, false, false, false}));
}

TEST(MissionControl, NoSampleDelayIsWrittenDuringAMission) {
    MissionRig rig(0x00, status::kMissionInProgress);
    rig.refresh();
    EXPECT_EQ(rig.mission.sample_delay_entered("30"), MissionControl::FieldCheck::Ok);
    EXPECT_EQ(rig.drain(), Frames{});
}

TEST(MissionControl, BoxesAndLampsFollowTheRegisters) {
    const struct {
        std::uint32_t samples;
        std::uint8_t control;
        bool lamp;
    } cases[] = {{2048, control::kRollover, false}, {2049, control::kRollover, true}, {2049, 0x00, false}};
    for (const auto& c : cases) {
        MissionRig rig(c.control);
        rig.port.image[reg::kMissionSamples] = c.samples & 0xFF;
        rig.port.image[reg::kMissionSamples + 1] = (c.samples >> 8) & 0xFF;
        rig.refresh();
        EXPECT_EQ(rig.mission.view().rollover_lamp, c.lamp) << c.samples;
        EXPECT_EQ(rig.mission.view().rollover_box, c.control != 0);
        EXPECT_EQ(rig.mission.view().current_sample, std::to_string(c.samples));
    }
    MissionRig kt430;  // page 1 of a KT430 is all zero: every channel state is off
    kt430.refresh();
    EXPECT_EQ(kt430.session.channel_states, (std::array<bool, 4>{false, false, false, false}));
}

}  // namespace
}  // namespace kt43x
