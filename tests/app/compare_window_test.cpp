// The comparison window opened from the Archive window over a real archive:
// its figures, alignment, unit, thresholds, cursor, zoom, files and keyboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/compare_dialog.h"
#include "app/comparison_figures_model.h"
#include "app/profile.h"
#include "archive_rig.h"
#include "mission/datalog_document.h"
#include "mission/datalog_stats.h"
#include "mission/mission_workbooks.h"
#include "report/printf.h"
#include "support/dialog_keys.h"
#include "support/run_command.h"
#include "support/workbook_reader.h"
#include "widgets/compare_chart_ctrl.h"

namespace kt43x {
namespace {

using comparison::Alignment;
using test::archived_missions;
using test::ArchiveRig;
using Column = CComparisonFiguresModel::Column;

// The Archive window lists C, A, D, B newest first; A's latest reading is the fifth stored.
std::vector<Mission> listedMissions() {
    // These missions are decoded from the fixture images and not read back from the archive, so
    // the expected values do not depend on the storing and loading that the window relies on.
    std::vector<Mission> missions;
    // The stored positions follow the order of the list: 2 is C, 4 is A's latest reading and 3 is
    // D. Row 0, 1 and 2 of the window must match these in turn.
    for (std::size_t stored : {2, 4, 3}) {
        const auto image = test::archived_mission_image(archived_missions()[stored]);
        // Decoding needs the recorder's model, which is detected from the analog page of the same
        // image.
        missions.push_back(datalog::decode_datalog(image, detect_model(memory_page(image, page::kAnalog))));
    }
    return missions;
}

// This makes the comparison the window should hold by calling compare directly with the same
// missions and choices. If compare refuses, the failure is recorded with its reason and an empty
// comparison is returned, so callers that index into its missions should first check that there
// are three.
comparison::Comparison expected(Alignment alignment, TemperatureUnit unit = TemperatureUnit::Fahrenheit,
                                std::optional<int> thresholdsOf = std::nullopt) {
    std::string why;
    auto c = comparison::compare(listedMissions(), alignment, unit, thresholdsOf, &why);
    EXPECT_TRUE(c) << why;
    return c.value_or(comparison::Comparison{});
}

// Selects the first three missions, presses Compare and runs check in the comparison window.
void inComparison(ArchiveRig& rig, const std::function<void(CCompareDlg&)>& check) {
    // The checks run inside the prompter's scripted answer, while the window exists, and the
    // window must not be used after check returns. An ASSERT that fails in check leaves only that
    // lambda, and one that fails here leaves only this helper, so code after the call still runs
    // in the test.
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    test::selectFirstRows(dialog, 3);
    ASSERT_TRUE(dialog.compareButton()->isEnabled());
    // Without this flag a window that never opened would let a test pass with none of its checks
    // made.
    bool ran = false;
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        ran = true;
        auto* window = dynamic_cast<CCompareDlg*>(&d);
        EXPECT_TRUE(window);
        if (window) {
            // The scripted answer gets the dialog without relying on it being on screen. Showing
            // it and waiting until it is exposed gives the chart a real size, which the mouse
            // positions and the layout checks depend on.
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            check(*window);
        }
        return QDialog::Rejected;
    }};
    dialog.compareButton()->click();
    // The window may open only after events have been processed, so the events are pumped until
    // the answer has run. Leaving earlier would destroy ran and the dialog while the lambda still
    // refers to them.
    ASSERT_TRUE(test::pump_until([&] { return ran; }));
    EXPECT_EQ(rig.prompter.dialogTitles.back(), "Mission Comparison");
}

// The text is what the table displays, since data() without an argument asks for the display role.
std::string cell(const CCompareDlg& window, int row, Column column) {
    return window.figures()->model()->index(row, column).data().toString().toStdString();
}

std::string fileText(const std::string& path) {
    // Binary mode keeps each carriage return, so the comparison with crlf() is made on the bytes
    // in the file on every platform.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its line end too, so a saved file that lacks the final one does not
    // match.
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Save (CSV) through the scripted file dialog; the file's bytes.
std::string savedCsv(ArchiveRig& rig, CCompareDlg& window, const std::string& name) {
    const std::string path = (rig.folder.path / name).string();
    // Both answers are needed before the click: one names the file, the other closes the "Saved."
    // message that follows. The file is read only after that message has been checked.
    rig.prompter.fileAnswers = {QString::fromStdString(path)};
    rig.prompter.messageAnswers = {QMessageBox::Ok};
    window.saveButton()->click();
    EXPECT_EQ(rig.prompter.messages.back().text.toStdString(), path + " Saved.");
    return fileText(path);
}

TEST(CompareWindow, ThreeMissionsShowTheirFiguresInEitherAlignmentAndUnit) {
    ArchiveRig rig;
    inComparison(rig, [&](CCompareDlg& window) {
        // Each case changes just one choice from the case before: first the alignment, then the
        // unit, then the alignment back. The window is never reopened, so a figure or title that
        // is not refreshed after a change shows up in the next case.
        const struct {
            const char* name;
            Alignment alignment;
            TemperatureUnit unit;
            const char* xTitle;
            const char* csvFirst;
        } cases[] = {
            {"by clock, F", Alignment::Clock, TemperatureUnit::Fahrenheit, "Date and time (recorder's clock)",
             "Time,"},
            {"since start, F", Alignment::Elapsed, TemperatureUnit::Fahrenheit, "Hours from start",
             "Minutes,"},
            {"since start, C", Alignment::Elapsed, TemperatureUnit::Celsius, "Hours from start", "Minutes,"},
            {"by clock, C", Alignment::Clock, TemperatureUnit::Celsius, "Date and time (recorder's clock)",
             "Time,"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            (c.alignment == Alignment::Clock ? window.byClock() : window.byElapsed())->setChecked(true);
            (c.unit == TemperatureUnit::Celsius ? window.celsius() : window.fahrenheit())->setChecked(true);
            // The expected figures are computed anew for each case, because the unit changes the
            // temperatures and the alignment changes the axis and the CSV.
            const auto want = expected(c.alignment, c.unit);
            const auto figures = comparison::figures(want);
            ASSERT_EQ(window.figures()->model()->rowCount(), 3);
            // Each temperature cell carries its unit after one decimal, so a value of 21.04 in
            // Celsius has to read "21.0 C".
            const std::string letter = c.unit == TemperatureUnit::Celsius ? " C" : " F";
            for (int row = 0; row < 3; ++row) {
                const auto& f = figures[static_cast<std::size_t>(row)];
                const Mission& m = want.missions[static_cast<std::size_t>(row)].mission;
                EXPECT_EQ(cell(window, row, Column::Label),
                          want.missions[static_cast<std::size_t>(row)].label);
                EXPECT_EQ(cell(window, row, Column::Samples), std::to_string(f.count));
                EXPECT_EQ(cell(window, row, Column::Minimum), report::Printf("%.1f", f.minimum) + letter);
                EXPECT_EQ(cell(window, row, Column::Maximum), report::Printf("%.1f", f.maximum) + letter);
                EXPECT_EQ(cell(window, row, Column::Mean), report::Printf("%.1f", f.mean) + letter);
                EXPECT_EQ(cell(window, row, Column::StandardDeviation),
                          report::Printf("%.1f", f.standardDeviation) + letter);
                // These three figures are optional and are dereferenced below, so a fixture
                // without them has to stop the checks here.
                ASSERT_TRUE(f.meanKinetic && f.minutesAbove && f.minutesBelow);
                EXPECT_EQ(cell(window, row, Column::MeanKinetic),
                          report::Printf("%.1f", *f.meanKinetic) + letter);
                // The figure holds the position of a sample, and sample_time turns it into a time
                // by that mission's own clock. The cell is therefore the same in either alignment.
                EXPECT_EQ(cell(window, row, Column::First),
                          datalog::minute_stamp_text(datalog::sample_time(m, f.first)));
                EXPECT_EQ(cell(window, row, Column::MaximumAt),
                          datalog::minute_stamp_text(datalog::sample_time(m, f.maximumAt)));
                EXPECT_EQ(cell(window, row, Column::Above), datalog::duration_text(*f.minutesAbove));
                EXPECT_EQ(cell(window, row, Column::Below), datalog::duration_text(*f.minutesBelow));
            }
            EXPECT_EQ(window.chart()->chart().xTitle, c.xTitle);
            // The name is the same in each case, so each save has to replace the file of the case
            // before, whose text differs.
            const std::string csv = savedCsv(rig, window, "comparison.csv");
            EXPECT_EQ(csv, crlf(comparison::csv_lines(want)));
            // Searching backwards from position 0 can match only at the very start, so the result
            // 0 means that the text begins with the expected column name.
            EXPECT_EQ(csv.rfind(c.csvFirst, 0), 0u) << csv.substr(0, 40);
            // An ".xlsx" name saves the comparison's workbook, as a spreadsheet reader reads it.
            const std::string book = (rig.folder.path / "comparison.xlsx").string();
            rig.prompter.fileAnswers = {QString::fromStdString(book)};
            rig.prompter.messageAnswers = {QMessageBox::Ok};
            window.saveButton()->click();
            EXPECT_EQ(rig.prompter.messages.back().text.toStdString(), book + " Saved.");
            const auto& filters = rig.prompter.fileRequests.back().filters;
            EXPECT_TRUE(std::any_of(filters.begin(), filters.end(), [](const ui::FileFilter& f) {
                return f.label == "Excel workbook *.xlsx" && f.pattern == "*.xlsx";
            }));
            const std::string made = (rig.folder.path / "expected.xlsx").string();
            // The expected workbook is written to a file as well and both are read back, so they
            // are compared by what a reader finds in them and not byte by byte.
            ASSERT_TRUE(report::WriteWorkbookFile(made, comparison_workbook(want)));
            const auto saved = test::read_workbook(book);
            ASSERT_TRUE(saved.is_object());
            EXPECT_EQ(test::workbook_sheet(saved, "Summary")["rows"].size(), 4u) << "a header and 3 missions";
            // An empty difference means that the two workbooks match; otherwise the text tells
            // where they part.
            EXPECT_EQ(test::workbook_difference(saved, test::read_workbook(made)), "");
        }
        // C's high alarm; D stayed within its thresholds.
        EXPECT_EQ(cell(window, 0, Column::Alarms), "Set / Clear");
        // Row 2 is D, the last of the three selected missions, as in listedMissions.
        EXPECT_EQ(cell(window, 2, Column::Alarms), "Clear / Clear");

        // The list starts with "No thresholds", so entry 2 is mission 1 counted from zero, and
        // entry 0 takes the choice back. The chart must follow both ways, with two thresholds and
        // then none.
        window.thresholds()->setCurrentIndex(2);
        EXPECT_EQ(window.comparison().thresholdsOf, 1);
        EXPECT_EQ(window.chart()->chart().thresholds.size(), 2u);
        window.thresholds()->setCurrentIndex(0);
        EXPECT_FALSE(window.comparison().thresholdsOf);
        EXPECT_TRUE(window.chart()->chart().thresholds.empty());
        EXPECT_TRUE(window.celsius()->isEnabled()) << "temperatures have a unit to choose";
    });
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(CompareWindow, TheCursorReadsEachMissionsValueOrNoSample) {
    ArchiveRig rig;
    inComparison(rig, [&](CCompareDlg& window) {
        window.byElapsed()->setChecked(true);
        const auto want = expected(Alignment::Elapsed);
        CCompareChartCtrl* chart = window.chart();
        // Past the shortest mission's end only the longer ones have samples.
        const double shortest = want.series[0].minutes.back();
        // Two sample intervals past C's last reading is clearly beyond its end, not merely between
        // two samples.
        const double at = shortest + 2 * want.series[0].sampleRate;
        const auto values = comparison::values_at(want, at);
        // These checks are on the fixture: if C still had a value here, or one of the others had
        // none, the text built below would not describe the case meant.
        ASSERT_FALSE(values[0]);
        ASSERT_TRUE(values[1] && values[2]);
        chart->SetCursor(at);
        // The text is put together in mission order, with "no sample" standing in place of a
        // temperature for the mission that has ended. Rounding and unit are those of the table,
        // one decimal and F.
        const std::string text = "At " + datalog::duration_text(static_cast<long>(at)) +
                                 " from start: " + want.missions[0].label + " no sample; " +
                                 want.missions[1].label + " " + report::Printf("%.1f F", *values[1]) + "; " +
                                 want.missions[2].label + " " + report::Printf("%.1f F", *values[2]);
        EXPECT_EQ(window.readout()->text().toStdString(), text);
        const std::string description = chart->accessibleDescription().toStdString();
        for (const auto& m : want.missions)
            EXPECT_NE(description.find(m.label), std::string::npos) << m.label;
        // The chart's accessible description has to hold the whole readout, so that a screen
        // reader gives the same values as the label below the chart.
        EXPECT_NE(description.find(text), std::string::npos) << description;

        // At the start every mission has its first sample.
        test::pressKey(chart, Qt::Key_Home);
        // The cursor is optional, and an empty one does not equal 0.0, so this also fails if the
        // Home key set no cursor.
        ASSERT_EQ(chart->cursor(), 0.0);
        const std::string start = window.readout()->text().toStdString();
        EXPECT_EQ(start.find("no sample"), std::string::npos) << start;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NE(
                start.find(want.missions[i].label + " " + report::Printf("%.1f F", want.series[i].values[0])),
                std::string::npos)
                << start;
        // An arrow key moves by the shortest sample interval among the missions, so no sample of
        // the most closely sampled one is stepped over. From 0, Right must give exactly that
        // interval and Left must lead back to 0.
        int step = want.series[0].sampleRate;
        for (const auto& s : want.series) step = std::min(step, s.sampleRate);
        test::pressKey(chart, Qt::Key_Right);
        EXPECT_EQ(chart->cursor(), double(step));
        test::pressKey(chart, Qt::Key_Left);
        EXPECT_EQ(chart->cursor(), 0.0);

        // A click sets the cursor at the time under it, by clock too.
        window.byClock()->setChecked(true);
        EXPECT_FALSE(chart->cursor()) << "a new axis starts without a cursor";
        // The layout is taken after the switch to the clock axis, because the same pixel stands
        // for another time on each axis.
        const auto& laidOut = chart->chart();
        const int x = (laidOut.plot.left + laidOut.plot.right) / 2;
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(x, (laidOut.plot.top + laidOut.plot.bottom) / 2));
        ASSERT_TRUE(chart->cursor());
        // The cursor goes to a whole minute, so the time under the pixel is rounded before the two
        // are compared.
        EXPECT_DOUBLE_EQ(*chart->cursor(), std::round(*compare_chart::MinutesAt(laidOut, x)));
        const auto clock = comparison::clock_time(static_cast<std::int64_t>(*chart->cursor()));
        EXPECT_EQ(
            window.readout()->text().toStdString().rfind("At " + datalog::minute_stamp_text(clock) + ": ", 0),
            0u)
            << window.readout()->text().toStdString();
    });
}

TEST(CompareWindow, DragZoomsAndTheButtonsZoomOutAndFit) {
    ArchiveRig rig;
    inComparison(rig, [&](CCompareDlg& window) {
        CCompareChartCtrl* chart = window.chart();
        const compare_chart::Span whole = compare_chart::WholeSpan(window.comparison());
        ASSERT_EQ(chart->span(), whole);
        // This has to be a copy: the drag lays the chart out anew, and SpanBetween needs the
        // layout in which the two pixels were pressed and released.
        const auto before = chart->chart();
        const int y = (before.plot.top + before.plot.bottom) / 2;
        // The drag covers 200 pixels, from 100 to 300 right of the plot's left edge, with one move
        // halfway at 200 so that it arrives as a real drag and not as a jump.
        const int from = before.plot.left + 100, to = before.plot.left + 300;
        QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(chart, QPoint(to - 100, y));
        QTest::mouseMove(chart, QPoint(to, y));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(to, y));
        const auto dragged = compare_chart::SpanBetween(before, from, to);
        ASSERT_TRUE(dragged);
        EXPECT_EQ(chart->span(), *dragged);
        // The span asked for and the x range actually laid out are checked apart, since the first
        // could change without the chart being drawn anew.
        EXPECT_EQ(chart->chart().x, *dragged);

        window.zoomInButton()->click();
        EXPECT_EQ(chart->span(), compare_chart::ZoomedIn(*dragged));
        window.zoomOutButton()->click();
        EXPECT_EQ(chart->span(), compare_chart::ZoomedOut(compare_chart::ZoomedIn(*dragged), whole));
        // The unit keeps the span; Fit shows the whole again.
        window.celsius()->setChecked(true);
        // A change of unit leaves the time axis as it was, so the span must be the one from
        // before. Fit is then tested from a span that was reached by zooming.
        EXPECT_EQ(chart->span(), compare_chart::ZoomedOut(compare_chart::ZoomedIn(*dragged), whole));
        window.fitButton()->click();
        EXPECT_EQ(chart->span(), whole);
    });
}

TEST(CompareWindow, PrintAndSaveAsPdfNameEveryMission) {
    ArchiveRig rig;
    inComparison(rig, [&](CCompareDlg& window) {
        const auto want = expected(Alignment::Clock);
        // Both ways end in a PDF file that can be read back. Printing is answered with a file in
        // place of a printer and brings no "Saved." message, so only the other branch scripts an
        // answer to one.
        for (const bool print : {false, true}) {
            SCOPED_TRACE(print ? "Print" : "Save as PDF");
            // Each way has its own file name; with a shared one, the file saved first could stand
            // in for a print that wrote nothing.
            const std::string pdf = (rig.folder.path / (print ? "printed.pdf" : "saved.pdf")).string();
            if (print) {
                rig.prompter.printerAnswers = {QString::fromStdString(pdf)};
                window.printButton()->click();
            } else {
                rig.prompter.fileAnswers = {QString::fromStdString(pdf)};
                rig.prompter.messageAnswers = {QMessageBox::Ok};
                window.pdfButton()->click();
                EXPECT_EQ(rig.prompter.messages.back().text.toStdString(), pdf + " Saved.");
            }
            // The "-" sends the extracted text to standard output, where it is caught without
            // another file.
            const std::string text = test::run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
            EXPECT_NE(text.find("Mission Comparison"), std::string::npos);
            for (const auto& m : want.missions) EXPECT_NE(text.find(m.label), std::string::npos) << m.label;
        }
    });
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(CompareWindow, CompareNeedsTwoToTwelveMissionsAndOpenTakesTheCurrentOne) {
    ArchiveRig rig(false);
    std::vector<test::ArchivedMission> thirteen;
    // The day is written as binary-coded decimal, one digit in each half of the byte: day 13 gives
    // 1 * 16 + 3 = 0x13. The first byte runs from 0x21 to 0x2D, so no two of the thirteen missions
    // are alike.
    for (int day = 1; day <= 13; ++day)
        thirteen.push_back({static_cast<std::uint8_t>(0x20 + day),
                            static_cast<std::uint8_t>(day / 10 * 16 + day % 10), 20, 12.0, 22.0, "Shelf"});
    std::string why;
    const auto stored = test::fill_archive(rig.file, thirteen, &why);
    ASSERT_TRUE(stored) << why;
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    // The row counts lie on both sides of each limit: 1 and 2 at the lower end, 12 and 13 at the
    // upper. Open must stay enabled in each case, as it depends on the current row and not on the
    // number selected.
    for (const auto& [rows, enabled] : {std::pair{1, false}, {2, true}, {12, true}, {13, false}}) {
        test::selectFirstRows(dialog, rows);
        ASSERT_TRUE(test::settle(dialog));
        EXPECT_EQ(dialog.compareButton()->isEnabled(), enabled) << rows << " missions";
        EXPECT_TRUE(dialog.openButton()->isEnabled());
    }
    // With several selected, Open opens the current row's reading.
    dialog.missions()->selectionModel()->setCurrentIndex(dialog.missions()->model()->index(4, 0),
                                                         QItemSelectionModel::NoUpdate);
    // NoUpdate moves only the current row, so the thirteen rows selected in the last pass are
    // still selected when Open is pressed.
    ASSERT_TRUE(test::settle(dialog));
    dialog.openButton()->click();
    ASSERT_TRUE(test::settle(dialog));
    // Rows 0 to 4 hold the days 13, 12, 11, 10 and 9, and day 9 is at position 8 of the list,
    // which counts from zero.
    ASSERT_TRUE(dialog.opened());
    // Newest start first: the fifth row started on the 9th.
    EXPECT_EQ(dialog.opened()->image, test::archived_mission_image(thirteen[8]));
}

TEST(CompareWindow, TheKeyboardReachesEveryControlAndEachIsNamed) {
    ArchiveRig rig;
    inComparison(rig, [&](CCompareDlg& window) {
        // Keyboard focus is given only in the active window, so without this wait focusWidget()
        // could return nothing.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        std::vector<QWidget*> stops;
        window.byClock()->setFocus();
        // Tab is followed until it comes back to the first control. The bound of 30 ends the loop
        // if the focus never returns there, and the search below then tells which controls were
        // missed.
        for (int i = 0; i < 30; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (!stops.empty() && focus == stops.front()) break;
            stops.push_back(focus);
            test::pressKey(focus, Qt::Key_Tab);
        }
        // Each pair of radio buttons appears with one button only, because Tab stops at the
        // checked one and the arrow keys move within the group. The order of the stops is not
        // checked, only that each control is among them.
        const std::initializer_list<QWidget*> controls = {
            window.byClock(),        window.fahrenheit(),    window.thresholds(), window.chart(),
            window.zoomInButton(),   window.zoomOutButton(), window.fitButton(),  window.figures(),
            window.addFilesButton(), window.printButton(),   window.pdfButton(),  window.saveButton()};
        for (QWidget* w : controls) {
            EXPECT_NE(std::find(stops.begin(), stops.end(), w), stops.end())
                << w->accessibleName().toStdString();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_TRUE(a);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
        }
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window.chart());
        EXPECT_EQ(chart->role(), QAccessible::Chart);
        EXPECT_EQ(chart->text(QAccessible::Name), "Comparison graph");
        const std::string description = chart->text(QAccessible::Description).toStdString();
        for (const auto& m : window.comparison().missions)
            EXPECT_NE(description.find(m.label), std::string::npos) << description;
        // The arrow keys switch the alignment from the radio button Tab reached.
        test::pressKey(window.byClock(), Qt::Key_Right);
        // The arrow key must do more than move the focus: the other button becomes checked and the
        // comparison itself is made again by elapsed time.
        EXPECT_TRUE(window.byElapsed()->isChecked());
        EXPECT_EQ(window.comparison().alignment, Alignment::Elapsed);
    });
}

}  // namespace
}  // namespace kt43x
