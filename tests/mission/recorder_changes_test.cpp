// The changes the tracker makes of what the queue really sends to a recorder
// that keeps its register writes, and of what it reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "link/link_requests.h"
#include "mission/analog_thresholds.h"
#include "mission/clock_alarm.h"
#include "mission/mission_commands.h"
#include "mission/recorder_changes.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

// A recorder on a test port with a tracker watching its queue; closed changes collect in the
// vector in the order they are reported. The vector is declared before the tracker and so outlives
// it. The callback holds this, so an object must stay where it was built.
struct TrackedRecorder : test::PortRig {
    std::vector<RecorderChange> changes;
    ChangeTracker tracker{[this](const RecorderChange& c) { changes.push_back(c); }};

    explicit TrackedRecorder(const DeviceMemoryImage& image = test::kt431_mission_image()) {
        port.image = image;
        // Writes alter the port's image, so a later read returns what was sent. Cases that need a
        // recorder ignoring its writes turn this off.
        port.keeps_writes = true;
        link.queue.set_watch(tracker.watch());
    }
    // The queue belongs to the base and outlives the tracker, so the watch is taken off before the
    // tracker is destroyed.
    ~TrackedRecorder() { link.queue.set_watch({}); }

    void read(int first, int last) {
        // The request object stays in scope until the queue is drained. A failed assertion in here
        // leaves only this helper, not the test that called it.
        PageRead read(first, last);
        ASSERT_TRUE(read.queue(link.queue));
        drain();
    }
    // The recorder as a page shows it before a change: serial, analog and register pages.
    void read_everything() {
        // These reads give the tracker the serial, the model and the register values it later
        // reports as the state before a change.
        read(page::kSerial, page::kSerial);
        read(page::kRegisters, page::kUserMemory);
    }
};

TEST(ChangeTracker, EachWritingRequestIsOneChangeNamedByWhatItDid) {
    const DeviceMemoryImage image = test::kt431_mission_image();
    const std::uint8_t control = image[reg::kControl];
    struct Case {
        const char* name;
        std::function<bool(CommandQueue&)> queue;
        std::string action;
        std::vector<std::uint8_t> addresses;
    };
    // A start writes several registers but is one change. When a threshold and the channels are
    // queued with it, their registers join it and the action is still "start mission", not a list
    // of three.
    const std::vector<Case> cases = {
        {"low threshold", [](CommandQueue& q) { return queue_threshold(q, false, 0x50); }, "thresholds", {0x0B}},
        {"start now",
         [&](CommandQueue& q) { return queue_start_now(q, {control, 15, 10}); },
         "start mission",
         {reg::kSampleRate, reg::kControl, reg::kSampleDelayLow, reg::kSampleDelayHigh}},
        {"external start",
         [&](CommandQueue& q) { return queue_external_start(q, {control, 0, 5}); },
         "external start",
         {reg::kSampleRate, reg::kControl, reg::kSampleDelayLow, reg::kSampleDelayHigh, reg::kStatus}},
        {"start with thresholds and channels",
         [&](CommandQueue& q) {
             // The chain stops at the first request the queue refuses, and the assertion on the
             // result then fails the case.
             return queue_threshold(q, true, 0x70) && queue_channel_enable(q, channel::kTemperature) &&
                    queue_start_now(q, {control, 0, 1});
         },
         "start mission",
         {reg::kHighThreshold, reg::kSampleRate, reg::kControl, reg::kSampleDelayLow, reg::kSampleDelayHigh,
          reg::kChannelEnable}},
        {"clear memory", [&](CommandQueue& q) { return queue_clear_memory(q, control); }, "clear memory",
         {reg::kControl}},
        {"sample delay", [](CommandQueue& q) { return queue_sample_delay(q, 300); }, "sample delay",
         {reg::kSampleDelayLow, reg::kSampleDelayHigh}},
        {"roll-over", [&](CommandQueue& q) { return queue_control_register(q, with_rollover(control, true)); },
         "roll-over", {reg::kControl}},
        {"channels", [](CommandQueue& q) { return queue_channel_enable(q, channel::kAnalog1); }, "channels",
         {reg::kChannelEnable}},
        {"clock",
         [](CommandQueue& q) { return queue_write_rtc(q, CalendarRecord{2026, 12, 5, 25, 19, 41, 11, 0}); },
         "clock", {0, 1, 2, 3, 4, 5, 6}},
        {"clock alarm", [](CommandQueue& q) { return queue_alarm_write(q, AlarmSetting{7, 30, 0, 1, 0}); },
         "clock alarm", {7, 8, 9, 10}},
        {"alarm flag clear",
         [&](CommandQueue& q) { return queue_status_register(q, image[reg::kStatus] & ~status::kHighAlarm); },
         "alarm flag clear", {reg::kStatus}},
        {"analog thresholds",
         [](CommandQueue& q) { return queue_adc_threshold_writes(q, {1, 200, 2, 201, 3, 202}); },
         "analog thresholds", {0x23, 0x24, 0x25, 0x26, 0x27, 0x28}},
        {"analog alarm clear", [](CommandQueue& q) { return queue_write_register(q, reg::kAnalogAlarms, 0); },
         "analog alarm clear", {reg::kAnalogAlarms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the values before a change are those of the untouched
        // image and no change carries over.
        TrackedRecorder recorder(image);
        recorder.read_everything();
        ASSERT_TRUE(c.queue(recorder.link.queue));
        recorder.drain();
        EXPECT_TRUE(recorder.changes.empty()) << "closed before the read-back";
        // The range takes in the analog and user memory pages as well, so writes outside the
        // register page are read back by this one call.
        recorder.read(page::kRegisters, page::kUserMemory);
        ASSERT_EQ(recorder.changes.size(), 1u);
        const RecorderChange& change = recorder.changes[0];
        EXPECT_EQ(change.action, c.action);
        EXPECT_EQ(change.model, RecorderModel::KT431);
        EXPECT_EQ(change.serial, "01020A0B0C0D0E0F");
        std::vector<std::uint8_t> addresses;
        // The value before is checked against the image the recorder started from, the value after
        // against the port's image, which the writes have altered by now.
        for (const auto& r : change.registers) {
            addresses.push_back(r.address);
            EXPECT_EQ(r.before, image[r.address]) << int(r.address);
            EXPECT_EQ(r.after, recorder.port.image[r.address]) << int(r.address);
        }
        // The order in which the registers are reported is left open, but an extra, missing or
        // repeated address still fails the comparison.
        std::sort(addresses.begin(), addresses.end());
        auto wanted = c.addresses;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(addresses, wanted);
        EXPECT_EQ(change.confirmation, Confirmation::Confirmed);
    }
}

TEST(ChangeTracker, UserMemoryClosesOnlyOnceItsOwnPageIsReadBack) {
    TrackedRecorder recorder;
    recorder.read_everything();
    std::array<std::uint8_t, kPageSize> memory{};
    memory[0] = 'A';
    ASSERT_TRUE(queue_write_user_memory(recorder.link.queue, memory));
    recorder.drain();
    // This read stops short of the user memory page, so it cannot show the written bytes and the
    // change must stay open.
    recorder.read(page::kRegisters, page::kAnalog);
    EXPECT_TRUE(recorder.changes.empty());
    recorder.read(page::kUserMemory, page::kUserMemory);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].action, "user memory");
    // The whole page is written, so every byte of it is reported, including those that were sent
    // as zero.
    EXPECT_EQ(recorder.changes[0].registers.size(), kPageSize);
    EXPECT_EQ(recorder.changes[0].registers[0].after, 'A');
}

TEST(ChangeTracker, ConfirmationSaysWhetherTheRecorderHoldsWhatItWasSent) {
    {
        TrackedRecorder ignoring;
        // The port takes the write but leaves its image as it was, so the read-back returns the
        // old value.
        ignoring.port.keeps_writes = false;
        ignoring.read_everything();
        const std::uint8_t before = ignoring.port.image[reg::kLowThreshold];
        // Four more than the value held, so the value sent cannot match the old one by chance.
        queue_threshold(ignoring.link.queue, false, static_cast<std::uint8_t>(before + 4));
        ignoring.drain();
        ignoring.read(page::kRegisters, page::kRegisters);
        ASSERT_EQ(ignoring.changes.size(), 1u);
        EXPECT_EQ(ignoring.changes[0].confirmation, Confirmation::Differs);
        // The fields are address, before, sent and after. Here the last equals the second, not the
        // third, and that makes the confirmation Differs.
        EXPECT_EQ(ignoring.changes[0].registers[0],
                  (RegisterChange{reg::kLowThreshold, before, static_cast<std::uint8_t>(before + 4), before}));
    }
    {
        TrackedRecorder unread;
        queue_threshold(unread.link.queue, true, 0x70);
        unread.drain();
        EXPECT_TRUE(unread.tracker.change_open());
        // Nothing has been read back, so the open change is closed by flush and reported with what
        // is known.
        unread.tracker.flush();
        ASSERT_EQ(unread.changes.size(), 1u);
        EXPECT_EQ(unread.changes[0].confirmation, Confirmation::NotReadBack);
        // Never read: neither its model, serial nor the register before are known.
        EXPECT_EQ(unread.changes[0].registers[0], (RegisterChange{reg::kHighThreshold, std::nullopt, 0x70, std::nullopt}));
        EXPECT_EQ(unread.changes[0].serial, "");
        EXPECT_FALSE(unread.changes[0].model);
        // The detail reads address, then before, sent and after parted by ">", with "?" for a
        // value never read.
        EXPECT_EQ(change_detail(unread.changes[0]), "0x0C ?>0x70>?");
    }
}

TEST(ChangeTracker, AStopAndItsCleanUpAreOneChangeUnlessTheMemoryWasCleared) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "memory cleared" : "memory kept");
        DeviceMemoryImage image = test::kt431_mission_image();
        // A running mission with its start enabled gives both the stop and the clean-up after it
        // something to write.
        image[reg::kStatus] = status::kMissionInProgress;
        image[reg::kControl] |= control::kStartEnable;
        TrackedRecorder recorder(image);
        recorder.read_everything();
        queue_end_mission(recorder.link.queue);
        recorder.drain();
        // The recorder's stop leaves the status as the command wrote it; a cleared memory says so.
        if (cleared) recorder.port.image[reg::kStatus] = status::kMemoryCleared;
        // With the memory kept, this read-back does not close the change: the stop waits for its
        // clean-up writes and the read after them. With the memory cleared it closes here, and
        // counts as confirmed although the status was replaced after the command.
        recorder.read(page::kRegisters, page::kRegisters);
        if (!cleared) {
            EXPECT_TRUE(recorder.changes.empty());
            queue_after_stop(recorder.link.queue, recorder.port.image[reg::kControl], recorder.port.image[reg::kStatus]);
            recorder.drain();
            recorder.read(page::kRegisters, page::kRegisters);
        }
        ASSERT_EQ(recorder.changes.size(), 1u);
        EXPECT_EQ(recorder.changes[0].action, "stop mission");
        EXPECT_EQ(recorder.changes[0].confirmation, Confirmation::Confirmed);
        // The cleared case ends with the one register written by the stop; the clean-up adds a
        // second one.
        EXPECT_EQ(recorder.changes[0].registers.size(), cleared ? 1u : 2u);
    }
}

TEST(ChangeTracker, ReadsQueuedBeforeTheWritesAndConversionsAreNoChange) {
    TrackedRecorder recorder;
    recorder.read_everything();
    // A temperature conversion is a command to the recorder but writes no register, so it must not
    // open a change.
    queue_read_temperature(recorder.link.queue);
    recorder.drain();
    EXPECT_FALSE(recorder.tracker.change_open());

    // This read stands in the queue ahead of the write and both go out in one drain. Its answer
    // shows the register before the write, so taking it as the read-back would wrongly report a
    // difference.
    PageRead earlier(page::kRegisters, page::kRegisters);
    ASSERT_TRUE(earlier.queue(recorder.link.queue));
    queue_threshold(recorder.link.queue, false, 0x44);
    recorder.drain();
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_TRUE(recorder.tracker.change_open());
}

TEST(ChangeTracker, AWriteBeforeTheReadBackJoinsTheOpenChange) {
    TrackedRecorder recorder;
    recorder.read_everything();
    // Two separate requests with no read between them make one change, its action listing both
    // names in the order they were queued.
    queue_threshold(recorder.link.queue, false, 0x44);
    queue_channel_enable(recorder.link.queue, channel::kAnalog2);
    recorder.drain();
    recorder.read(page::kRegisters, page::kAnalog);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].action, "thresholds, channels");
    // Room for "0x", two hex digits and the closing zero.
    char low[5];
    std::snprintf(low, sizeof low, "0x%02X", test::kt431_mission_image()[reg::kLowThreshold]);
    // The first 19 characters are the first register's entry: 5 for the address and its space, 4
    // for the old value, 10 for ">0x44>0x44". The channel register that follows is not compared.
    EXPECT_EQ(change_detail(recorder.changes[0]).substr(0, 19), "0x0B " + std::string(low) + ">0x44>0x44");
}

TEST(ChangeTracker, AWriteAfterAShortReadBackClosesTheOpenChangeAsNotReadBack) {
    TrackedRecorder recorder;
    recorder.read_everything();
    std::array<std::uint8_t, kPageSize> memory{};
    ASSERT_TRUE(queue_write_user_memory(recorder.link.queue, memory));
    recorder.drain();
    // After this read the change is still open, but the next write no longer joins it as it would
    // with no read in between.
    recorder.read(page::kRegisters, page::kAnalog);  // not the user memory page
    queue_threshold(recorder.link.queue, false, 0x44);
    recorder.drain();
    recorder.read(page::kRegisters, page::kRegisters);
    // The new write closes the user memory change unconfirmed, so it is reported first; the
    // threshold change then closes by its own read-back.
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].action, "user memory");
    EXPECT_EQ(recorder.changes[0].confirmation, Confirmation::NotReadBack);
    EXPECT_EQ(recorder.changes[1].action, "thresholds");
    EXPECT_EQ(recorder.changes[1].confirmation, Confirmation::Confirmed);
}

}  // namespace
}  // namespace kt43x
