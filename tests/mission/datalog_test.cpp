// The datalog's decode into the mission value and "Datalog.txt" and CSV in
// each unit and channel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mission/datalog_document.h"
#include "mission/datalog_memory.h"
#include "mission/datalog_series.h"

using namespace kt43x;
using namespace kt43x::datalog;
using kt43x::test::DatalogMemory;
using kt43x::test::decode;
using kt43x::test::kInCelsius;
using kt43x::test::kInFahrenheit;
using ::testing::ElementsAre;

namespace {

// A KT430 mission of N samples at R minutes, started 03/15/2001 14:05.
DatalogMemory Kt430Mission(std::uint32_t samples, int rate = 10, bool rollover = false) {
    DatalogMemory m;
    auto& r = m.registers;
    // Low byte first: 2049 is 0x000801 and becomes 01, 08, 00.
    r[reg::kMissionSamples] = samples & 0xFF;
    r[reg::kMissionSamples + 1] = (samples >> 8) & 0xFF;
    r[reg::kMissionSamples + 2] = (samples >> 16) & 0xFF;
    const std::uint8_t start[] = {0x05, 0x14, 0x15, 0x03, 0x01};  // minute, hour, day, month, year
    std::copy(std::begin(start), std::end(start), r.begin() + reg::kMissionStartMinute);
    r[reg::kSampleRate] = static_cast<std::uint8_t>(rate);
    // Codes are half degrees from -40 C, so 100 and 140 stand for 10 C and 30 C, or 50 F and 86 F.
    // The tests below rely on these two values.
    r[reg::kLowThreshold] = 100;
    r[reg::kHighThreshold] = 140;
    if (rollover) r[reg::kControl] = control::kRollover;
    // The pattern repeats after 251 bytes, which does not divide 2048 or any record size. A start
    // that is off by one or by a power of two therefore reads another value.
    for (int i = 0; i < kDatalogBytes; ++i) m.log[i] = static_cast<std::uint8_t>(i % 251);
    return m;
}

}  // namespace

// Fixes the whole text of the file. The header holds the count, rate, start, low and high
// threshold, the low and high alarm flags, the unit and the user text.
TEST(DatalogExport, TheWorkedExampleCharacterForCharacter) {
    DatalogMemory m = Kt430Mission(3);
    // The samples reach only 22 C, under the 30 C threshold, so the 1 in the header comes from
    // this status bit and not from the data.
    m.registers[reg::kStatus] = status::kHighAlarm;
    // Codes 120, 122 and 124 are 20, 21 and 22 C, which the export shows as 68.0, 69.8 and 71.6 F.
    m.log[0] = 120;
    m.log[1] = 122;
    m.log[2] = 124;
    const std::string user = "Freezer 2";
    // The rest of user memory stays zero, and the header must end with the text itself.
    std::copy(user.begin(), user.end(), m.user.begin());
    EXPECT_THAT(export_lines(decode(m), kInFahrenheit),
                ElementsAre("3,10,03/15/2001 14:05,50.0,86.0,0,1,F,Freezer 2", "03/15/2001 14:05, 68.0",
                            "03/15/2001 14:15, 69.8", "03/15/2001 14:25, 71.6"));
}

// The log is a ring of 2048 bytes. Past that, the oldest kept sample lies at the counter modulo
// 2048: for 2049 it is byte 1 and the newest is byte 0. Without roll-over the first 2048 samples
// stay and the offset is 0, whatever the counter says.
TEST(DatalogDecode, RollOverReordersAndCountsFromTheFirstKeptSample) {
    struct Case {
        const char* name;
        std::uint32_t samples;
        bool rollover;
        bool rolledOver;
        int offset;
        std::size_t points;
        int firstByte, lastByte;  // old buffer indices of the first and last point
    };
    const Case cases[] = {
        {"2049 with roll-over", 2049, true, true, 1, 2048, 1, 0},
        {"4096 with roll-over: k = 0", 4096, true, true, 2048, 2048, 0, 2047},
        {"3000 without roll-over", 3000, false, false, 0, 2048, 0, 2047},
        {"2048 exactly", 2048, true, false, 0, 2048, 0, 2047},
        {"one sample", 1, true, false, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const DatalogMemory m = Kt430Mission(c.samples, 10, c.rollover);
        const kt43x::Mission d = decode(m);
        const auto values = datalog_series(d, kInCelsius).values;
        // A full log is not yet a rolled-over one: 2048 samples with roll-over allowed still
        // report no.
        EXPECT_EQ(d.summary.rollOver, c.rolledOver) << c.name;
        EXPECT_EQ(d.records.offset, static_cast<std::uint32_t>(c.offset)) << c.name;
        // Stops before front() and back(), which need at least one value.
        ASSERT_EQ(values.size(), c.points) << c.name;
        EXPECT_DOUBLE_EQ(values.front(), temperature_in(m.log[c.firstByte], TemperatureUnit::Celsius))
            << c.name;
        EXPECT_DOUBLE_EQ(values.back(), temperature_in(m.log[c.lastByte], TemperatureUnit::Celsius))
            << c.name;
    }
    // One sample was overwritten, so the first one left is number 2, taken at 14:15.
    const kt43x::Mission d = decode(Kt430Mission(2049, 10, true));
    EXPECT_EQ(sample_number(d, 0), 2u);
    EXPECT_EQ(sample_time(d, 0), (DeviceDateTime{2001, 3, 15, 4, 14, 15, 0}))
        << "one interval after the start";
    // After going round twice the ring starts at byte 0 again, so only the sample number, 4096 -
    // 2048 + 1, tells this from a log that was just filled.
    EXPECT_EQ(sample_number(decode(Kt430Mission(4096, 10, true)), 0), 2049u);
}

TEST(DatalogDecode, ValuesInBothUnitsAndVolts) {
    // Code 0 is where both scales meet, so this pair alone would not reveal a missing conversion.
    // Code 255 does, with 87.5 C against 189.5 F.
    EXPECT_DOUBLE_EQ(temperature_in(0, TemperatureUnit::Celsius), -40.0);
    EXPECT_DOUBLE_EQ(temperature_in(0, TemperatureUnit::Fahrenheit), -40.0);
    EXPECT_DOUBLE_EQ(temperature_in(255, TemperatureUnit::Celsius), 87.5);
    EXPECT_DOUBLE_EQ(temperature_in(255, TemperatureUnit::Fahrenheit), 189.5);
    EXPECT_NEAR(analog_volts(255), 2.040, 1e-12);
    const kt43x::Mission m = decode(Kt430Mission(2));
    const DatalogSeries d = datalog_series(m, kInCelsius);
    EXPECT_EQ(d.yUnits, "Temperature (C)");
    EXPECT_EQ(d.xUnits, "Samples (Sample Rate = 10  min)");
    // The summary's text carries both units at once: code 100 is 10.0 C and 50.0 F.
    EXPECT_EQ(m.summary.lowText, "10.0C / 50.0F");
    EXPECT_DOUBLE_EQ(d.lines.high, 30.0);
    // The unit is chosen when the series is made and not when the memory is decoded, so one
    // mission serves both.
    EXPECT_DOUBLE_EQ(datalog_series(m, kInFahrenheit).lines.high, 86.0) << "the same mission in F";
}

// Ten minutes after 23:55 on the last day of 2001 the day, month, year and weekday must all
// change.
TEST(DatalogDecode, StampsCarryIntoANewYearAndAStartThatIsNoDateShowsDashes) {
    DatalogMemory m = Kt430Mission(3);
    const std::uint8_t start[] = {0x55, 0x23, 0x31, 0x12, 0x01};
    std::copy(std::begin(start), std::end(start), m.registers.begin() + reg::kMissionStartMinute);
    const kt43x::Mission d = decode(m);
    EXPECT_EQ(sample_time(d, 1), (DeviceDateTime{2002, 1, 1, 2, 0, 5, 0}));

    m.registers[reg::kMissionStartDay] = 0;  // never started
    const auto lines = export_lines(decode(m), kInFahrenheit);
    // A bad start costs the times only: the header and all three samples are still written.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 22), "3,10,--/--/---- --:--,");
    EXPECT_EQ(lines[1].substr(0, 18), "--/--/---- --:--, ");
}

// Without samples even the header is left out, so the result is empty. With two samples it is the
// header and two rows.
TEST(DatalogDecode, NoSamplesExportNothing) {
    EXPECT_TRUE(export_lines(decode(Kt430Mission(0)), kInFahrenheit).empty());
    EXPECT_EQ(export_lines(decode(Kt430Mission(2)), kInFahrenheit).size(), 3u);
}

TEST(DatalogKT431, BytePositionOfTheChosenChannel) {
    using enum Channel;
    constexpr std::uint8_t T = channel::kTemperature, A1 = channel::kAnalog1, A2 = channel::kAnalog2,
                           A3 = channel::kAnalog3;
    struct Case {
        std::uint8_t enables;
        Channel chosen;
        // The place inside a record is the number of enabled channels before the chosen one, in
        // the order temperature, ADC 1, 2, 3. With temperature, ADC 1 and ADC 3 enabled, ADC 3 is
        // at 2. In the last case ADC 3 is off, and the answer stays at 2, the last byte in use.
        int position;
        // Records take 1, 2 or 4 bytes; three channels also use four.
        int recordSize;
    };
    const Case cases[] = {
        {A2, Adc2, 0, 1},          {T | A1, Adc1, 1, 2},           {A1 | A2, Adc1, 0, 2},
        {A1 | A2, Adc2, 1, 2},     {T | A3, Adc3, 1, 2},           {A2 | A3, Adc2, 0, 2},
        {T | A1 | A3, Adc3, 2, 4}, {T | A1 | A3, Adc1, 1, 4},      {A1 | A2 | A3, Adc2, 1, 4},
        {T | A1 | A2, Adc2, 2, 4}, {T | A1 | A2 | A3, Adc3, 3, 4}, {T | A1 | A2 | A3, Temperature, 0, 4},
        {T | A1 | A2, Adc3, 2, 4},  // three of the record's four bytes used: never the unused fourth
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byte_position(c.enables, c.chosen), c.position) << int(c.enables) << " " << int(c.chosen);
        EXPECT_EQ(record_size(c.enables), c.recordSize) << int(c.enables);
    }
}

// 600 samples of three channels need four bytes each, so the 2048 bytes hold 512 of them, and
// without roll-over the first 512 are kept.
TEST(DatalogKT431, PicksTheChannelFromItsRecordsInVolts) {
    DatalogMemory m = Kt430Mission(600);
    m.channels[reg::kChannelEnable - kPageSize] =
        channel::kTemperature | channel::kAnalog1 | channel::kAnalog3;
    // Only byte 2 of each record, ADC 3's place, is overwritten. Record 255 then holds code 255,
    // which reads as 2.040 V.
    for (int i = 0; i < 512; ++i) m.log[i * 4 + 2] = static_cast<std::uint8_t>(i % 256);
    const kt43x::Mission mission = decode(m, RecorderModel::KT431);
    const DatalogOptions adc3{TemperatureUnit::Fahrenheit, Channel::Adc3};
    const DatalogSeries d = datalog_series(mission, adc3);
    EXPECT_TRUE(d.voltage);
    EXPECT_EQ(d.yUnits, "Voltage (V)");
    ASSERT_EQ(d.values.size(), 512u) << "four-byte records: 512 at most";
    EXPECT_NEAR(d.values[255], 2.040, 1e-9);
    EXPECT_EQ(mission.records.offset, 0u) << "no roll-over on the KT431";
    EXPECT_EQ(mission.records.series.size(), 3u) << "every channel decoded at once";
    const auto lines = export_lines(mission, adc3);
    EXPECT_EQ(lines[256], "03/17/2001 08:35, 2.040") << "volts with three decimals";

    // With no channel enabled there is no record layout, so both the series and the export must be
    // empty.
    m.channels[reg::kChannelEnable - kPageSize] = 0;
    const kt43x::Mission none = decode(m, RecorderModel::KT431);
    EXPECT_TRUE(none.records.series.empty()) << "no channel: nothing";
    EXPECT_TRUE(export_lines(none, kInFahrenheit).empty());
}

TEST(DatalogCsv, HeaderRowIsoTimesBothUnitsAndQuotedText) {
    DatalogMemory m = Kt430Mission(2);
    m.log[0] = 120;
    m.log[1] = 255;
    // The comma and the quotes force the field to be quoted, with its inner quotes doubled. The
    // serial number and this text are repeated in each row, so a row can stand alone.
    const std::string user = "Bay 4, \"cold\"";
    std::copy(user.begin(), user.end(), m.user.begin());
    EXPECT_THAT(
        csv_lines(decode(m), kInFahrenheit),
        ElementsAre("Sample,Time,Temperature (C),Temperature (F),Serial Number,User Memory",
                    "1,2001-03-15T14:05:00,20.0,68.0,00 00 00 00 00 00 00 00,\"Bay 4, \"\"cold\"\"\"",
                    "2,2001-03-15T14:15:00,87.5,189.5,00 00 00 00 00 00 00 00,\"Bay 4, \"\"cold\"\"\""));
    EXPECT_TRUE(csv_lines(decode(Kt430Mission(0)), kInFahrenheit).empty());
    EXPECT_EQ(csv_lines(decode(m), kInCelsius), csv_lines(decode(m), kInFahrenheit))
        << "CSV gives both units whatever the page shows";
}

namespace {

// A KT431 mission whose record r holds r % 251 in every byte of the chosen
// channel, so a point tells which record it came from.
DatalogMemory Kt431Mission(std::uint32_t samples, std::uint8_t enables, Channel chosen, bool rollover) {
    DatalogMemory m = Kt430Mission(samples, 10, rollover);
    m.channels[reg::kChannelEnable - kPageSize] = enables;
    // The layout comes from the functions tested above, so their own cases have to hold before
    // this helper means much.
    const int size = record_size(enables), position = byte_position(enables, chosen);
    // Clears the other channels' bytes, so reading the wrong channel gives code 0 instead of the
    // record's number.
    m.log.fill(0);
    for (int r = 0; r < kDatalogBytes / size; ++r)
        m.log[r * size + position] = static_cast<std::uint8_t>(r % 251);
    return m;
}

std::string StatusLine(const kt43x::Mission& d, const char* starting) {
    for (const auto& line : status_lines(d.summary, report::ReportOptions{}, {"Date Time"}))
        if (line.starts_with(starting)) return line;
    // An empty text never equals an expected line, so a missing line fails the comparison and
    // prints nothing found.
    return "";
}

}  // namespace

// The ring rule counted in records rather than bytes: 600 samples in 512 records leave an offset
// of 88, with the oldest in record 88 and the newest in 87. When the counter is a multiple of the
// capacity, as with 2048 in 1024, the offset is 1024 but the first record is 0 again.
TEST(DatalogKT431, RollOverStartsAtTheCounterModuloTheRecordCapacity) {
    using enum Channel;
    constexpr std::uint8_t T = channel::kTemperature, A1 = channel::kAnalog1, A2 = channel::kAnalog2,
                           A3 = channel::kAnalog3;
    struct Case {
        const char* name;
        std::uint8_t enables;
        Channel chosen;
        std::uint32_t samples;
        bool rollover;
        std::size_t points;
        int offset;
        int firstRecord, lastRecord;  // records of the first and last point
        const char* rolloverLine;
    };
    const Case cases[] = {
        {"four channels, 600 of 512", T | A1 | A2 | A3, Adc2, 600, true, 512, 88, 88, 87,
         "Rollover Occured: Yes"},
        {"three channels use four bytes", T | A1 | A2, Adc2, 513, true, 512, 1, 1, 0,
         "Rollover Occured: Yes"},
        {"two channels, 1025 of 1024", T | A3, Adc3, 1025, true, 1024, 1, 1, 0, "Rollover Occured: Yes"},
        {"two channels, twice round", A1 | A2, Adc1, 2048, true, 1024, 1024, 0, 1023,
         "Rollover Occured: Yes"},
        {"one channel, as the KT430", A2, Adc2, 2100, true, 2048, 52, 52, 51, "Rollover Occured: Yes"},
        {"full, not past", T | A1 | A2 | A3, Temperature, 512, true, 512, 0, 0, 511, "Rollover Occured: No"},
        {"past without roll-over", T | A1 | A2 | A3, Temperature, 600, false, 512, 0, 0, 511,
         "Rollover Occured: No"},
    };
    for (const auto& c : cases) {
        const DatalogMemory m = Kt431Mission(c.samples, c.enables, c.chosen, c.rollover);
        const kt43x::Mission d = decode(m, RecorderModel::KT431);
        const auto values = datalog_series(d, {TemperatureUnit::Celsius, c.chosen}).values;
        EXPECT_EQ(d.records.offset, static_cast<std::uint32_t>(c.offset)) << c.name;
        ASSERT_EQ(values.size(), c.points) << c.name;
        // Turns a record number into the value the helper stored there, in degrees or volts
        // depending on the channel chosen.
        const auto value = [&](int record) {
            const auto b = static_cast<std::uint8_t>(record % 251);
            return c.chosen == Temperature ? temperature_in(b, TemperatureUnit::Celsius) : analog_volts(b);
        };
        EXPECT_DOUBLE_EQ(values.front(), value(c.firstRecord)) << c.name;
        EXPECT_DOUBLE_EQ(values.back(), value(c.lastRecord)) << c.name;
        EXPECT_EQ(sample_number(d, 0), static_cast<std::uint32_t>(c.offset + 1)) << c.name;
        // The first point's time includes the overwritten samples: an offset of 88 puts it 880
        // minutes after the start.
        EXPECT_EQ(sample_time(d, 0), minutes_after(DeviceDateTime{2001, 3, 15, 4, 14, 5, 0}, 10LL * c.offset))
            << c.name;
        EXPECT_EQ(StatusLine(d, "Rollover Occured"), c.rolloverLine) << c.name;
    }
}

// Covers impossible dates as well as bytes that are no decimal digits. In each case the samples
// survive and only the times are missing, shown as dashes in the texts and as an empty field in
// the CSV.
TEST(DatalogDecode, StartStampThatIsNoDateGivesDashesEverywhere) {
    const struct {
        const char* name;
        std::array<std::uint8_t, 5> stamp;  // minute, hour, day, month, year
    } cases[] = {
        {"31 February", {0x00, 0x10, 0x31, 0x02, 0x24}},
        {"month 13, day 45, hour 99", {0x99, 0x99, 0x45, 0x13, 0x01}},
        {"every byte 0xFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"digits above 9", {0x0A, 0x1B, 0x1C, 0x0D, 0x0E}},
    };
    for (const auto& c : cases) {
        DatalogMemory m = Kt430Mission(3);
        std::copy(c.stamp.begin(), c.stamp.end(), m.registers.begin() + reg::kMissionStartMinute);
        const kt43x::Mission d = decode(m);
        EXPECT_FALSE(d.summary.start) << c.name;
        // No sample gets a time, since each one is reckoned from the start.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(sample_time(d, i)) << c.name;
        const auto lines = export_lines(d, kInFahrenheit);
        ASSERT_EQ(lines.size(), 4u) << c.name;
        EXPECT_TRUE(lines[0].starts_with("3,10,--/--/---- --:--,")) << c.name << ": " << lines[0];
        EXPECT_TRUE(lines[3].starts_with("--/--/---- --:--, ")) << c.name << ": " << lines[3];
        const auto csv = csv_lines(d, kInFahrenheit);
        // The empty field keeps the column count, and dashes would not be a time to a program
        // reading the file.
        EXPECT_TRUE(csv[1].starts_with("1,,")) << c.name << ": " << csv[1];
        EXPECT_EQ(StatusLine(d, "Date Time of First Sample"),
                  "Date Time of First Sample: --/--/-- --:--:----")
            << c.name;
        EXPECT_EQ(d.summary.rawStart, "--/--/-- --:--") << c.name;
    }
}

TEST(DatalogDecode, TimesPastTheYear9999AreNoDates) {
    // Started at the last minute of 2099, 255 minutes a sample, rolled over
    // near the counter's top: the kept samples lie past 9999.
    DatalogMemory m = Kt430Mission(0xFFFFFF, 255, true);
    const std::uint8_t start[] = {0x59, 0x23, 0x31, 0x12, 0x99};
    std::copy(std::begin(start), std::end(start), m.registers.begin() + reg::kMissionStartMinute);
    const kt43x::Mission d = decode(m);
    // The start itself is a good date, so the missing times below come from the addition alone.
    ASSERT_TRUE(d.summary.start);
    EXPECT_FALSE(sample_time(d, 0));
    EXPECT_TRUE(export_lines(d, kInCelsius)[1].starts_with("--/--/---- --:--, "));
    // The sample number is still right, one more than the index, while the time field stays empty.
    EXPECT_TRUE(csv_lines(d, kInCelsius)[1].starts_with("16775168,,"));

    const kt43x::Mission early = decode(Kt430Mission(3, 255));
    EXPECT_TRUE(sample_time(early, 2)) << "a stamp within 9999 stays a date";
}

TEST(DatalogCsv, UserMemoryIsUtf8) {
    DatalogMemory m = Kt430Mission(1);
    // The literal is split because a hex escape takes in all hex digits that follow, and the C
    // would become part of it.
    const std::string user =
        "Caf\xE9 \xB0"
        "C";
    std::copy(user.begin(), user.end(), m.user.begin());
    const auto csv = csv_lines(decode(m), kInFahrenheit);
    ASSERT_EQ(csv.size(), 2u);
    // Each byte above 0x7F becomes two in the CSV: E9 turns into C3 A9 and B0 into C2 B0.
    EXPECT_TRUE(
        csv[1].ends_with(",Caf\xC3\xA9 \xC2\xB0"
                         "C"))
        << csv[1];
    EXPECT_TRUE(export_lines(decode(m), kInFahrenheit)[0].ends_with(",F," + user))
        << "Datalog.txt keeps the bytes";
}

// The line shows an alarm if the recorder's flag is set or if a kept temperature lies strictly
// beyond a threshold, so codes 100 and 140 themselves stay clear. On a KT431 the temperature
// counts even while an ADC channel is shown, and without a temperature channel no sample can set
// the line.
TEST(DatalogDecode, AlarmLineSetByAKeptSampleBeyondAThreshold) {
    // Thresholds 100 and 140; Stop Mission left the flags clear.
    const struct {
        const char* name;
        std::uint8_t enables;  // 0: a KT430
        Channel chosen;
        std::uint8_t status;
        std::uint8_t low, high;  // the temperature codes of the first two samples
        const char* line;
    } cases[] = {
        {"inside both", 0, Channel::Temperature, 0, 100, 140, "Alarm Hi / Lo: Clear / Clear"},
        {"above the high", 0, Channel::Temperature, 0, 120, 141, "Alarm Hi / Lo: Set / Clear"},
        {"below the low", 0, Channel::Temperature, 0, 99, 120, "Alarm Hi / Lo: Clear / Set"},
        {"flag without a kept sample", 0, Channel::Temperature, status::kLowAlarm, 120, 120,
         "Alarm Hi / Lo: Clear / Set"},
        {"KT431 temperature seen from an ADC channel", channel::kTemperature | channel::kAnalog1,
         Channel::Adc1, 0, 99, 141, "Alarm Hi / Lo: Set / Set"},
        {"KT431 without temperature", channel::kAnalog1, Channel::Adc1, 0, 0, 255,
         "Alarm Hi / Lo: Clear / Clear"},
    };
    for (const auto& c : cases) {
        DatalogMemory m = Kt430Mission(2);
        m.registers[reg::kStatus] = c.status;
        m.channels[reg::kChannelEnable - kPageSize] = c.enables;
        // The second sample begins one record further on: byte 1 for a KT430, byte 2 for
        // temperature with ADC 1.
        const int size = c.enables ? record_size(c.enables) : 1;
        // Temperature is first in a record when it is enabled. In the case without it, these bytes
        // are ADC 1 codes, and even 0 and 255 must not count as temperatures.
        m.log[0] = c.low;
        m.log[size] = c.high;
        const kt43x::Mission d = decode(m, c.enables ? RecorderModel::KT431 : RecorderModel::KT430);
        EXPECT_EQ(StatusLine(d, "Alarm Hi / Lo"), c.line) << c.name;
        // The file keeps the recorder's bits.
        const std::string header = export_lines(d, {TemperatureUnit::Fahrenheit, c.chosen})[0];
        // Only the status register decides here. Codes 99 and 141 leave the header at 0,0, and the
        // one case with a flag sets the low alarm, giving 1,0.
        EXPECT_TRUE(header.ends_with(c.status ? ",1,0,F," : ",0,0,F,")) << c.name << ": " << header;
    }
}
