/*
 * Drives the clock logic without a page, against a port that answers from a memory image and
 * records the frames sent. Tests fill the registers, tick until a read is decoded, then check the
 * decoded view and the register writes. Engine steps and refresh cycles alternate, so a write
 * queued by a decode goes out only on a later tick. The alarm encoding is also checked on its own,
 * by decoding the bytes it produced. Registers hold BCD digits, and bit 7 of an alarm byte masks
 * that field out of the match.
 */
#include "pages/clock/clock_control.h"

#include <gtest/gtest.h>

#include "support/answering_port.h"
#include "support/link_rig.h"
#include "widgets/clock_text.h"

namespace kt43x {
namespace {

using Frames = std::vector<std::string>;

// The page's logic against a recorder behind the port, stepped tick by tick.
struct ClockRig : test::PortRig {
    // The base class is built first, so link.queue exists by the time the clock takes it.
    ClockControl clock{link.queue};

    // The status and the bytes from 0x00 on.
    void registers(std::uint8_t status, const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), port.image.begin());
        // The status comes after the copied bytes, at register 0x14, as the clearing writes below
        // show.
        port.image[reg::kStatus] = status;
    }
    // Ticks (engine step, then the cycle) until a read was decoded; the writes sent meanwhile.
    Frames refresh() {
        port.frames.clear();
        // After 20 ticks without a decode this returns as if all were well, so a test that relies
        // on the data has to check view().read itself.
        for (int i = 0; i < 20; ++i) {
            link.queue.engine_tick();
            if (clock.refresh_cycle()) break;
        }
        return port.writes();
    }
};

TEST(ClockControl, DecodesTheClockAndTheAlarmOfTheRegisterPage) {
    // DeviceDateTime lists the day before the weekday, unlike CalendarRecord. The weekday is taken
    // from its register, not worked out: the first date falls on a Thursday, yet the expected
    // value is the stored 6. In the status, 0x20 marks a mission and 0x01 the clock alarm flag, so
    // 0x21 is cleared by writing 0x20 and 0x41 by writing 0x40. Weekday 0E must give "---", where
    // its low three bits alone would give 6, Saturday.
    const struct Case {
        const char* what;
        std::uint8_t status;
        std::vector<std::uint8_t> bytes;  // 0x00-0x0A
        DeviceDateTime time;
        bool mission;
        Frames writes;  // the clear of the clock alarm flag, by the next tick
        const char* alarm_display;
        const char* mode;
        const char* weekday;
    } cases[] = {
        {"last second of 2099, mission and alarm flag",
         0x21,
         {0x59, 0x59, 0x23, 0x06, 0x31, 0x12, 0x99, 0x80, 0x80, 0x80, 0x80},
         {2099, 12, 31, 6, 23, 59, 59},
         true,
         {"22 14 20"},
         "12:00:00 am",
         "Alarm Once Per Second",
         "Sunday"},
        {"minutes and seconds match",
         0x00,
         {0x09, 0x05, 0x13, 0x04, 0x15, 0x03, 0x01, 0x30, 0x45, 0x92, 0x83},
         {2001, 3, 15, 4, 13, 5, 9},
         false,
         {},
         "12:45:30 pm",
         "Alarm When Min,Sec Match",
         "Wednesday"},
        {"seconds byte FF: unset, the mode still follows the masks",
         0x00,
         {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0xFF, 0x80, 0x80, 0x80},
         {2000, 1, 1, 1, 0, 0, 0},
         false,
         {},
         "12:00:00 am",
         "Alarm Once Per Second",
         "Sunday"},
        {"only the seconds masked: mode 8",
         0x00,
         {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x80, 0x05, 0x07, 0x04},
         {2000, 1, 1, 1, 0, 0, 0},
         false,
         {},
         "7:05:00 am",
         "-------",
         "Thursday"},
        {"weekday 07",
         0x40,
         {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07},
         {2000, 1, 1, 1, 0, 0, 0},
         false,
         {},
         "12:00:00 am",
         "Alarm When Days,Hrs,Min,Sec Match",
         "---"},
        {"weekday 0E: the low nibble past Saturday",
         0x00,
         {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0E},
         {2000, 1, 1, 1, 0, 0, 0},
         false,
         {},
         "12:00:00 am",
         "Alarm When Days,Hrs,Min,Sec Match",
         "---"},
        {"weekday 8F, alarm flag without a mission",
         0x41,
         {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x8F},
         {2000, 1, 1, 1, 0, 0, 0},
         false,
         {"22 14 40"},
         "12:00:00 am",
         "Alarm When Hrs,Min,Sec Match",
         "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRig rig;
        rig.registers(c.status, c.bytes);
        // The decode queues the clearing write but doesn't send it, so nothing is out yet. The
        // drain() at the end of the loop brings it out.
        EXPECT_TRUE(rig.refresh().empty());
        const ClockView& v = rig.clock.view();
        ASSERT_TRUE(v.read);
        EXPECT_EQ(v.device_time, c.time);
        EXPECT_EQ(rig.clock.mission_in_progress(), c.mission);
        EXPECT_EQ(v.alarm_fired, !c.writes.empty());
        EXPECT_EQ(clock_text::ClockText(v.alarm_hour, v.alarm_minute, v.alarm_second, false),
                  c.alarm_display);
        EXPECT_EQ(v.alarm_mode, c.mode);
        EXPECT_EQ(v.alarm_weekday, c.weekday);
        EXPECT_EQ(rig.drain(), c.writes);
    }
}

TEST(ClockControl, AlarmWriteBytesFollowTheModeTable) {
    // A setting lists hour, minute, second, weekday and mode, while the bytes run from seconds up
    // to weekday. For {7, 5, 9, 4, 1} only the seconds stay unmasked: 0x09, then 0x05, 0x07 and
    // 0x04, each with 0x80 added.
    const struct {
        AlarmSetting setting;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {
        {{7, 5, 9, 4, 1}, {0x09, 0x85, 0x87, 0x84}},     // 07:05:09 "Thr" "Alarm When Minutes Match"
        {{7, 5, 9, 4, 4}, {0x09, 0x05, 0x07, 0x04}},     // days, hours, minutes and seconds: no mask
        {{23, 59, 58, 6, 0}, {0xD8, 0xD9, 0xA3, 0x86}},  // once per second: every mask
        {{12, 30, 0, 0, 2}, {0x00, 0x30, 0x92, 0x80}},   // minutes and seconds: hours and day masked
        {{0, 0, 0, 3, 3}, {0x00, 0x00, 0x00, 0x83}},     // hours, minutes, seconds: day masked
    };
    for (const auto& c : cases) {
        EXPECT_EQ(alarm_write_bytes(c.setting), c.bytes) << c.setting.mode;
        // Written back, the bytes read as the mode that was chosen.
        MemoryPage regs{};
        // Placing the bytes at their register offsets lets the decoder read them as if they came
        // from the recorder.
        std::copy(c.bytes.begin(), c.bytes.end(), regs.begin() + reg::kAlarmSeconds);
        EXPECT_EQ(alarm_mode_text(alarm_mode_number(decode_alarm(regs))), kAlarmModes[c.setting.mode].text);
    }
}

TEST(ClockControl, SettingsGoOutAsTheirRegisterWritesInOrder) {
    ClockRig rig;
    rig.refresh();
    EXPECT_TRUE(rig.clock.set_alarm({7, 5, 9, 4, 1}));
    EXPECT_EQ(rig.drain(), (Frames{"22 07 09", "22 08 85", "22 09 87", "22 0A 84"}));
    // The record gives weekday 4 before day 15, and the registers take them in that order too. The
    // year goes out as its last two digits, and the 250 milliseconds have no register, so they are
    // dropped.
    EXPECT_TRUE(rig.clock.set_clock({2001, 3, 4, 15, 13, 5, 9, 250}));
    EXPECT_EQ(rig.drain(),
              (Frames{"22 00 09", "22 01 05", "22 02 13", "22 03 04", "22 04 15", "22 05 03", "22 06 01"}));
}

TEST(ClockControl, AReadIsAlwaysOutstandingAndTheFlagClearedOncePerSighting) {
    ClockRig rig;
    rig.registers(0x01, {});
    EXPECT_TRUE(rig.refresh().empty());
    EXPECT_TRUE(rig.clock.view().alarm_fired);
    // The image is changed by hand before the queued clear has gone out. The next refresh
    // therefore sends that one write and then decodes a status without the flag.
    rig.port.image[reg::kStatus] = 0x00;  // the recorder took the clear
    EXPECT_EQ(rig.refresh(), (Frames{"22 14 00"}));
    EXPECT_FALSE(rig.clock.view().alarm_fired);
    EXPECT_TRUE(rig.refresh().empty());
    int reads = 0;
    // refresh() empties the frame list first, so this counts the reads of the last refresh alone.
    for (const auto& f : rig.port.frames) reads += f == "33 00 00";
    EXPECT_EQ(reads, 1);
    // The next read is asked for on the first tick after the decode.
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    // The engine has nothing to send on this tick. The cycle after it queues the next read and
    // returns false, as there is no answer to decode.
    rig.link.queue.engine_tick();
    EXPECT_FALSE(rig.clock.refresh_cycle());
    EXPECT_EQ(rig.link.queue.pending_commands(), 1u);
}

TEST(ClockControl, DeviceRecordIsAllZeroBeforeTheFirstRead) {
    ClockRig rig;
    const CalendarRecord before = rig.clock.device_record();
    EXPECT_EQ(before.year, 0);
    EXPECT_EQ(before.month, 0);
    EXPECT_EQ(before.day, 0);
    EXPECT_FALSE(rig.clock.mission_in_progress());
    rig.registers(0x20, {0x09, 0x05, 0x13, 0x04, 0x15, 0x03, 0x01});
    rig.refresh();
    const CalendarRecord after = rig.clock.device_record();
    // The array puts the day before the weekday to match the expected list, not the order of the
    // record's fields.
    EXPECT_EQ((std::array<int, 7>{after.year, after.month, after.day, after.day_of_week, after.hour,
                                  after.minute, after.second}),
              (std::array<int, 7>{2001, 3, 15, 4, 13, 5, 9}));
}

}  // namespace
}  // namespace kt43x
