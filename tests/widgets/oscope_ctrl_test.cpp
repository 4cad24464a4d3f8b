/*
 * Drives a graph widget with Qt mouse and key events and checks its state, its signals and the
 * pixels of its drawing surface. Appended points are samples; drawing turns the samples in view
 * into records with a position, so the tests redraw or zoom before they read records. The cursor
 * holds both a record number, which changes with the zoom, and a sample number, which does not.
 * The cursor line and the selection outline must come off the surface without a full draw, which
 * the tests check against copies taken earlier.
 */
#include "widgets/oscope_ctrl.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>

#include "widgets/accessible_roles.h"

namespace {

// Gives each test a shown graph of known size and colours with 100 samples between 15 and 25,
// already drawn, so that records and positions exist when the test body starts.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.resize(640, 400);
        graph.SetBackgroundColor(Qt::black);
        graph.SetGridColor(QColor(192, 192, 255));
        graph.SetPlotColor(Qt::white);
        graph.SetRange(-10, 10, 1);
        graph.show();
        for (int i = 0; i < 100; ++i) graph.AppendPoint(20 + 5 * std::sin(i / 10.0));
        graph.Redraw();
    }

    // Where record i lies, in widget coordinates, halfway down the plot.
    QPoint At(int record, int dx = 0) const {
        // Record positions count from the contents rectangle, as the surface does, while mouse
        // events count from the widget, so its top left corner is added here; tests that turn a
        // mouse position into a surface pixel subtract it again. at() throws on a record that does
        // not exist.
        const auto& r = graph.records().at(static_cast<std::size_t>(record));
        return QPoint(r.x + dx, r.y) + graph.contentsRect().topLeft();
    }
    // Drops the alpha byte, so that colours compare as plain 0xRRGGBB values.
    QRgb Pixel(const QImage& image, int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    int MidY() const { return (graph.records().front().y + graph.records().back().y) / 2; }

    COScopeCtrl graph;
};

TEST_F(GraphTest, CursorSnapsToTheRecordUnderTheMouseAndTellsTheParentOnce) {
    QSignalSpy moved(&graph, &COScopeCtrl::cursorMoved);
    QTest::mouseMove(&graph, At(0, -3));
    EXPECT_FALSE(graph.cursorPoint().valid) << "left of the first point nothing happens";

    QTest::mouseMove(&graph, At(10));
    // The move left of the first point sent no signal, so this is the first one.
    ASSERT_EQ(moved.count(), 1);
    EXPECT_TRUE(graph.cursorPoint().valid);
    EXPECT_EQ(graph.cursorPoint().record, 10);
    EXPECT_EQ(graph.cursorPoint().sample, 10);
    EXPECT_DOUBLE_EQ(graph.cursorPoint().value, graph.series()[10]);
    QTest::mouseMove(&graph, At(10, 1));
    EXPECT_EQ(moved.count(), 1) << "the same record again is no news";
    // The cursor belongs to the last record at or left of the mouse, not to the nearest: one pixel
    // before record 11 still means 10.
    QTest::mouseMove(&graph, At(11, -1));
    EXPECT_EQ(graph.cursorPoint().record, 10) << "short of the next point the cursor stays";
    QTest::mouseMove(&graph, QPoint(graph.width() - 4, 50));
    EXPECT_EQ(graph.cursorPoint().record, 99) << "right of the last point the last one";
    // Spoken sample numbers start at 1, so record 99 is called sample 100.
    EXPECT_TRUE(graph.accessibleDescription().contains("cursor at sample 100"));
}

TEST_F(GraphTest, TheCursorLineIsXoredSoMovingItRestoresThePlot) {
    // A copy of its own is needed, since the graph goes on drawing on the surface.
    const QImage clean = graph.surface().copy();
    const int x10 = graph.records()[10].x;
    const int x20 = graph.records()[20].x;
    const int y = MidY();

    QTest::mouseMove(&graph, At(10));
    // The line flips the red and green bits: black becomes yellow 0xFFFF00, white becomes blue
    // 0x0000FF. The same XOR a second time restores the old pixel, so each line must be drawn and
    // erased exactly once.
    EXPECT_EQ(Pixel(graph.surface(), x10, y), Pixel(clean, x10, y) ^ 0xFFFF00u);
    QTest::mouseMove(&graph, At(20));
    EXPECT_EQ(Pixel(graph.surface(), x10, y), Pixel(clean, x10, y)) << "the old line is erased";
    EXPECT_NE(Pixel(graph.surface(), x20, y), Pixel(clean, x20, y));
    QTest::mouseMove(&graph, At(10));
    QTest::mouseMove(&graph, At(20));
    QTest::mouseMove(&graph, At(10));
    // A full draw wipes the line along with the plot. It has to be put back once, or the XOR meant
    // to erase it on the next move would draw a stray line instead.
    graph.Redraw();
    EXPECT_TRUE(graph.cursorPoint().valid) << "the cursor point stays";
    EXPECT_EQ(Pixel(graph.surface(), x10, y), Pixel(clean, x10, y) ^ 0xFFFF00u)
        << "a full draw puts the cursor line back on its record";
    QTest::mouseMove(&graph, At(20));
    // Going left of the first point on the way must not upset the pairing of drawing and erasing.
    QTest::mouseMove(&graph, At(0, -3));
    QTest::mouseMove(&graph, At(10));
    QTest::mouseMove(&graph, At(20));
    EXPECT_EQ(Pixel(graph.surface(), x10, y), Pixel(clean, x10, y)) << "and erases it when it moves on";
}

TEST_F(GraphTest, TheCursorStaysOnItsSampleThroughNewDataAndZoom) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<int> record;  // where the cursor on sample 10 ends up; nothing when it is gone
    };
    // Sample i gets the value base + i, so a changed base shows whether the cursor's value was
    // read again.
    const auto series = [&](int count, double base) {
        graph.ClearPoints();
        for (int i = 0; i < count; ++i) graph.AppendPoint(base + i);
    };
    const auto zoom = [&](int start, int end) { graph.SelectRecords(start, end); };
    const Case cases[] = {
        {"new values, as after a unit switch",
         [&] {
             series(100, 50);
             graph.Redraw();
         },
         10},
        {"a zoom that keeps the sample",
         [&] {
             // The view now starts at sample 5, so sample 10 becomes record 10 - 5 = 5.
             zoom(5, 24);
             graph.ZoomIn();
         },
         5},
        {"a zoom that leaves it out",
         [&] {
             zoom(20, 30);
             graph.ZoomIn();
         },
         std::nullopt},
        {"a series too short for it",
         [&] {
             // Samples 0 to 4 only, so there is no sample 10 for the cursor to stay on.
             series(5, 50);
             graph.Redraw();
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        series(100, 0);
        // Undoes the zoom of the case before and draws the new series, so that At finds records 10
        // and 20 where they now lie.
        graph.ShowAll();
        QTest::mouseMove(&graph, At(20));  // a move to where the mouse already is sends nothing
        QTest::mouseMove(&graph, At(10));
        ASSERT_EQ(graph.cursorPoint().sample, 10) << c.name;
        c.change();
        EXPECT_EQ(graph.cursorPoint().valid, c.record.has_value()) << c.name;
        const std::string description = graph.accessibleDescription().toStdString();
        if (!c.record) {
            EXPECT_EQ(description.find("cursor"), std::string::npos) << c.name << ": " << description;
            // Without a cursor there is no record to look up, and c.record must not be
            // dereferenced.
            continue;
        }
        EXPECT_EQ(graph.cursorPoint().record, *c.record) << c.name;
        EXPECT_EQ(graph.cursorPoint().sample, 10) << c.name;
        EXPECT_DOUBLE_EQ(graph.cursorPoint().value, graph.series()[10]) << c.name;
        // Sample 10 is spoken as 11, its value with one decimal: with base 50 the text is "cursor
        // at sample 11: 60.0".
        const std::string said = "cursor at sample 11: " + oscope::FormatFixed(graph.series()[10], 1);
        EXPECT_NE(description.find(said), std::string::npos) << c.name << ": " << description;
        const auto& r = graph.records()[static_cast<std::size_t>(*c.record)];
        // Near the plot top the series never passes: background under the XOR-ed line.
        EXPECT_EQ(Pixel(graph.surface(), r.x, 14), 0xFFFF00u) << c.name << ": the line marks the sample";
    }
}

TEST_F(GraphTest, DragSelectsRecordsAndLeavesItsOutlineUntilTheNextDraw) {
    QSignalSpy selected(&graph, &COScopeCtrl::selectionChanged);
    QTest::mousePress(&graph, Qt::LeftButton, {}, At(20));
    QTest::mouseMove(&graph, At(30));
    QTest::mouseMove(&graph, At(40));
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, At(40));
    // One signal for each of the two moves; the press and the release add none.
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(graph.view().selectionStart, 20);
    EXPECT_EQ(graph.view().selectionEnd, 40);
    // The outline's corner is where the mouse was released, here turned back into surface
    // coordinates. Its colour 0xC0C0FF is the grid colour (192, 192, 255) from the fixture.
    const QPoint corner = At(40) - graph.contentsRect().topLeft();
    EXPECT_EQ(Pixel(graph.surface(), corner.x(), corner.y()), 0xC0C0FFu) << "the outline stays";

    const QImage withOutline = graph.surface().copy();
    QTest::mouseMove(&graph, At(50));
    EXPECT_EQ(selected.count(), 2) << "moving without the button only moves the cursor";

    ASSERT_TRUE(graph.ZoomIn());
    // The view's end lies one past the last selected record, so both ends of the selection stay
    // visible: 41 - 20 = 21 records.
    EXPECT_DOUBLE_EQ(graph.view().viewStart, 20);
    EXPECT_DOUBLE_EQ(graph.view().viewEnd, 41);
    EXPECT_EQ(graph.records().size(), 21u);
    EXPECT_EQ(graph.records().front().sample, 20);
    EXPECT_NE(graph.surface(), withOutline);
    graph.ShowAll();
    EXPECT_EQ(graph.records().size(), 100u);
}

TEST_F(GraphTest, TheRubberBandIsErasedAsItFollowsTheMouse) {
    QTest::mousePress(&graph, Qt::LeftButton, {}, At(20));
    // Taken after the press, so that whatever the press itself draws is in both images.
    const QImage clean = graph.surface().copy();
    QTest::mouseMove(&graph, At(60) + QPoint(0, 40));
    QTest::mouseMove(&graph, At(30) + QPoint(0, 20));
    // The second position pulls the outline back to record 30, so the first corner at record 60
    // lies outside it and must look as it did before the drag.
    const QPoint farCorner = At(60) + QPoint(0, 40) - graph.contentsRect().topLeft();
    EXPECT_EQ(Pixel(graph.surface(), farCorner.x(), farCorner.y()),
              Pixel(clean, farCorner.x(), farCorner.y()));
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, At(30));
}

TEST_F(GraphTest, KeysMoveTheCursorAndShiftSelects) {
    graph.setFocus();
    QSignalSpy moved(&graph, &COScopeCtrl::cursorMoved);
    // With no cursor yet, the first key press places it on record 0 instead of moving it on to 1.
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_EQ(graph.cursorPoint().record, 0);
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_EQ(graph.cursorPoint().record, 1);
    QTest::keyClick(&graph, Qt::Key_End);
    EXPECT_EQ(graph.cursorPoint().record, 99);
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_EQ(graph.cursorPoint().record, 99);
    // Records 0, 1 and 99 make three signals; the last Right had nowhere to go and sent none.
    EXPECT_EQ(moved.count(), 3);

    QTest::keyClick(&graph, Qt::Key_Home);
    // The selection starts where the cursor stood when Shift came in, and both ends count: 0 to 5
    // are the 6 records seen after the zoom.
    for (int i = 0; i < 5; ++i) QTest::keyClick(&graph, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(graph.view().selectionStart, 0);
    EXPECT_EQ(graph.view().selectionEnd, 5);
    ASSERT_TRUE(graph.ZoomIn());
    EXPECT_EQ(graph.records().size(), 6u);
}

TEST(GraphViews, EachGraphKeepsItsOwnRangeAndSelection) {
    COScopeCtrl first, second;
    for (COScopeCtrl* graph : {&first, &second}) {
        graph->resize(400, 300);
        for (int i = 0; i < 50; ++i) graph->AppendPoint(i);
        graph->Redraw();
    }
    second.SelectRecords(5, 14);
    ASSERT_TRUE(second.ZoomIn());
    // Draws the second graph again before reading it, so a view shared with the first graph would
    // show up here.
    const auto secondRange = [&] {
        second.Redraw();
        return std::pair(second.records().front().sample, second.records().back().sample);
    };
    ASSERT_EQ(secondRange(), std::pair(5, 14));

    struct Step {
        const char* name;
        std::function<void()> change;
        std::size_t firstShows;  // records of the first graph after it
    };
    // The steps build on each other. Selecting 20 to 29 leaves all 50 records in view, zooming in
    // shows 29 - 20 + 1 = 10, zooming out widens that to 14, and the last two steps show the whole
    // series.
    const Step steps[] = {
        {"a drag's selection",
         [&] {
             first.SelectRecords(20, 29);
             EXPECT_EQ(second.view().selectionStart, 5);
         },
         50},
        {"zoom in", [&] { ASSERT_TRUE(first.ZoomIn()); }, 10},
        {"zoom out", [&] { first.ZoomOut(); }, 14},
        {"show all", [&] { first.ShowAll(); }, 50},
        {"fit to thresholds", [&] { first.FitToThresholds(); }, 50},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(first.records().size(), s.firstShows) << s.name;
        EXPECT_EQ(secondRange(), std::pair(5, 14)) << s.name << ": the other graph keeps its zoom";
        EXPECT_FALSE(second.view().showAll) << s.name;
        // Values equal sample numbers here, so the highest value in the view of 5 to 14 is 14.
        EXPECT_DOUBLE_EQ(second.GetHighest(), 14) << s.name;
        EXPECT_EQ(second.plot().view.viewStart, 5) << s.name << ": and prints it";
    }
    EXPECT_TRUE(second.accessibleDescription().startsWith("Samples 6 to 15 of 50 shown"))
        << second.accessibleDescription().toStdString();
}

TEST(GraphAccessibility, AssistiveTechnologyHearsAChartAndWhatItShows) {
    ui::InstallAccessibleRoles();  // before the graph exists, as the program does
    COScopeCtrl graph;
    graph.resize(400, 300);
    // The last sample is 49 * 0.5 = 24.5, which the description gives as 24.500 because this graph
    // has not been given a range with fewer decimals.
    for (int i = 0; i < 50; ++i) graph.AppendPoint(i * 0.5);
    graph.Redraw();
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&graph);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), "Graph");
    EXPECT_EQ(chart->text(QAccessible::Description),
              "Samples 1 to 50 of 50 shown, lowest 0.000, highest 24.500");
    graph.setFocus();
    QTest::keyClick(&graph, Qt::Key_End);
    EXPECT_TRUE(chart->text(QAccessible::Description).endsWith("; cursor at sample 50: 24.500"));
}

TEST_F(GraphTest, HistogramDrawsBarsOnlyForCountsAboveZero) {
    // Counts the pixels in the plot colour. The bounds leave out the top 12 and bottom 46 rows,
    // the last 11 columns and what lies left of the first record, so white outside the plot does
    // not count. It needs a drawn graph, since it reads the first record's x.
    const auto whitePixelsInPlot = [&] {
        const QImage& s = graph.surface();
        int count = 0;
        for (int y = 12; y < s.height() - 46; ++y)
            for (int x = graph.records().front().x; x < s.width() - 11; ++x)
                count += Pixel(s, x, y) == 0xFFFFFFu;
        return count;
    };
    graph.SetGraphMode(oscope::GraphMode::Histogram);
    graph.ClearPoints();
    for (int i = 0; i < 64; ++i) graph.AppendPoint(0);
    graph.Redraw();
    // With nothing but zero counts the limits still span 0 to 1, so the scale keeps a height.
    EXPECT_DOUBLE_EQ(graph.limits().lower, 0);
    EXPECT_DOUBLE_EQ(graph.limits().upper, 1);
    EXPECT_EQ(whitePixelsInPlot(), 0);

    graph.ClearPoints();
    for (int i = 0; i < 64; ++i) graph.AppendPoint(i == 30 ? 12 : 0);
    graph.Redraw();
    EXPECT_GT(whitePixelsInPlot(), 0);
    // One pixel right of the record's x still belongs to bar 30, the only one with a count.
    QTest::mouseMove(&graph, At(30, 1));
    EXPECT_EQ(graph.cursorPoint().sample, 30);
    EXPECT_DOUBLE_EQ(graph.cursorPoint().value, 12);
    QTest::mousePress(&graph, Qt::LeftButton, {}, At(10));
    QTest::mouseMove(&graph, At(40));
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, At(40));
    EXPECT_EQ(graph.view().selectionEnd, 0) << "histograms are not dragged";
}

}  // namespace
