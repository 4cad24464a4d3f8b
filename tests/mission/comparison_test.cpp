/*
 * Checks the comparison of two to twelve missions by time: where their points fall on the axis,
 * their values, statistics and CSV, the lookup of values near one moment, the thresholds, and what
 * is refused. A recipe is written into a fixture's memory image, the datalog decoder turns that
 * into a mission, and compare() turns a list of missions into the Comparison the tests read. Many
 * expected results are worked out again from the decoded missions through the datalog functions,
 * so both paths must agree. The tests share only constant recipes, so their order does not matter.
 */
#include "mission/comparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "report/csv.h"
#include "report/printf.h"
#include "support/image_fixtures.h"

using namespace kt43x;
using namespace kt43x::comparison;
using datalog::Channel;

namespace {

// A mission of the fixture images with its own start, rate, samples and datalog bytes.
struct Recipe {
    RecorderModel model = RecorderModel::KT430;
    // Each byte holds two decimal digits, one per half, so 0x30 is minute 30 and not 48. The
    // default reads 2026-03-14 09:30, the stamp the labels further down expect.
    std::array<std::uint8_t, 5> start{0x30, 0x09, 0x14, 0x03, 0x26};  // BCD minute, hour, day, month, year
    // Minutes between samples. The image keeps it in one byte, so 255 is the most a recipe can ask
    // for.
    int rate = 10;
    // The mission's sample counter, which may exceed what the log holds. Three bytes are stored,
    // so 16 777 215 is the most.
    std::uint32_t samples = 123;
    int seed = 0;              // the datalog's bytes
    std::uint8_t enables = 0;  // KT431: the channels; 0 keeps the fixture's (temperature, ADC 1, ADC 2)
};

// Starts from a whole fixture image so that whatever a recipe leaves out, such as the serial
// number, stays valid and equal between missions. The overrides go in before the decode, because
// the decoder derives the offset, the times and the channel series from them.
Mission made(const Recipe& r) {
    DeviceMemoryImage image =
        r.model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
    std::copy(r.start.begin(), r.start.end(), image.begin() + reg::kMissionStartMinute);
    image[reg::kSampleRate] = static_cast<std::uint8_t>(r.rate);
    // The counter is stored low byte first: 3000 is 0x000BB8 and becomes B8, 0B, 00.
    for (int b = 0; b < 3; ++b)
        image[reg::kMissionSamples + b] = static_cast<std::uint8_t>(r.samples >> (8 * b));
    // The codes stay between 60 and 179 and rise by 7 from byte to byte, so neighbouring points
    // differ: bytes 0, 1 and 18 hold 60, 67 and 66 for seed 0. Another seed shifts the pattern by
    // 13 a step, which shows up a value taken from the wrong mission.
    for (int a = 0; a < datalog::kDatalogBytes; ++a)
        image[page::kDatalogFirst * kPageSize + a] =
            static_cast<std::uint8_t>(60 + (a * 7 + r.seed * 13) % 120);
    // Written only when set, since a zero here would switch off the channels of the KT431 fixture.
    if (r.enables) image[reg::kChannelEnable] = r.enables;
    return datalog::decode_datalog(image, r.model);
}

std::vector<Mission> made(const std::vector<Recipe>& recipes) {
    std::vector<Mission> missions;
    for (const auto& r : recipes) missions.push_back(made(r));
    return missions;
}

// Compares recipes that are expected to be comparable. A refusal fails the test with its reason,
// but the helper still returns, because EXPECT does not stop it.
Comparison compared(const std::vector<Recipe>& recipes, Alignment alignment,
                    TemperatureUnit unit = TemperatureUnit::Fahrenheit,
                    std::optional<int> thresholdsOf = {}) {
    std::string why;
    const auto c = compare(made(recipes), alignment, unit, thresholdsOf, &why);
    EXPECT_TRUE(c) << why;
    // An empty Comparison stands in after a refusal, so that the optional is not read while empty.
    // Callers that index the result should check its sizes first.
    return c.value_or(Comparison{});
}

constexpr std::uint8_t kAdc1Only = channel::kAnalog1;

// Comparisons of missions that differ in start, rate, count, roll-over, model and channel.
const struct Set {
    const char* name;
    // Two to twelve recipes, as compare() demands, and all of one kind, temperature or volts.
    std::vector<Recipe> recipes;
} kSets[] = {
    {"two KT430 of other starts and rates",
     {{}, {.start = {0x05, 0x14, 0x01, 0x03, 0x24}, .rate = 7, .samples = 40, .seed = 1}}},
    {"a rolled-over KT430 beside a KT431",
     {{.rate = 3, .samples = 3000, .seed = 2},
      {.model = RecorderModel::KT431, .rate = 5, .samples = 700, .seed = 3}}},
    {"two KT431 in volts",
     {{.model = RecorderModel::KT431, .enables = kAdc1Only},
      {.model = RecorderModel::KT431,
       .start = {0x00, 0x00, 0x01, 0x01, 0x00},
       .rate = 1,
       .samples = 90,
       .seed = 4,
       .enables = channel::kAnalog2 | channel::kAnalog3}}},
    {"twelve, overlapping",
     {{},
      {.seed = 1},
      {.rate = 5, .seed = 2},
      {.rate = 15},
      {.rate = 20, .samples = 5},
      {.samples = 1},
      {.start = {0x31, 0x09, 0x14, 0x03, 0x26}},
      {.start = {0x35, 0x09, 0x14, 0x03, 0x26}, .rate = 10},
      {.rate = 255, .samples = 2},
      {.samples = 2048},
      {.samples = 2049, .seed = 5},
      {.rate = 1, .samples = 600}}},
};

// RFC 4180 fields of one row.
std::vector<std::string> fields(const std::string& row) {
    // One empty field is there from the start, so an empty row has one field and "a," has two, the
    // second empty. The CSV tests need those empty cells to count the columns.
    std::vector<std::string> out{""};
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char ch = row[i];
        // Must come before the plain quote case: inside quotes, two quotes stand for one. The text
        // "a""b" with its outer quotes gives a"b. The index skips the second quote so that it does
        // not end the quoted part.
        if (quoted && ch == '"' && i + 1 < row.size() && row[i + 1] == '"') {
            out.back() += '"';
            ++i;
        } else if (ch == '"') {
            // The quote itself is dropped; it only decides whether a following comma separates
            // fields or belongs to the text.
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            out.emplace_back();
        } else {
            out.back() += ch;
        }
    }
    return out;
}

// The axis' text of a point, as a reader of the CSV would expect it.
std::string time_text(const Mission& m, int index, Alignment alignment) {
    // Dereferences the time, so on the clock axis this is only for missions with a calendar start
    // and points up to the year 9999. compare() refuses others for that alignment.
    if (alignment == Alignment::Clock) return report::IsoMinute(*datalog::sample_time(m, index));
    // Minutes from the mission's start, not from the first kept point: with 3000 samples at 3
    // minutes the first kept index 0 gives 3 * (952 + 0) = 2856. The product is taken in 64 bits,
    // since 255 minutes times a full counter exceeds a 32-bit int.
    return std::to_string(static_cast<std::int64_t>(m.summary.sampleRate) * (m.records.offset + index));
}

}  // namespace

// Recomputes the axis position and value of each point from the decoded mission and compares them
// with the series, for both alignments of every set.
TEST(Comparison, BothAlignmentsPlaceEveryPointAtItsTime) {
    for (const auto& set : kSets) {
        for (const Alignment alignment : {Alignment::Clock, Alignment::Elapsed}) {
            const Comparison c = compared(set.recipes, alignment);
            // An ASSERT, since the loop below indexes missions and series by the same number.
            ASSERT_EQ(c.series.size(), set.recipes.size()) << set.name;
            for (std::size_t i = 0; i < c.series.size(); ++i) {
                const Mission& m = c.missions[i].mission;
                const ComparedSeries& s = c.series[i];
                // The channel is the one the comparison picked for this mission, so missions of
                // different channels are each read through their own.
                const datalog::DatalogOptions options{c.unit, c.missions[i].channel};
                const auto& codes = datalog::shown_codes(m, options);
                ASSERT_EQ(s.minutes.size(), m.records.count()) << set.name;
                ASSERT_EQ(s.values.size(), m.records.count()) << set.name;
                EXPECT_EQ(s.sampleRate, m.summary.sampleRate);
                for (std::size_t p = 0; p < s.minutes.size(); ++p) {
                    const int index = static_cast<int>(p);
                    // On the clock axis the minutes are turned back into a date, with a default
                    // DeviceDateTime as the axis' zero, and held against the decoder's own time.
                    // On the elapsed axis the rate times the sample's place in the whole mission
                    // is exact in a double, so plain equality is right.
                    if (alignment == Alignment::Clock)
                        EXPECT_EQ(minutes_after(DeviceDateTime{}, static_cast<std::int64_t>(s.minutes[p])),
                                  datalog::sample_time(m, index))
                            << set.name << " mission " << i << " point " << p;
                    else
                        EXPECT_EQ(s.minutes[p], double(m.summary.sampleRate) * (m.records.offset + p))
                            << set.name << " mission " << i << " point " << p;
                    EXPECT_EQ(s.values[p], datalog::shown_value(m, options, codes[p]));
                }
            }
        }
    }
    // The rolled-over log's first point is the first one kept.
    const Comparison rolled = compared(kSets[1].recipes, Alignment::Elapsed);
    // 952 samples were overwritten, so that is the offset of the oldest one kept.
    EXPECT_EQ(rolled.missions[0].mission.records.offset, 3000u - 2048u);
    // At 3 minutes a sample the axis begins at 2856 and not at 0: samples lost to the roll-over
    // still took time.
    EXPECT_EQ(rolled.series[0].minutes.front(), 3.0 * (3000 - 2048));
}

// Pins the zero and the unit of the clock axis with starts whose distance from 2000-01-01 00:00
// can be counted by hand: 01:07 is 67 minutes, 1 March is 31 + 29 days, and a year later is 366
// days because 2000 is a leap year.
TEST(Comparison, ClockMinutesCountFromTheTurnOf2000) {
    const struct {
        std::array<std::uint8_t, 5> start;
        double minutes;
    } cases[] = {
        {{0x00, 0x00, 0x01, 0x01, 0x00}, 0},
        {{0x07, 0x01, 0x01, 0x01, 0x00}, 67},
        {{0x00, 0x00, 0x01, 0x03, 0x00}, 60 * 1440.0},  // January and a leap February
        {{0x00, 0x00, 0x01, 0x01, 0x01}, 366 * 1440.0},
    };
    for (const auto& k : cases) {
        // The second, default mission is there because a comparison needs at least two. Only the
        // first one is looked at.
        const Comparison c = compared({{.start = k.start}, {}}, Alignment::Clock);
        EXPECT_EQ(c.series[0].minutes.front(), k.minutes);
        // The next point lies one default interval of 10 minutes later.
        EXPECT_EQ(c.series[0].minutes[1], k.minutes + 10);
    }
}

// The way back from axis minutes to a date. For example 366 * 1440 + 23 * 60 + 59 is the last
// minute of 2001-01-01. Five thousand million minutes are some 9500 years, past the year 9999, and
// give no time.
TEST(Comparison, ClockTimeOfAMinuteOnTheAxis) {
    const struct {
        std::int64_t minutes;
        std::optional<DeviceDateTime> time;
    } cases[] = {
        {0, DeviceDateTime{2000, 1, 1, 6, 0, 0, 0}},
        {67, DeviceDateTime{2000, 1, 1, 6, 1, 7, 0}},
        {60 * 1440, DeviceDateTime{2000, 3, 1, 3, 0, 0, 0}},
        {366 * 1440 + 23 * 60 + 59, DeviceDateTime{2001, 1, 1, 1, 23, 59, 0}},
        {std::int64_t{5'000'000'000}, std::nullopt},
    };
    for (const auto& k : cases) {
        const auto t = clock_time(k.minutes);
        // Stops here if only one side has a time, since both are dereferenced below.
        ASSERT_EQ(t.has_value(), k.time.has_value()) << k.minutes;
        if (!t) continue;
        // Compared as text to the minute, so the weekday held in the fourth field of the expected
        // times is not checked here.
        EXPECT_EQ(report::IsoMinute(*t), report::IsoMinute(*k.time)) << k.minutes;
    }
}

// Rebuilds the expected text from the statistics functions and walks it in step with the real
// lines: a numbered label, the indented statistics, then a separator, for one mission after
// another.
TEST(Comparison, FiguresLinesGiveEachMissionItsRowAndStatisticsLines) {
    for (const auto& set : kSets) {
        const Comparison c = compared(set.recipes, Alignment::Clock, TemperatureUnit::Celsius);
        const auto lines = figures_lines(c);
        const auto all = figures(c);
        // The next line to read. It advances by one with each comparison, so an extra, missing or
        // swapped line shows up at its place or in the final size check.
        std::size_t at = 0;
        for (std::size_t i = 0; i < c.missions.size(); ++i) {
            ASSERT_LT(at, lines.size()) << set.name;
            EXPECT_EQ(lines[at++], std::to_string(i + 1) + ". " + c.missions[i].label) << set.name;
            const auto own = datalog::statistics_lines(
                c.missions[i].mission, {TemperatureUnit::Celsius, c.missions[i].channel}, all[i]);
            // Guards against an empty list, which would let the loop below pass without comparing
            // anything.
            ASSERT_GE(own.size(), 3u);
            for (const auto& line : own) {
                ASSERT_LT(at, lines.size()) << set.name;
                EXPECT_EQ(lines[at++], "     " + line) << set.name << " mission " << i;
            }
            ASSERT_LT(at, lines.size()) << set.name;
            // The separator is a single space and not an empty string, and it also follows the
            // last mission.
            EXPECT_EQ(lines[at++], " ") << set.name << ": a blank line between rows";
        }
        // All lines must have been used, so nothing may follow the last separator.
        EXPECT_EQ(at, lines.size()) << set.name;
    }
}

// Reads the CSV back into a table keyed by the time text and looks up each mission's points in it.
// Counting the filled cells then shows that the table holds those points and no others.
TEST(Comparison, CsvHoldsEveryPointInItsRowAndColumnInTimeOrder) {
    for (const auto& set : kSets) {
        for (const Alignment alignment : {Alignment::Clock, Alignment::Elapsed}) {
            const Comparison c = compared(set.recipes, alignment, TemperatureUnit::Celsius);
            const auto lines = csv_lines(c);
            ASSERT_FALSE(lines.empty());
            const auto header = fields(lines.front());
            // One column for the time and one for each mission, in the order of the missions.
            // Later checks rely on this when they read column i + 1 for mission i.
            ASSERT_EQ(header.size(), c.missions.size() + 1) << set.name;
            EXPECT_EQ(header[0], alignment == Alignment::Clock ? "Time" : "Minutes");
            std::map<std::string, std::vector<std::string>> rows;
            std::vector<std::string> times;
            for (std::size_t r = 1; r < lines.size(); ++r) {
                auto row = fields(lines[r]);
                ASSERT_EQ(row.size(), header.size()) << set.name << ": " << lines[r];
                times.push_back(row[0]);
                // A repeated time overwrites the earlier row in the map but still adds to the list
                // of times. The size check after the loop therefore catches two rows with one
                // time.
                rows[row[0]] = row;
            }
            ASSERT_EQ(rows.size(), times.size()) << set.name << ": a time has one row";
            // Elapsed minutes are compared as numbers, because as text "100" sorts before "20".
            for (std::size_t r = 1; r < times.size(); ++r) {
                if (alignment == Alignment::Clock)
                    EXPECT_LT(times[r - 1], times[r]) << set.name;  // ISO 8601 sorts as time does
                else
                    EXPECT_LT(std::stoll(times[r - 1]), std::stoll(times[r])) << set.name;
            }
            std::size_t cells = 0;
            for (std::size_t i = 0; i < c.missions.size(); ++i) {
                const Mission& m = c.missions[i].mission;
                EXPECT_EQ(header[i + 1], mission_label(m));
                const datalog::DatalogOptions options{c.unit, c.missions[i].channel};
                const auto& codes = datalog::shown_codes(m, options);
                for (std::size_t p = 0; p < codes.size(); ++p) {
                    // Points of several missions at one time share a row, so the lookup goes by
                    // time and not by row number.
                    const auto row = rows.find(time_text(m, static_cast<int>(p), alignment));
                    ASSERT_NE(row, rows.end()) << set.name << " mission " << i << " point " << p;
                    // Volts have three decimals and temperatures one. The value is formatted in
                    // the same way here, so the texts can be compared exactly.
                    EXPECT_EQ(row->second[i + 1], report::Printf(c.volts ? "%.3f" : "%.1f",
                                                                 datalog::shown_value(m, options, codes[p])))
                        << set.name << " mission " << i << " point " << p;
                }
                // The sum over all missions of the points they kept. Within a mission the times
                // differ, so each point needs a cell of its own.
                cells += codes.size();
            }
            // Every other cell is empty, and every row holds a point.
            std::size_t filled = 0;
            for (const auto& [time, row] : rows) {
                std::size_t inRow = 0;
                // Starts at 1 to leave out the time column, which is filled in any row.
                for (std::size_t k = 1; k < row.size(); ++k) inRow += !row[k].empty();
                EXPECT_GT(inRow, 0u) << set.name << " " << time;
                filled += inRow;
            }
            // Every point was found above, so an equal count leaves no room for a filled cell
            // without a point.
            EXPECT_EQ(filled, cells) << set.name;
        }
    }
}

// Checks the reach of a lookup, which is half of each mission's own interval, bounds included: 5
// minutes for A and 15 for B. Beyond the first or last point by more than that, a mission has no
// value.
TEST(Comparison, ValuesAtTakeTheNearestPointWithinHalfAnInterval) {
    // A: 09:30 every 10 min, 20 points (to 12:40); B: 12:00 every 30 min, 5 points (to 14:00).
    const Comparison c =
        compared({{.samples = 20}, {.start = {0x00, 0x12, 0x14, 0x03, 0x26}, .rate = 30, .samples = 5}},
                 Alignment::Clock);
    // Clock minutes count from 2000, so the cases are written relative to A's first point to stay
    // readable.
    const double zero = c.series[0].minutes.front();
    constexpr int kNone = -1;
    const struct {
        double at;  // minutes after A's first point
        // B starts 150 minutes after A. At 165 both missions are on a tie, A between 160 and 170
        // and B between 150 and 180, and take points 16 and 0. At 196 A's last point, at 190, is 6
        // minutes away and drops out, while B's point at 210 is 14 away and counts.
        int a, b;   // the points expected, or none
    } cases[] = {
        {0, 0, kNone},       {30, 3, kNone}, {34, 3, kNone},  {35, 3, kNone},  // a tie takes the earlier
        {35.5, 4, kNone},    {36, 4, kNone}, {-5, 0, kNone},  {-5.5, kNone, kNone}, {150, 15, 0},
        {165, 16, 0},        {195, 19, 1},   {196, kNone, 2}, {285, kNone, 4},      {300, kNone, kNone},
        {-60, kNone, kNone},
    };
    for (const auto& k : cases) {
        const auto values = values_at(c, zero + k.at);
        ASSERT_EQ(values.size(), 2u);
        const int expected[] = {k.a, k.b};
        for (std::size_t i = 0; i < 2; ++i) {
            if (expected[i] == kNone)
                EXPECT_FALSE(values[i]) << "at " << k.at << " mission " << i;
            else
                EXPECT_EQ(values[i], c.series[i].values[static_cast<std::size_t>(expected[i])])
                    << "at " << k.at << " mission " << i;
        }
    }
    // By elapsed time both missions begin at 0, whatever their clocks say, so the same lookup
    // finds the first point of each.
    const Comparison elapsed =
        compared({{.samples = 20}, {.rate = 30, .samples = 5, .seed = 1}}, Alignment::Elapsed);
    const auto first = values_at(elapsed, 0);
    EXPECT_EQ(first[0], elapsed.series[0].values[0]);
    EXPECT_EQ(first[1], elapsed.series[1].values[0]);
    // At 130 minutes A is exactly on point 13. B's last point is 10 minutes back, within its 15.
    const auto late = values_at(elapsed, 130);
    EXPECT_EQ(late[0], elapsed.series[0].values[13]);
    EXPECT_EQ(late[1], elapsed.series[1].values[4]) << "120 is the last point";
    // 136 is 16 minutes past B's last point, one more than half its interval.
    EXPECT_FALSE(values_at(elapsed, 136)[1]);
}

// The figures must equal the statistics of each mission's whole kept log, so other missions in the
// comparison have no influence on them.
TEST(Comparison, FiguresAreEachMissionsOwnStatistics) {
    for (const auto& set : kSets) {
        for (const TemperatureUnit unit : {TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit}) {
            const Comparison c = compared(set.recipes, Alignment::Elapsed, unit);
            const auto all = figures(c);
            ASSERT_EQ(all.size(), c.missions.size());
            for (std::size_t i = 0; i < all.size(); ++i) {
                const Mission& m = c.missions[i].mission;
                // The range is by index and includes both ends, hence the count less one.
                const auto own = datalog::shown_statistics(m, {unit, c.missions[i].channel}, 0,
                                                           static_cast<int>(m.records.count()) - 1);
                ASSERT_TRUE(own);
                EXPECT_EQ(all[i], *own) << set.name << " mission " << i;
                // The mean kinetic temperature exists for temperatures only, so a comparison in
                // volts has none.
                EXPECT_EQ(all[i].meanKinetic.has_value(), !c.volts);
            }
        }
    }
}

// The argument is the mission's index from 0. Without one there are no threshold lines at all, and
// with one the lines come from that mission alone.
TEST(Comparison, ThresholdsAreThoseOfTheMissionChosen) {
    const Comparison none = compared(kSets[0].recipes, Alignment::Clock);
    EXPECT_FALSE(none.thresholds);
    EXPECT_FALSE(none.thresholdsOf);
    const Comparison second = compared(kSets[1].recipes, Alignment::Clock, TemperatureUnit::Celsius, 1);
    ASSERT_TRUE(second.thresholds);
    EXPECT_EQ(second.thresholdsOf, 1);
    const Mission& m = second.missions[1].mission;
    EXPECT_EQ(second.thresholds->low, datalog::low_threshold(m, TemperatureUnit::Celsius));
    EXPECT_EQ(second.thresholds->high, datalog::high_threshold(m, TemperatureUnit::Celsius));
    const Comparison volts = compared(kSets[2].recipes, Alignment::Clock, TemperatureUnit::Celsius, 0);
    ASSERT_TRUE(volts.volts);
    // For an ADC channel the expected lines come from the channel's own series, in volts.
    const auto lines =
        datalog::datalog_series(volts.missions[0].mission, {TemperatureUnit::Celsius, Channel::Adc1}).lines;
    EXPECT_EQ(volts.thresholds->low, lines.low);
    EXPECT_EQ(volts.thresholds->high, lines.high);
    // Makes sure the check above means something: the channel's line must differ from the
    // temperature threshold of the same mission.
    EXPECT_NE(lines.low, datalog::low_threshold(volts.missions[0].mission, TemperatureUnit::Celsius));
}

// The channel compared is the temperature where it is enabled and otherwise the first enabled ADC,
// so ADC 2 goes before ADC 3. A mission without samples has no channel. A start that is no date
// keeps the label's shape, with dashes for the digits.
TEST(Comparison, ChannelsAndLabels) {
    const struct {
        Recipe recipe;
        std::optional<Channel> channel;
        // Null where only the channel matters.
        const char* label;
    } cases[] = {
        {{}, Channel::Temperature, "01020A0B0C0D0E0F 2026-03-14 09:30"},
        {{.model = RecorderModel::KT431}, Channel::Temperature, "01020A0B0C0D0E0F 2026-03-14 09:30"},
        {{.model = RecorderModel::KT431, .enables = channel::kAnalog2 | channel::kAnalog3},
         Channel::Adc2,
         nullptr},
        {{.samples = 0}, std::nullopt, nullptr},
        {{.start = {0x00, 0x00, 0x00, 0x00, 0x00}},
         Channel::Temperature,
         "01020A0B0C0D0E0F ---------- --:--"},
        {{.start = {0x00, 0x00, 0x31, 0x02, 0x24}},
         Channel::Temperature,
         "01020A0B0C0D0E0F ---------- --:--"},
    };
    for (const auto& k : cases) {
        const Mission m = made(k.recipe);
        EXPECT_EQ(compared_channel(m), k.channel);
        if (k.label) {
            EXPECT_EQ(mission_label(m), k.label);
        }
    }
    EXPECT_EQ(serial_digits(made(Recipe{})), "01020A0B0C0D0E0F");
}

// Each case breaks one rule and must yield no comparison but a reason naming the mission. Faults
// unrelated to the calendar are tried with the elapsed alignment, so that a start stamp cannot be
// what is refused.
TEST(Comparison, RefusesWhatCannotBeCompared) {
    const Recipe noStart{.start = {0x00, 0x00, 0x31, 0x02, 0x24}};  // 31 February
    // One more than the twelve allowed.
    const std::vector<Recipe> thirteen(13, Recipe{});
    // From the last day of 2099, 16 777 215 samples every 255 minutes reach past 9999.
    const Recipe endless{.start = {0x00, 0x00, 0x31, 0x12, 0x99}, .rate = 255, .samples = 0xFFFFFF};
    const struct {
        const char* name;
        std::vector<Recipe> recipes;
        Alignment alignment;
        // An index from 0, while the reason counts from 1: index 2 of two missions is reported as
        // 3, and -1 as 0.
        std::optional<int> thresholdsOf;
        // A part of the reason is enough; the wording around it may change.
        const char* why;
    } cases[] = {
        {"one mission", {{}}, Alignment::Elapsed, {}, "2 to 12 missions, not 1"},
        {"thirteen", thirteen, Alignment::Elapsed, {}, "2 to 12 missions, not 13"},
        {"no samples",
         {{}, {.samples = 0}},
         Alignment::Elapsed,
         {},
         "mission 2 (01020A0B0C0D0E0F 2026-03-14 09:30) holds no samples"},
        {"no rate",
         {{.rate = 0}, {}},
         Alignment::Elapsed,
         {},
         "mission 1 (01020A0B0C0D0E0F 2026-03-14 09:30) has no sample rate"},
        {"temperature with volts",
         {{}, {.model = RecorderModel::KT431, .enables = kAdc1Only}},
         Alignment::Elapsed,
         {},
         "mission 2 (01020A0B0C0D0E0F 2026-03-14 09:30) holds volts and mission 1"},
        {"thresholds of no mission",
         {{}, {}},
         Alignment::Elapsed,
         2,
         "the thresholds are of mission 1 to 2, not 3"},
        {"thresholds of mission 0",
         {{}, {}},
         Alignment::Elapsed,
         -1,
         "the thresholds are of mission 1 to 2, not 0"},
        {"clock without a start",
         {{}, noStart},
         Alignment::Clock,
         {},
         "mission 2 (01020A0B0C0D0E0F ---------- --:--) has a start stamp that is no calendar time"},
        {"clock past 9999",
         {{}, endless},
         Alignment::Clock,
         {},
         "mission 2 (01020A0B0C0D0E0F 2099-12-31 00:00) runs past the year 9999"},
    };
    for (const auto& k : cases) {
        std::string why;
        EXPECT_FALSE(compare(made(k.recipes), k.alignment, TemperatureUnit::Celsius, k.thresholdsOf, &why))
            << k.name;
        EXPECT_NE(why.find(k.why), std::string::npos) << k.name << ": " << why;
    }
    // By the time since the start, a mission without a calendar start compares.
    for (const Recipe& r : {noStart, endless}) {
        std::string why;
        // The same two recipes that the clock refuses pass here, since elapsed minutes need the
        // rate and the offset but no date.
        EXPECT_TRUE(compare(made({{}, r}), Alignment::Elapsed, TemperatureUnit::Celsius, {}, &why)) << why;
    }
}
