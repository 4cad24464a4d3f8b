// The comparison graph's arithmetic: the time axis under each alignment, the
// Y axis with the thresholds, the zoomed span, the cursor's time and the legend.
#include "widgets/compare_chart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace compare_chart;
using kt43x::comparison::Alignment;
using kt43x::comparison::Comparison;

namespace {

// With the fixed character width below, label sizes do not depend on installed fonts: a date of
// ten characters is 100 pixels wide.
constexpr int kFont = 16;
// Every character 10 pixels wide.
const TextWidth kWidth = [](const std::string& text) { return static_cast<int>(10 * text.size()); };
const Rect kClient{0, 0, 1100, 700};

// Minutes since 2000-01-01 00:00, the Clock axis' zero.
double ClockMinutes(int year, unsigned month, unsigned day, int hour, int minute) {
    using namespace std::chrono;
    // The parameter named year hides the chrono type, so the type is written out in full.
    const sys_days d{std::chrono::year{year} / month / day};
    // Whole days become minutes, then the time of day is added: 2000-01-02 01:30 gives 1440 + 60 +
    // 30 = 1530.
    return duration_cast<minutes>(d - sys_days{std::chrono::year{2000} / January / 1}).count() + 60.0 * hour +
           minute;
}

// Missions with points from `from` to `to` every `rate` minutes, each a little above the one before.
Comparison Missions(Alignment alignment, int count, double from, double to, int rate) {
    // The last point falls on `to` only if the span is a whole number of rates, which the
    // WholeSpan check relies on. Missions and series are parallel lists, one entry each per
    // mission.
    Comparison c;
    c.alignment = alignment;
    for (int i = 0; i < count; ++i) {
        kt43x::comparison::ComparedMission m;
        m.label = "30000000000000" + std::to_string(10 + i) + " 2024-03-15 08:01";
        c.missions.push_back(m);
        kt43x::comparison::ComparedSeries s;
        s.sampleRate = rate;
        for (double t = from; t <= to; t += rate) {
            s.minutes.push_back(t);
            // The sine keeps mission i within 10 of 50 + i, so the lines are neither flat nor
            // equal.
            s.values.push_back(50 + i + 10 * std::sin(t / 100));
        }
        c.series.push_back(s);
    }
    return c;
}

// The step follows the span: two hours for half a day, twelve for three days. Ticks stop at the
// last whole step inside it, so 90 minutes, 1.5 hours, ends at 1.4 because 1.6 would lie outside.
TEST(CompareChart, TimeAxisTicksUnderEachAlignment) {
    const double day = ClockMinutes(2024, 3, 15, 8, 0);
    const double leap = ClockMinutes(2024, 2, 28, 0, 0);
    const struct {
        const char* name;
        Alignment alignment;
        double from, to;
        // Matched tick by tick. The line below carries the date at the first tick and then only
        // where the day changes, so the 12:00 ticks have none.
        std::vector<std::string> texts, below;
        const char* title;
    } cases[] = {
        {"twelve hours of one day",
         Alignment::Clock,
         day,
         day + 720,
         {"08:00", "10:00", "12:00", "14:00", "16:00", "18:00", "20:00"},
         {"2024-03-15", "", "", "", "", "", ""},
         "Date and time (recorder's clock)"},
        {"three days over a leap day",
         Alignment::Clock,
         leap,
         leap + 4320,
         {"00:00", "12:00", "00:00", "12:00", "00:00", "12:00", "00:00"},
         {"2024-02-28", "", "2024-02-29", "", "2024-03-01", "", "2024-03-02"},
         "Date and time (recorder's clock)"},
        {"ten hours from start",
         Alignment::Elapsed,
         0,
         600,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         std::vector<std::string>(11),
         "Hours from start"},
        {"an hour and a half from start",
         Alignment::Elapsed,
         0,
         90,
         {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4"},
         std::vector<std::string>(8),
         "Hours from start"},
    };
    for (const auto& c : cases) {
        const Comparison compared = Missions(c.alignment, 2, c.from, c.to, 10);
        const Span whole = WholeSpan(compared);
        EXPECT_EQ(whole, (Span{c.from, c.to})) << c.name;
        const Chart chart = LayOutChart(compared, whole, kClient, kFont, kWidth);
        EXPECT_EQ(chart.xTitle, c.title);
        ASSERT_EQ(chart.xTicks.size(), c.texts.size()) << c.name;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(chart.xTicks[i].text, c.texts[i]) << c.name << " tick " << i;
            EXPECT_EQ(chart.xTicks[i].below, c.below[i]) << c.name << " tick " << i;
            EXPECT_GE(chart.xTicks[i].at, chart.plot.left) << c.name;
            EXPECT_LE(chart.xTicks[i].at, chart.plot.right) << c.name;
            if (i > 0) {
                // The gap must exceed a full date label, or the dates under neighbouring ticks
                // could run together.
                EXPECT_GT(chart.xTicks[i].at - chart.xTicks[i - 1].at, kWidth("0000-00-00")) << c.name;
            }
        }
        // Holds because each case starts on a multiple of its step, such as 08:00 with steps of
        // two hours. Other starts need not put a tick on the left edge.
        EXPECT_EQ(chart.xTicks.front().at, chart.plot.left) << c.name << ": the span starts on a tick";
    }
}

TEST(CompareChart, MissionsYearsApartKeepTheirClockLabelsApart) {
    // Built in two calls because Missions gives all its series the same span. Joined, they stretch
    // the axis over twelve years, where consecutive ticks fall on different days.
    Comparison c =
        Missions(Alignment::Clock, 1, ClockMinutes(2020, 1, 1, 0, 0), ClockMinutes(2020, 1, 2, 0, 0), 60);
    const Comparison later =
        Missions(Alignment::Clock, 1, ClockMinutes(2032, 6, 1, 0, 0), ClockMinutes(2032, 6, 2, 0, 0), 60);
    c.missions.push_back(later.missions[0]);
    c.series.push_back(later.series[0]);
    const Chart chart = LayOutChart(c, WholeSpan(c), kClient, kFont, kWidth);
    ASSERT_GE(chart.xTicks.size(), 3u);
    for (std::size_t i = 0; i < chart.xTicks.size(); ++i) {
        EXPECT_FALSE(chart.xTicks[i].below.empty()) << "ticks days apart each show their date; tick " << i;
        if (i > 0) {
            EXPECT_GT(chart.xTicks[i].at - chart.xTicks[i - 1].at, kWidth("0000-00-00")) << i;
        }
    }
}

TEST(CompareChart, ValueAxisHoldsTheValuesAndThresholdsInWholeSteps) {
    const struct {
        const char* name;
        bool volts;
        double low, high;
        std::optional<kt43x::datalog::ThresholdLines> thresholds;
        // Counts missions from zero, while the label counts from one: 1 here reads "(mission 2)".
        std::optional<int> thresholdsOf;
        const char* title;
        std::vector<std::string> thresholdTexts;
    } cases[] = {
        {"temperatures", false, 40.2, 71.9, std::nullopt, std::nullopt, "Temperature (F)", {}},
        {"with thresholds beyond them",
         false,
         40.2,
         71.9,
         kt43x::datalog::ThresholdLines{35, 80},
         1,
         "Temperature (F)",
         {"High 80.0 F (mission 2)", "Low 35.0 F (mission 2)"}},
        {"volts",
         true,
         0.112,
         0.347,
         kt43x::datalog::ThresholdLines{0.1, 0.3},
         0,
         "Voltage (V)",
         {"High 0.300 V (mission 1)", "Low 0.100 V (mission 1)"}},
        {"one value alone", false, 20, 20, std::nullopt, std::nullopt, "Temperature (F)", {}},
    };
    for (const auto& c : cases) {
        Comparison compared = Missions(Alignment::Elapsed, 2, 0, 100, 10);
        compared.volts = c.volts;
        compared.thresholds = c.thresholds;
        compared.thresholdsOf = c.thresholdsOf;
        // Overwrites the sine with one constant per series, keeping as many values as minutes so
        // the two lists stay in step.
        compared.series[0].values.assign(compared.series[0].minutes.size(), c.low);
        compared.series[1].values.assign(compared.series[1].minutes.size(), c.high);
        const Chart chart = LayOutChart(compared, WholeSpan(compared), kClient, kFont, kWidth);
        EXPECT_EQ(chart.yTitle, c.title);
        // The axis must reach whichever lies further out, value or threshold: with 40.2 to 71.9
        // and thresholds 35 and 80 it has to hold 35 to 80.
        const double lowest = c.thresholds ? std::min(c.low, c.thresholds->low) : c.low;
        const double highest = c.thresholds ? std::max(c.high, c.thresholds->high) : c.high;
        EXPECT_LE(chart.yLow, lowest) << c.name;
        EXPECT_GE(chart.yHigh, highest) << c.name;
        // Must be strict even for the single value 20, since the height of a point is found by
        // dividing by this difference.
        EXPECT_LT(chart.yLow, chart.yHigh) << c.name;
        ASSERT_GE(chart.yTicks.size(), 2u) << c.name;
        // Pixels count downwards, so the first and lowest tick sits at the bottom and the last at
        // the top.
        EXPECT_EQ(chart.yTicks.front().at, chart.plot.bottom) << c.name;
        EXPECT_EQ(chart.yTicks.back().at, chart.plot.top) << c.name;
        // The labels are parsed back to numbers, so they must carry enough decimals to state the
        // ends and the steps of the axis exactly.
        EXPECT_DOUBLE_EQ(std::stod(chart.yTicks.front().text), chart.yLow) << c.name;
        EXPECT_NEAR(std::stod(chart.yTicks.back().text), chart.yHigh, 1e-9) << c.name;
        const double step = std::stod(chart.yTicks[1].text) - std::stod(chart.yTicks[0].text);
        for (std::size_t i = 1; i < chart.yTicks.size(); ++i) {
            EXPECT_NEAR(std::stod(chart.yTicks[i].text) - std::stod(chart.yTicks[i - 1].text), step, 1e-9)
                << c.name;
            EXPECT_GT(chart.yTicks[i - 1].at - chart.yTicks[i].at, kFont) << c.name << ": labels apart";
        }
        ASSERT_EQ(chart.thresholds.size(), c.thresholdTexts.size()) << c.name;
        for (std::size_t i = 0; i < chart.thresholds.size(); ++i) {
            EXPECT_EQ(chart.thresholds[i].text, c.thresholdTexts[i]) << c.name;
            EXPECT_GE(chart.thresholds[i].y, chart.plot.top) << c.name;
            EXPECT_LE(chart.thresholds[i].y, chart.plot.bottom) << c.name;
        }
        if (chart.thresholds.size() == 2) {
            EXPECT_LT(chart.thresholds[0].y, chart.thresholds[1].y) << "high above low";
        }
        // The lines' points sit at their values.
        for (std::size_t s = 0; s < 2; ++s) {
            const double v = s == 0 ? c.low : c.high;
            // A value's share of the axis is its share of the plot height, measured up from the
            // bottom. On an axis from 40 to 80 over 400 pixels, 50 would sit 0.25 * 400 = 100
            // above it.
            const int y = chart.plot.bottom -
                          static_cast<int>(std::lround((v - chart.yLow) / (chart.yHigh - chart.yLow) *
                                                       (chart.plot.bottom - chart.plot.top)));
            for (const auto& p : chart.lines[s]) EXPECT_EQ(p.y, y) << c.name << " series " << s;
        }
    }
}

TEST(CompareChart, ZoomKeepsThePointsOfTheSpanAndOneEitherSide) {
    const Comparison compared = Missions(Alignment::Elapsed, 3, 0, 1000, 10);
    const Span whole = WholeSpan(compared);
    const struct {
        Span shown, out;
    } outs[] = {
        {{400, 600}, {300, 700}},
        {{0, 100}, {0, 200}},
        {{900, 1000}, {800, 1000}},
        {{100, 800}, {0, 1000}},
    };
    // Zooming out doubles the span about its middle, then slides it back inside the whole rather
    // than cutting it: 0 to 100 would become -50 to 150 and is moved to 0 to 200. When the doubled
    // span is longer than the whole, as with 100 to 800, the whole is shown.
    for (const auto& o : outs)
        EXPECT_EQ(ZoomedOut(o.shown, whole), o.out) << o.shown.start << "-" << o.shown.end;
    const struct {
        Span shown, in;
    } ins[] = {
        {{400, 600}, {450, 550}},
        {{0, 1000}, {250, 750}},
        {{10, 11}, {10, 11}},
    };
    // Zooming in halves the span about its middle, so 400 to 600 becomes 450 to 550. A span of one
    // minute comes back unchanged, which keeps repeated zooming from shrinking it to nothing.
    for (const auto& i : ins) EXPECT_EQ(ZoomedIn(i.shown), i.in) << i.shown.start << "-" << i.shown.end;

    const Chart chart = LayOutChart(compared, whole, kClient, kFont, kWidth);
    const int a = chart.plot.left + 300, b = chart.plot.left + 500;
    // The right end is given first on purpose: a drag may go either way, and the result still runs
    // from the earlier time to the later.
    const auto span = SpanBetween(chart, b, a);
    ASSERT_TRUE(span);
    EXPECT_EQ(span, SpanBetween(chart, a, b)) << "either order";
    EXPECT_DOUBLE_EQ(span->start, *MinutesAt(chart, a));
    EXPECT_DOUBLE_EQ(span->end, *MinutesAt(chart, b));
    EXPECT_FALSE(SpanBetween(chart, a, a + 1)) << "a click is no drag";
    EXPECT_EQ(SpanBetween(chart, chart.plot.left - 50, chart.plot.right + 50), (Span{whole.start, whole.end}))
        << "a drag past the plot stops at its edges";

    const Chart zoomed = LayOutChart(compared, *span, kClient, kFont, kWidth);
    for (std::size_t s = 0; s < compared.series.size(); ++s) {
        std::size_t inside = 0;
        // Counts the points within the span, ends included. The chart must add one on each side so
        // the line runs on to the plot's edges: a span of 412 to 587 holds 420 to 580, 17 points,
        // and is drawn with 410 and 590 as well, 19 in all.
        for (double m : compared.series[s].minutes) inside += m >= span->start && m <= span->end;
        ASSERT_EQ(zoomed.lines[s].size(), inside + 2) << "series " << s;
        EXPECT_LT(zoomed.lines[s].front().x, zoomed.plot.left);
        EXPECT_GT(zoomed.lines[s].back().x, zoomed.plot.right);
        // Skips the first and last points, which lie outside the plot by design.
        for (std::size_t p = 1; p + 1 < zoomed.lines[s].size(); ++p) {
            EXPECT_GE(zoomed.lines[s][p].x, zoomed.plot.left);
            EXPECT_LE(zoomed.lines[s][p].x, zoomed.plot.right);
        }
    }
}

TEST(CompareChart, CursorHitTestGivesTheTimeUnderItInsideThePlot) {
    // The clock axis starts millions of minutes from zero and the elapsed one at zero, so the
    // conversions are tried with both large and small numbers.
    for (const Alignment alignment : {Alignment::Clock, Alignment::Elapsed}) {
        const double from = alignment == Alignment::Clock ? ClockMinutes(2024, 3, 15, 8, 0) : 0;
        const Comparison compared = Missions(alignment, 2, from, from + 2047 * 5, 5);
        const Chart chart = LayOutChart(compared, WholeSpan(compared), kClient, kFont, kWidth);
        EXPECT_DOUBLE_EQ(*MinutesAt(chart, chart.plot.left), from);
        EXPECT_DOUBLE_EQ(*MinutesAt(chart, chart.plot.right), from + 2047 * 5);
        // Both edges belong to the plot, but one pixel beyond either gives no time at all rather
        // than the nearest one.
        EXPECT_FALSE(MinutesAt(chart, chart.plot.left - 1));
        EXPECT_FALSE(MinutesAt(chart, chart.plot.right + 1));
        // Going from pixel to minutes and back must return the same pixel for the whole width, or
        // a cursor kept as a time would drift when drawn again.
        for (int x = chart.plot.left; x <= chart.plot.right; ++x)
            EXPECT_EQ(PixelOf(chart, *MinutesAt(chart, x)), x);
    }
}

TEST(CompareChart, LegendNamesEveryMissionInRowsUnderTheAxis) {
    for (const int count : {2, 5, 12}) {
        const Comparison compared = Missions(Alignment::Clock, count, 0, 1000, 10);
        // The second rectangle does not start at the origin, which exposes positions not offset by
        // the client area. It is 600 wide and the labels are over 300, so two entries cannot share
        // a row there.
        for (const Rect client : {kClient, Rect{100, 50, 700, 600}}) {
            const Chart chart = LayOutChart(compared, WholeSpan(compared), client, kFont, kWidth);
            ASSERT_EQ(chart.legend.size(), static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < chart.legend.size(); ++i) {
                const auto& e = chart.legend[i];
                EXPECT_EQ(e.text, compared.missions[i].label);
                EXPECT_GE(e.swatch.left, client.left);
                EXPECT_LE(e.textAt.x + kWidth(e.text), client.right) << count << " entry " << i;
                EXPECT_LE(e.textAt.y + kFont, client.bottom) << count << " entry " << i;
                EXPECT_GT(e.swatch.top, chart.xTitleAt.y + kFont / 2) << "under the X title";
                EXPECT_GT(e.textAt.x, e.swatch.right);
                for (std::size_t j = 0; j < i; ++j) {
                    const auto& o = chart.legend[j];
                    // Two entries are apart if the later one starts at least a text height lower,
                    // or to the right of where the earlier text ends. This relies on entries being
                    // placed left to right, then row by row.
                    const bool apart =
                        e.textAt.y >= o.textAt.y + kFont || e.swatch.left >= o.textAt.x + kWidth(o.text);
                    EXPECT_TRUE(apart) << count << ": entries " << j << " and " << i << " overlap";
                }
            }
            // The distance is checked with a client area starting at 50 as well, so it must be
            // measured from the plot and not from the top of the window.
            EXPECT_GT(chart.xTitleAt.y, chart.plot.bottom + 2 * kFont) << "under the clock labels' two lines";
        }
    }
}

}  // namespace
