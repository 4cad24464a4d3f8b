/*
 * Lays graphs out as plain numbers and compares them with results worked out by hand, so no window
 * or painter is needed. A series, Settings, a Frame, a resolution and a ViewState go into Draw,
 * and a Drawing comes back with limits, point records, labels and grid rows. The ViewState is
 * shared both ways: Draw takes the zoom range from it and leaves the shown range in it, which
 * Highest and Lowest read afterwards, so they must follow a Draw with the same view. The cursor,
 * selection and zoom tests skip drawing and set up records or view fields by hand.
 */
#include "widgets/oscope_geometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace oscope;
using ::testing::ElementsAre;

namespace {

// A 640 x 400 client at screen resolution.
const Frame kFrame = SizeRect(0, 0, 640, 400);
constexpr int kScreenDpi = 96;

// Each call starts with a fresh view, so no zoom carries over from one drawing to the next. The
// view is dropped on return; a test that needs Highest, Lowest or a zoom range has to call Draw
// itself.
Drawing DrawAll(const std::vector<double>& series, Settings settings = {}) {
    ViewState view;
    return Draw(series, settings, kFrame, kScreenDpi, view);
}

std::vector<std::string> Texts(const std::vector<Label>& labels) {
    std::vector<std::string> texts;
    for (const auto& l : labels) texts.push_back(l.text);
    return texts;
}

std::vector<PlotRecord> RecordsAt(std::initializer_list<int> xs) {
    std::vector<PlotRecord> records;
    // The size is read before push_back adds the record, so the sample numbers run 0, 1, 2 and
    // equal the index that the cursor and selection tests expect back.
    for (int x : xs) records.push_back({x, 0, 0.0, static_cast<int>(records.size())});
    return records;
}

}  // namespace

TEST(GraphRectangles, PlotAreaFollowsTheClientAndTheLabelDigits) {
    const Frame f = SizeRect(10, 20, 650, 420);
    // The plot keeps 10 pixels from the top and right and 45 from the bottom: 20 + 10, 650 - 10
    // and 420 - 45, which leaves a height of 375 - 30 = 345. The left edge is tested separately
    // because it depends on the width of the value labels, which LayOutAxes knows from the limits.
    EXPECT_EQ(f.plot.top, 30);
    EXPECT_EQ(f.plot.right, 640);
    EXPECT_EQ(f.plot.bottom, 375);
    EXPECT_EQ(f.plotHeight, 345);
    Settings s;
    s.yDecimals = 1;
    // 22.5 and 20.5 have one digit: 6 x (1 + 1 + 4) + 20 from the client left.
    const Drawing d = LayOutAxes(f, s, {20.5, 22.5, 0, 4}, kScreenDpi);
    // The digit count is one less than the digits written before the point: 22 counts 1 and 2000
    // counts 3. The minus sign of -2000 adds nothing to it.
    EXPECT_EQ(d.frame.plot.left, 10 + 56);
    EXPECT_EQ(d.frame.plotWidth, 640 - 66);
    // -2000 has three digits.
    EXPECT_EQ(LayOutAxes(f, s, {-2000, 0, 0, 4}, kScreenDpi).frame.plot.left, 10 + 6 * (3 + 1 + 4) + 20);
}

TEST(GraphLimits, FollowTheShownValues) {
    struct Case {
        const char* name;
        std::vector<double> series;
        GraphMode mode;
        double lower, upper;
    };
    // A flat series gets 1 on either side, 21.5 - 1 and 21.5 + 1, since a range without height
    // would give no scale from values to pixels. With no points the axis falls back to 1 to 10.
    const Case cases[] = {
        {"five equal points", {21.5, 21.5, 21.5, 21.5, 21.5}, GraphMode::Datalog, 20.5, 22.5},
        {"all negative: the top stays at 0", {-20, -15, -10}, GraphMode::Datalog, -20.0, 0.0},
        {"positive: the bottom is the lowest", {18, 25}, GraphMode::Datalog, 18, 25},
        {"histogram of zeros", std::vector<double>(64, 0.0), GraphMode::Histogram, 0.0, 1.0},
        {"histogram starts at 0", {5, 9, 7}, GraphMode::Histogram, 0.0, 9.0},
        {"no points", {}, GraphMode::Datalog, 1.0, 10.0},
    };
    for (const auto& c : cases) {
        Settings s;
        s.mode = c.mode;
        const Drawing d = DrawAll(c.series, s);
        EXPECT_DOUBLE_EQ(d.limits.lower, c.lower) << c.name;
        EXPECT_DOUBLE_EQ(d.limits.upper, c.upper) << c.name;
    }
    // The 0 at the top of an all-negative graph belongs to the axis alone: Highest still reports
    // the real maximum, -10. This needs a view that outlives the drawing, because both functions
    // search the range Draw stored there.
    ViewState view;
    const std::vector<double> negative{-20, -15, -10};
    Draw(negative, {}, kFrame, kScreenDpi, view);
    EXPECT_DOUBLE_EQ(Highest(negative, view), -10.0);
    EXPECT_DOUBLE_EQ(Lowest(negative, view), -20.0);
}

TEST(GraphLimits, NoPointsGiveTheEmptyAxesAndAnEmptyRangeTheStartValues) {
    const Drawing d = DrawAll({});
    EXPECT_DOUBLE_EQ(d.limits.left, 0.0);
    EXPECT_DOUBLE_EQ(d.limits.right, 9.0);
    EXPECT_TRUE(d.records.empty());
    // Ten divisions have eleven edges, and the empty graph labels them all.
    EXPECT_EQ(d.yLabels.size(), 11u);
    // No Draw has filled this view, so it spans no points. The 5.0 is never looked at and each
    // search returns the value it started from.
    ViewState empty;
    EXPECT_DOUBLE_EQ(Highest(std::vector<double>{5.0}, empty), 0.0);
    EXPECT_DOUBLE_EQ(Lowest(std::vector<double>{5.0}, empty), kLowestStart);
}

TEST(GraphLimits, ThresholdsShowOnlyStrictlyInsideAndFitSpansThem) {
    Settings s;
    s.highThreshold = 25.0f;
    s.lowThreshold = 18.0f;
    // The limits are 17 and 26 here, so 18 and 25 both lie strictly between them. The lines are
    // optional values and must be asserted before they are dereferenced below.
    const Drawing inside = DrawAll({17, 26}, s);
    ASSERT_TRUE(inside.highLineY && inside.lowLineY);
    EXPECT_EQ(*inside.highLineY, static_cast<int>(inside.frame.plot.bottom - (25 - 17) * inside.yinc));
    EXPECT_FALSE(DrawAll({18, 24}, s).lowLineY) << "a threshold on the lowest value is not inside";
    EXPECT_FALSE(DrawAll({18, 24}, s).highLineY);

    // Fitting leaves 1 beyond each threshold, 18 - 1 = 17 and 25 + 1 = 26, although the data only
    // covers 20 to 21. Without that margin the thresholds would sit on the limits and, not being
    // strictly inside, would get no line.
    s.fitToThresholds = true;
    const Drawing fit = DrawAll({20, 21}, s);
    EXPECT_DOUBLE_EQ(fit.limits.lower, 17.0);
    EXPECT_DOUBLE_EQ(fit.limits.upper, 26.0);
    EXPECT_TRUE(fit.highLineY && fit.lowLineY);
}

TEST(GraphPoints, OnePointSitsAtThePlotLeftAndPointsSpanThePlot) {
    const Drawing one = DrawAll({21.0});
    ASSERT_EQ(one.records.size(), 1u);
    // A single point has no interval to share the width, so the step is the whole width. Five
    // points share four intervals, which puts the last one exactly on the right edge.
    EXPECT_DOUBLE_EQ(one.xinc, one.frame.plotWidth);
    EXPECT_EQ(one.records[0].x, one.frame.plot.left);

    const Drawing five = DrawAll({1, 2, 3, 4, 5});
    ASSERT_EQ(five.records.size(), 5u);
    EXPECT_EQ(five.records.back().x, five.frame.plot.right);
    EXPECT_EQ(five.records.front().y, five.frame.plot.bottom);
    EXPECT_EQ(five.records.back().y, five.frame.plot.top);
    // The sample is the index in the series, not the value: the middle point has value 3 and
    // sample 2.
    EXPECT_EQ(five.records[2].sample, 2);
}

TEST(GraphLabels, SampleNumbersOnTheXAxis) {
    // Eleven labels split the 2047 intervals into ten steps of 204.7 and count from 1. Label 1 is
    // 204.7 + 1 = 205.7, shown as 206; label 5 is exactly 1024.5 and is shown as 1024, because the
    // tie goes to the even number.
    std::vector<double> series(2048);
    std::iota(series.begin(), series.end(), 0.0);
    const auto big = Texts(DrawAll(series).xLabels);
    EXPECT_THAT(big,
                ElementsAre("1", "206", "410", "615", "820", "1024", "1229", "1434", "1639", "1843", "2048"));
    EXPECT_THAT(Texts(DrawAll({1, 2, 3, 4, 5}).xLabels), ElementsAre("1", "2", "3", "4", "5"));
    EXPECT_THAT(Texts(DrawAll({7}).xLabels), ElementsAre("1", "1"));

    // The offset shifts the numbers on the axis: the first sample becomes 100 + 1 = 101.
    Settings offset;
    offset.sampleOffset = 100;
    EXPECT_THAT(Texts(DrawAll({1, 2, 3}, offset).xLabels), ElementsAre("101", "102", "103"));
}

TEST(GraphLabels, PositionsAndDecimals) {
    Settings s;
    s.yDecimals = 1;
    const Drawing d = DrawAll({0, 10}, s);
    const Rect& p = d.frame.plot;
    EXPECT_EQ(d.yLabels.front().text, "0.0");
    EXPECT_EQ(d.yLabels.back().text, "10.0");
    EXPECT_EQ(d.yLabels.front().at, (Point{p.left - 96 / 24, p.bottom - 96 / 10}));
    // The label step is a whole number of pixels. The plot runs from 10 to 355, so the step is
    // -345 / 10 = -34 and ten steps cover 340 pixels, not 345. The top label is therefore placed
    // from y 15, 5 pixels below the plot's top, before the 9 for the text is taken off.
    EXPECT_EQ(d.yLabels[10].at.y, p.bottom + 10 * ((p.top - p.bottom) / 10) - 96 / 10);
    EXPECT_EQ(d.xLabels[1].at, (Point{p.left + 10 + (p.right - p.left), p.bottom + 4}));
    EXPECT_EQ(d.xTitle.at, (Point{(p.left + p.right) / 2, p.bottom + 6 + 12}));
    EXPECT_EQ(d.yTitle.at, (Point{p.left - 36, (p.top + p.bottom) / 2}));
    // The rows are listed from the top: the middle, 365 / 2 = 182, with 345 / 4 = 86 pixels to
    // either side, so 96, 182 and 268.
    EXPECT_EQ(d.gridRows,
              (std::vector<int>{(p.top + p.bottom) / 2 - d.frame.plotHeight / 4, (p.top + p.bottom) / 2,
                                (p.top + p.bottom) / 2 + d.frame.plotHeight / 4}));
}

TEST(GraphLabels, HistogramEdgesInTheUnitOrInVolts) {
    Settings s;
    s.mode = GraphMode::Histogram;
    s.yDecimals = 1;
    s.unitChar = 'C';
    const auto celsius = Texts(DrawAll({1, 2}, s).xLabels);
    // The axis covers the full temperature range however short the series is. Label i is i x
    // 10.3333 - 40 rounded up: label 1 is -29.67, so -29, and label 12 is 84, or 84 x 1.8 + 32 =
    // 183.2 in Fahrenheit.
    ASSERT_EQ(celsius.size(), 13u);
    EXPECT_EQ(celsius.front(), "-40.0");
    EXPECT_EQ(celsius[1], "-29.0");
    EXPECT_EQ(celsius.back(), "84.0");
    s.unitChar = 'F';
    EXPECT_EQ(Texts(DrawAll({1, 2}, s).xLabels).back(), "183.2");
    // The unit is still F here and has no effect on volts. The labels are 0.17 V apart, so with
    // one decimal label 1 reads 0.2 and label 12, 2.04, reads 2.0.
    s.histogramScale = 1;
    const auto volts = Texts(DrawAll({1, 2}, s).xLabels);
    EXPECT_EQ(volts[1], "0.2");
    EXPECT_EQ(volts.back(), "2.0");
    EXPECT_EQ(DrawAll({1, 2}, s).yLabels.back().text, "2") << "counts have no decimals";
}

TEST(GraphPoints, HistogramHasSixtyThreeBarsAndPrinterSizesScale) {
    Settings s;
    s.mode = GraphMode::Histogram;
    const Drawing bars = DrawAll({4, 0, 2}, s);
    // Three counts still give 63 bars; the bins without a count are drawn as 0, so the bar number
    // always matches the bin.
    ASSERT_EQ(bars.records.size(), 63u);
    EXPECT_DOUBLE_EQ(bars.barWidth, bars.frame.plotWidth / 63.0) << "63 bars fill the plot";
    EXPECT_EQ(bars.records[1].x, static_cast<int>(bars.barWidth + bars.frame.plot.left));
    EXPECT_DOUBLE_EQ(bars.records[62].value, 0.0) << "bars past the series count 0";
    EXPECT_EQ(bars.records[0].y, bars.frame.plot.top);

    Settings markers;
    markers.showMarkers = true;
    ViewState view;
    const Drawing print = Draw(std::vector<double>{1, 2}, markers, SizeRect(0, 0, 4000, 3000), 600, view);
    EXPECT_EQ(print.fontHeight, 75);
    EXPECT_EQ(print.markerSize, 10);
    EXPECT_EQ(DrawAll({1, 2}).markerSize, 0);
}

// How many bins from the axis start the value of histogram X label i lies.
double LabelBin(int i, int scale) {
    // In volts, labels are 0.17 apart and bins 0.032 wide, so label 1 lies 5.3125 bins in. In
    // degrees a bin is 2 wide and the label's value was rounded up first, so the same rounding is
    // needed here: label 1 reads -29 and lies (-29 + 40) / 2 = 5.5 bins in.
    return scale == 1 ? i * 0.17 / 0.032 : (std::ceil(i * 10.3333 - 40) + 40) / 2;
}

TEST(GraphHistogram, BarsSitUnderTheLabelsOfTheirValuesOnScreenAndPaper) {
    struct Case {
        const char* name;
        char unit;
        int scale;
        Frame frame;
        int dpi;
    };
    const Frame page = SizeRect(0, 0, 559, 296);  // the histogram page's graph
    const Frame paper = SizeRect(300, 300, 4800, 3000);
    const Case cases[] = {
        {"Celsius on screen", 'C', 0, page, 96}, {"Fahrenheit on screen", 'F', 0, page, 96},
        {"volts on screen", 'C', 1, page, 96},   {"Celsius on paper", 'C', 0, paper, 600},
        {"volts on paper", 'C', 1, paper, 600},
    };
    for (const Case& c : cases) {
        Settings s;
        s.mode = GraphMode::Histogram;
        s.yDecimals = 1;
        s.unitChar = c.unit;
        s.histogramScale = c.scale;
        ViewState view;
        const Drawing d = Draw(std::vector<double>(64, 1.0), s, c.frame, c.dpi, view);
        const Rect& p = d.frame.plot;
        ASSERT_EQ(d.records.size(), 63u) << c.name;
        ASSERT_EQ(d.xLabels.size(), 13u) << c.name;
        EXPECT_LE(d.records.back().x + d.barWidth, p.right + 1) << c.name << ": the last bar inside the plot";
        for (int i = 0; i < 13; ++i) {
            const double bin = LabelBin(i, c.scale);
            // The last volt label lies at 2.04 / 0.032 = 63.75 bins, past the last bar. Holding
            // the index to 62 keeps it within the records, and the remainder of 1.75 bar widths is
            // added from that bar's left edge.
            const int k = std::min(static_cast<int>(bin), 62);
            const double x = d.records[k].x + (bin - k) * d.barWidth;
            EXPECT_NEAR(d.xLabels[i].at.x, x, 1.0) << c.name << ": label " << d.xLabels[i].text;
            EXPECT_TRUE(d.xLabels[i].centred) << c.name;
            EXPECT_LE(d.xLabels[i].at.x, p.right) << c.name;
        }
    }
}

TEST(GraphHistogram, FitToDataSpansTheBinsHoldingSamples) {
    struct Case {
        const char* name;
        std::vector<int> filled;
        char unit;
        int scale;
        std::size_t bars;
        const char *firstLabel, *lastLabel;
    };
    // The bars run from the first filled bin to the last, with the empty ones between kept: 10 to
    // 14 is five bars. Labels name bin edges, so bin 10 starts at -40 + 10 x 2 = -20 and bin 14
    // ends at -10. In volts the edges are 10 x 0.032 and 15 x 0.032, written with three decimals
    // whatever yDecimals says.
    const Case cases[] = {
        {"three bins of five", {10, 12, 14}, 'C', 0, 5, "-20.0", "-10.0"},
        {"in Fahrenheit", {10, 12, 14}, 'F', 0, 5, "-4.0", "14.0"},
        {"in volts", {10, 12, 14}, 'C', 1, 5, "0.320", "0.480"},
        {"one bin", {30}, 'C', 0, 1, "20.0", "22.0"},
        {"the first and the last bin", {0, 62}, 'C', 0, 63, "-40.0", "80.0"},
        {"no samples: the whole axis", {}, 'C', 0, 63, "-40.0", "84.0"},
    };
    for (const Case& c : cases) {
        std::vector<double> counts(64, 0.0);
        for (int bin : c.filled) counts[bin] = 3;
        counts[63] = 9;  // read but never drawn, so never fitted
        Settings s;
        s.mode = GraphMode::Histogram;
        s.yDecimals = 1;
        s.unitChar = c.unit;
        s.histogramScale = c.scale;
        s.fitToData = true;
        const Drawing d = DrawAll(counts, s);
        const Rect& p = d.frame.plot;
        ASSERT_EQ(d.records.size(), c.bars) << c.name;
        if (!c.filled.empty()) {
            EXPECT_EQ(d.records.front().sample, c.filled.front()) << c.name;
            EXPECT_EQ(d.records.back().sample, c.filled.back()) << c.name;
        }
        EXPECT_EQ(d.records.front().x, p.left) << c.name;
        EXPECT_NEAR(d.records.back().x + d.barWidth, p.right, 1.0) << c.name;
        ASSERT_FALSE(d.xLabels.empty()) << c.name;
        EXPECT_LE(d.xLabels.size(), 13u) << c.name;
        EXPECT_EQ(d.xLabels.front().text, c.firstLabel) << c.name;
        EXPECT_EQ(d.xLabels.back().text, c.lastLabel) << c.name;
        EXPECT_EQ(d.xLabels.front().at.x, p.left) << c.name;
        for (std::size_t i = 0; i < d.xLabels.size(); ++i) {
            EXPECT_LE(d.xLabels[i].at.x, p.right) << c.name;
            if (i > 0) {
                EXPECT_GT(d.xLabels[i].at.x, d.xLabels[i - 1].at.x) << c.name;
            }
        }
    }
}

TEST(GraphCursor, SnapsToTheLastRecordAtOrLeftOfTheMouse) {
    // Two records share x 110, as points closer together than a pixel do; the later one, index 2,
    // must win.
    const auto records = RecordsAt({100, 110, 110, 120, 130});
    struct Case {
        int mouseX;
        std::optional<int> record;
    };
    const Case cases[] = {{99, std::nullopt}, {100, 0}, {109, 0}, {110, 2}, {125, 3}, {130, 4}, {500, 4}};
    for (const auto& c : cases) EXPECT_EQ(CursorRecord(records, c.mouseX), c.record) << c.mouseX;
    EXPECT_EQ(CursorRecord(RecordsAt({100}), 200), std::nullopt) << "a single record takes no cursor";
}

TEST(GraphSelection, DragEdgesPickRecords) {
    const auto records = RecordsAt({100, 110, 120, 130, 140});
    struct Case {
        const char* name;
        int startX, mouseX;
        std::pair<int, int> selection;
    };
    // Both edges snap to the record on their left, 111 to 110 and 129 to 120, and the pair comes
    // back in ascending order whichever way the drag went. The last interval is treated
    // differently for the two edges: 131 gives record 4 as the mouse but 3 as the start.
    const Case cases[] = {
        {"left to right", 111, 129, {1, 2}},
        {"left of the first point", 50, 125, {0, 2}},
        {"mouse in the last interval takes the last", 100, 131, {0, 4}},
        {"start in the last interval takes the one before", 131, 100, {0, 3}},
        {"from the right margin back to the middle", 600, 120, {2, 4}},
        {"first point only", 90, 100, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(DragSelection(records, c.startX, c.mouseX), c.selection) << c.name;
    EXPECT_EQ(DragSelection({}, 1, 2), std::nullopt);
}

TEST(GraphZoom, InNeedsASelectionAndOutStopsAtTheWholeRange) {
    ViewState view;
    view.viewEnd = 100;
    EXPECT_FALSE(ZoomIn(view, 100)) << "selection 0 to 0";
    EXPECT_TRUE(view.showAll);

    view.selectionStart = 10;
    view.selectionEnd = 20;
    ASSERT_TRUE(ZoomIn(view, 100));
    EXPECT_FALSE(view.showAll);
    EXPECT_DOUBLE_EQ(view.zoomStart, 10);
    // The selection includes its end but the zoom range excludes it, so samples 10 to 20 need an
    // end of 21.
    EXPECT_DOUBLE_EQ(view.zoomEnd, 21);
    view.selectionEnd = 99;
    ZoomIn(view, 100);
    EXPECT_DOUBLE_EQ(view.zoomEnd, 99) << "the end does not grow onto the number of points";

    ViewState whole;
    whole.viewEnd = 100;
    ZoomOut(whole, 100);
    EXPECT_DOUBLE_EQ(whole.zoomStart, 0);
    EXPECT_DOUBLE_EQ(whole.zoomEnd, 100);
    // Zooming out starts from the shown range, set by hand here in place of a Draw, and writes the
    // zoom range: 40 to 50 grows by 2 on each side. The whole range above has no room to grow and
    // stays at 0 to 100.
    ViewState part;
    part.viewStart = 40;
    part.viewEnd = 50;
    ZoomOut(part, 100);
    EXPECT_DOUBLE_EQ(part.zoomStart, 38);
    EXPECT_DOUBLE_EQ(part.zoomEnd, 52);
}

TEST(GraphZoom, ShownRangePlotsOnlyThatRangeEvenPastAShorterSeries) {
    std::vector<double> series(100);
    std::iota(series.begin(), series.end(), 0.0);
    ViewState view;
    // Without this Draw would ignore the zoom range and plot all 100 points. Limits and labels
    // then follow the shown samples 10 to 20, numbered from 1 as 11 to 21.
    view.showAll = false;
    view.zoomStart = 10;
    view.zoomEnd = 21;
    const Drawing d = Draw(series, {}, kFrame, kScreenDpi, view);
    ASSERT_EQ(d.records.size(), 11u);
    EXPECT_EQ(d.records.front().sample, 10);
    EXPECT_DOUBLE_EQ(d.limits.lower, 10);
    EXPECT_DOUBLE_EQ(d.limits.upper, 20);
    EXPECT_THAT(Texts(d.xLabels),
                ElementsAre("11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21"));
    EXPECT_DOUBLE_EQ(Highest(series, view), 20);

    view.zoomStart = 90;
    // The end is cut to the 100 points there are, which leaves samples 90 to 99.
    view.zoomEnd = 120;  // left by a page with a longer series
    EXPECT_EQ(Draw(series, {}, kFrame, kScreenDpi, view).records.size(), 10u);
}
