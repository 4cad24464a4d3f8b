// The Archive window over a real SQLite archive: the listing, its sorting,
// filters and search, an archive that cannot be opened, and Open, which makes
// an archived reading the window's source as an image file is.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>

#include "app/archive_dialog.h"
#include "app/archive_listing.h"
#include "app/archive_table_models.h"
#include "app/main_window_ids.h"
#include "app/profile.h"
#include "archive_rig.h"
#include "pages/common/page_ids.h"
#include "pages/mission/mission_control.h"
#include "support/dialog_keys.h"
#include "support/silent_pg_server.h"
#include "support/unusable_archives.h"
#include "widgets/icon_button.h"

namespace kt43x {
namespace {

using archive_listing::Column;
using test::archived_missions;
using test::ArchiveRig;
using test::ShellRig;

// The serial numbers of the fixture missions, by their last byte.
std::string serial(std::uint8_t last) {
    // Two hex digits and the terminating zero. 0x0F is padded to "0F", which makes the whole
    // serial 01020A0B0C0D0E0F, 16 digits.
    char text[3];
    std::snprintf(text, sizeof text, "%02X", last);
    return std::string("01020A0B0C0D0E") + text;
}
// The letters follow the serials, not the starts. From oldest to newest start the missions are B,
// D, A, C, so the first listing reads C, A, D, B.
const std::string kA = serial(0x0F), kB = serial(0x10), kC = serial(0x11), kD = serial(0x12);

// A cell as assistive technology reads it.
std::string cellText(QTableView* view, int row, Column column) {
    // A missing interface or cell gives a marker text instead of a null pointer, so a failed
    // comparison shows what was absent.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    if (!table || !table->tableInterface()) return "<no table interface>";
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, static_cast<int>(column));
    return cell ? cell->text(QAccessible::Name).toStdString() : "<no cell>";
}

// As the view shows them. (Assistive technology keeps its cells through a
// sort unless told of the change, which only an active screen reader is.)
std::string shownText(const CArchiveDlg& dialog, int row, Column column) {
    return dialog.missions()->model()->index(row, static_cast<int>(column)).data().toString().toStdString();
}

// Covers the rows the model has fetched so far, which for a large archive can be fewer than the
// status line counts.
std::vector<std::string> listedSerials(const CArchiveDlg& dialog) {
    std::vector<std::string> serials;
    for (int row = 0; row < dialog.missions()->model()->rowCount(); ++row)
        serials.push_back(shownText(dialog, row, Column::Serial));
    return serials;
}

// The first row with the serial, or -1 if no fetched row has it. Where a serial has several
// missions, the later rows are not looked at.
int rowOf(const CArchiveDlg& dialog, const std::string& serial) {
    const auto serials = listedSerials(dialog);
    const auto it = std::find(serials.begin(), serials.end(), serial);
    return it == serials.end() ? -1 : static_cast<int>(it - serials.begin());
}

// Empty when nothing is selected, which no fixture serial equals.
std::string selectedSerial(const CArchiveDlg& dialog) {
    const QModelIndexList rows = dialog.missions()->selectionModel()->selectedRows();
    return rows.isEmpty() ? "" : shownText(dialog, rows.first().row(), Column::Serial);
}

// Throws on text that does not start with a number, such as the markers of cellText, and the test
// then fails with that exception.
double number(const std::string& text) { return std::stod(text); }

std::string statusOf(const CArchiveDlg& dialog) { return dialog.status()->text().toStdString(); }

// The fixture stores five readings but four missions, since entries 0 and 4 are both readings of
// A. The listing has to count A once and take its figures from the later reading: 130 samples, not
// 123.
TEST(ArchiveWindow, ListsTheMissionsNewestFirstWithTheirCellsReadable) {
    ArchiveRig rig;
    // With KT43X_ARCHIVE unset and no archive named in the profile, this comes out as the default
    // file in the rig's folder, the one the status line must name.
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(statusOf(dialog), "4 missions in " + rig.file);
    EXPECT_EQ(listedSerials(dialog), (std::vector{kC, kA, kD, kB}));
    QTableView* view = dialog.missions();

    const int a = rowOf(dialog, kA);
    const std::vector<std::pair<Column, std::string>> cells = {
        {Column::Model, "KT430"},
        {Column::Start, "2026-03-14 09:30"},
        {Column::Samples, "130"},
        {Column::Rate, "10 min"},
        {Column::Minimum, "68.0"},
        {Column::Maximum, "77.0"},
        {Column::Alarms, "None"},
        {Column::Readings, "2"},
        {Column::LastRead, archive_listing::local_time_text("2026-03-15T16:00:00Z")},
    };
    for (const auto& [column, text] : cells)
        EXPECT_EQ(cellText(view, a, column), text) << static_cast<int>(column);
    // A mean kinetic temperature lies between the lowest and highest sample, so the bounds are
    // checked here and the number is kept to compare with the Celsius cell below.
    const double mkt = number(cellText(view, a, Column::MeanKinetic));
    EXPECT_GT(mkt, 68.0);
    EXPECT_LT(mkt, 77.0);
    EXPECT_EQ(cellText(view, rowOf(dialog, kB), Column::Alarms), "Low");
    EXPECT_EQ(cellText(view, rowOf(dialog, kC), Column::Alarms), "High");
    EXPECT_EQ(cellText(view, rowOf(dialog, kD), Column::Model), "KT431");
    EXPECT_EQ(cellText(view, rowOf(dialog, kD), Column::Minimum), "59.0");
    EXPECT_EQ(view->model()->index(a, 0).data(Qt::ToolTipRole).toString(), "User memory: Cold chain A7");
    EXPECT_EQ(view->model()->headerData(static_cast<int>(Column::Minimum), Qt::Horizontal).toString(),
              "Minimum (\u00B0F)");

    // Celsius at a click, without asking the archive again.
    dialog.celsius()->click();
    // No settle is needed between the click and these checks, as the cells are converted from
    // values already in the model: (68 - 32) / 1.8 = 20.
    EXPECT_EQ(cellText(view, a, Column::Minimum), "20.0");
    EXPECT_EQ(cellText(view, a, Column::Maximum), "25.0");
    // mkt was read back from the text of a cell, already rounded, so the two units are compared
    // with some slack.
    EXPECT_NEAR(number(cellText(view, a, Column::MeanKinetic)), (mkt - 32) / 1.8, 0.06);
    EXPECT_EQ(view->model()->headerData(static_cast<int>(Column::MeanKinetic), Qt::Horizontal).toString(),
              "MKT (\u00B0C)");

    // The newest mission comes selected with its one reading; A lists both of its readings.
    EXPECT_EQ(selectedSerial(dialog), kC);
    EXPECT_EQ(dialog.readings()->model()->rowCount(), 1);
    EXPECT_TRUE(dialog.openButton()->isEnabled());
    // Another mission's readings are fetched on the archive's thread, so the readings table may be
    // looked at only after settle.
    view->selectRow(a);
    ASSERT_TRUE(test::settle(dialog));
    QAbstractItemModel* readings = dialog.readings()->model();
    ASSERT_EQ(readings->rowCount(), 2);
    // Readings are listed oldest first: entry 0 of the fixture, with 123 samples, comes before
    // entry 4, with 130.
    EXPECT_EQ(readings->index(0, 0).data().toString().toStdString(), std::to_string(rig.stored[0].reading));
    EXPECT_EQ(readings->index(1, 0).data().toString().toStdString(), std::to_string(rig.stored[4].reading));
    EXPECT_EQ(readings->index(0, 5).data().toString(), "123");
    EXPECT_EQ(readings->index(1, 5).data().toString(), "130");
    EXPECT_EQ(readings->index(1, 4).data().toString(), "kt43x");
    // The latest reading is the one Open takes.
    EXPECT_EQ(dialog.readings()->selectionModel()->selectedRows().value(0).row(), 1);
}

// One dialog goes through all the sorts, each starting from the order the last one left. B stays
// selected while its row changes, from row 1 for ascending samples to row 2 for descending, so a
// selection kept by row number would end on another mission.
TEST(ArchiveWindow, ColumnsSortByTheirValuesAndTheSelectionFollows) {
    ArchiveRig rig;
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    // The table must be shown for its header to have a layout that the mouse click further down
    // can hit.
    dialog.show();
    ASSERT_TRUE(test::settle(dialog));
    dialog.missions()->selectRow(rowOf(dialog, kB));
    const struct {
        Column column;
        Qt::SortOrder order;
        std::vector<std::string> serials;
    } cases[] = {
        // As numbers: 9, 40, 60, 130 (as text 130 would come first).
        {Column::Samples, Qt::AscendingOrder, {kC, kB, kD, kA}},
        {Column::Samples, Qt::DescendingOrder, {kA, kD, kB, kC}},
        {Column::Minimum, Qt::AscendingOrder, {kB, kD, kA, kC}},
        {Column::Maximum, Qt::DescendingOrder, {kC, kA, kD, kB}},
        {Column::Serial, Qt::AscendingOrder, {kA, kB, kC, kD}},
        {Column::Start, Qt::AscendingOrder, {kB, kD, kA, kC}},
        {Column::Model, Qt::DescendingOrder, {kD, kC, kA, kB}},  // ties newest start first, as the archive lists
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.column));
        // The new order may have to come from the archive's thread, so rows and selection are
        // compared after settle.
        dialog.missions()->sortByColumn(static_cast<int>(c.column), c.order);
        ASSERT_TRUE(test::settle(dialog));
        EXPECT_EQ(listedSerials(dialog), c.serials);
        EXPECT_EQ(selectedSerial(dialog), kB);
    }
    // A click on a header sorts by it, either way round, by number.
    QHeaderView* header = dialog.missions()->horizontalHeader();
    const int samples = static_cast<int>(Column::Samples);
    // Five pixels into the section keeps the press off its left edge, where it could take hold of
    // the column border and resize instead of sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      {header->sectionViewportPosition(samples) + 5, header->height() / 2});
    EXPECT_EQ(header->sortIndicatorSection(), samples);
    ASSERT_TRUE(test::settle(dialog));
    // The click may sort either way, so the expected order is picked by the header's own
    // indicator; rows and indicator have to agree.
    const std::vector ascending{kC, kB, kD, kA}, descending{kA, kD, kB, kC};
    EXPECT_EQ(listedSerials(dialog),
              header->sortIndicatorOrder() == Qt::AscendingOrder ? ascending : descending);
}

// A large archive lists at once: its rows come a part at a time as the table
// reaches them, in the archive's order, and a sort keeps the selection even
// when the selected mission lies beyond the rows fetched.
TEST(ArchiveWindow, ALargeArchiveComesAPartAtATime) {
    // An unfilled rig has the folder and the environment but no archive yet; fill_archive below
    // makes the file at the default place.
    ArchiveRig rig(false);
    std::vector<test::ArchivedMission> many;
    for (int i = 0; i < 450; ++i) {
        // 9 days of March, 50 serials, samples 1 to 450.
        const std::uint8_t day = static_cast<std::uint8_t>(0x10 + i % 9);
        // Each pass gives a different pair of serial and day: 0 to 8 are the first serial on nine
        // days, and 449 is serial 449 / 9 = 49 on the last day, with 450 samples. A repeated pair
        // could count as a second reading of one mission, as for A in the fixture, and the total
        // would fall short of 450.
        many.push_back({static_cast<std::uint8_t>(i / 9), day, static_cast<std::uint16_t>(1 + i), 20.0, 25.0, ""});
    }
    std::string why;
    ASSERT_TRUE(test::fill_archive(rig.file, many, &why)) << why;
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    dialog.show();
    ASSERT_TRUE(test::settle(dialog));
    QAbstractItemModel* model = dialog.missions()->model();
    // The model holds just the first part, while the status line already gives the total for the
    // whole archive.
    EXPECT_EQ(model->rowCount(), static_cast<int>(CMissionTableModel::kPartRows));
    EXPECT_EQ(statusOf(dialog).rfind("450 missions in ", 0), 0u) << statusOf(dialog);
    // Each part comes from the archive's thread, so it is waited for before the model is asked
    // whether more remain. The ASSERT ends the test if an answer does not come, which keeps the
    // loop from running on.
    while (model->canFetchMore({})) {
        model->fetchMore({});
        ASSERT_TRUE(test::settle(dialog));
    }
    ASSERT_EQ(model->rowCount(), 450);
    // A second connection, asked with an empty filter, gives the whole listing in the archive's
    // order, to compare the joined parts with: a row lost, doubled or swapped where two parts meet
    // shows up here.
    auto archive = archive::open_archive(rig.file, &why);
    ASSERT_TRUE(archive) << why;
    const auto all = archive->missions({}, &why);
    ASSERT_TRUE(all) << why;
    for (int row = 0; row < 450; ++row)
        ASSERT_EQ(shownText(dialog, row, Column::Serial), (*all)[static_cast<std::size_t>(row)].key.serial) << row;

    // The mission with the most samples is the last of the first listing's order; sorted by samples
    // descending it comes first, and the selection goes with it.
    const int last = rowOf(dialog, (*all)[449].key.serial);
    // The serial is noted before the sort, because the row number means nothing once the order has
    // changed.
    dialog.missions()->selectRow(last);
    const std::string chosen = selectedSerial(dialog);
    dialog.missions()->sortByColumn(static_cast<int>(Column::Samples), Qt::AscendingOrder);
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(selectedSerial(dialog), chosen);
    // Ascending by number, the first row is the mission made in the first pass of the loop, with 1
    // sample.
    EXPECT_EQ(number(shownText(dialog, 0, Column::Samples)), 1);
    EXPECT_GE(model->rowCount(), rowOf(dialog, chosen) + 1);
}

// The tick and the date each change the filter, and a listing may be asked for after either. The
// helper does not wait, so the caller must settle before it looks at the rows.
void since(CArchiveDlg& d, QDate day) {
    d.sinceCheck()->click();
    d.sinceDate()->setDate(day);
}
// Like since, it returns without waiting. Both may be called in a row with one settle after them,
// since an older listing gives way to a newer one.
void until(CArchiveDlg& d, QDate day) {
    d.untilCheck()->click();
    d.untilDate()->setDate(day);
}

// Each case gets its own rig and dialog, because filters add up: a tick or search text left from
// one case would narrow the next.
TEST(ArchiveWindow, FiltersAndSearchAskTheArchiveAgain) {
    const struct {
        const char* name;
        std::function<void(CArchiveDlg&)> set;
        std::vector<std::string> serials;
    } cases[] = {
        {"serial",
         [](CArchiveDlg& d) { d.serialFilter()->setCurrentText(QString::fromStdString(kB)); },
         {kB}},
        {"since",
         [](CArchiveDlg& d) {
             // Leaves out D, which starts on the 12th, and B, which starts earlier still.
             since(d, {2026, 3, 13});
         },
         {kC, kA}},
        {"since and until, both days included",
         [](CArchiveDlg& d) {
             // D starts on the 12th itself, so the first day has to count.
             since(d, {2026, 3, 12});
             // A starts at 09:30 on the 14th, so the last day has to count to its end; a bound at
             // its midnight would drop A.
             until(d, {2026, 3, 14});
         },
         {kA, kD}},
        {"until",
         [](CArchiveDlg& d) {
             until(d, {2026, 3, 11});
         },
         {kB}},
        {"alarms only", [](CArchiveDlg& d) { d.alarmsOnly()->click(); }, {kC, kB}},
        {"alarms only since",
         [](CArchiveDlg& d) {
             // Both filters must hold: C and B have alarms, but B starts before the 15th, which
             // leaves C.
             d.alarmsOnly()->click();
             since(d, {2026, 3, 15});
         },
         {kC}},
        {"search typed: user memory", [](CArchiveDlg& d) { test::typeText(d.searchField(), "Dairy"); }, {kB}},
        {"search: model", [](CArchiveDlg& d) { d.searchField()->setText("KT431"); }, {kD}},
        {"search: part of a serial", [](CArchiveDlg& d) { d.searchField()->setText("0E11"); }, {kC}},
        {"search: blanks around", [](CArchiveDlg& d) { d.searchField()->setText("  Greenhouse "); }, {kD}},
        {"search: nothing matches", [](CArchiveDlg& d) { d.searchField()->setText("no such words"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveRig rig;
        CArchiveDlg dialog(profile::chosenArchiveUrl());
        ASSERT_TRUE(test::settle(dialog));
        c.set(dialog);
        ASSERT_TRUE(test::settle(dialog));
        EXPECT_EQ(listedSerials(dialog), c.serials);
        // One mission takes the singular and an empty listing says "No" instead of 0.
        const std::string count = c.serials.empty()       ? "No missions"
                                  : c.serials.size() == 1 ? "1 mission"
                                                          : std::to_string(c.serials.size()) + " missions";
        EXPECT_EQ(statusOf(dialog), count + " in " + rig.file);
        // With no mission listed there is nothing to open, and the readings table must be emptied
        // too, not left with those of the mission selected before.
        EXPECT_EQ(dialog.openButton()->isEnabled(), !c.serials.empty());
        EXPECT_EQ(dialog.readings()->model()->rowCount() > 0, !c.serials.empty());
    }
}

TEST(ArchiveWindow, FilterChoicesComeFromTheArchiveAndAnEmptyRangeSaysSo) {
    ArchiveRig rig;
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    QStringList serials;
    // "Any" comes first and stands for no filter; the serials follow in ascending order, A once
    // although it was read twice.
    for (int i = 0; i < dialog.serialFilter()->count(); ++i) serials << dialog.serialFilter()->itemText(i);
    EXPECT_EQ(serials, (QStringList{"Any", QString::fromStdString(kA), QString::fromStdString(kB),
                                    QString::fromStdString(kC), QString::fromStdString(kD)}));
    // The date fields are set up before they are enabled. The dates are fixed ones from March
    // 2026, so they cannot come from the day the test runs.
    EXPECT_EQ(dialog.sinceDate()->date(), QDate(2026, 3, 10));
    EXPECT_EQ(dialog.untilDate()->date(), QDate(2026, 3, 20));
    EXPECT_FALSE(dialog.sinceDate()->isEnabled());
    // The range is the wrong way round, the 15th to the 11th, so no start can lie in it; the
    // status line gives this reason instead of a count of none.
    since(dialog, {2026, 3, 15});
    until(dialog, {2026, 3, 11});
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_TRUE(listedSerials(dialog).empty());
    EXPECT_EQ(statusOf(dialog), "No mission can start since 2026-03-15 and until 2026-03-11.");
    EXPECT_FALSE(dialog.openButton()->isEnabled());
    // Unticking takes the until date out of the filter although the field keeps it. From the 15th
    // on, C is left.
    dialog.untilCheck()->click();
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(listedSerials(dialog), (std::vector{kC}));
}

TEST(ArchiveWindow, AnArchiveThatCannotBeOpenedSaysWhyInTheStatusLine) {
    for (const auto& c : test::unusable_archives()) {
        SCOPED_TRACE(c.name);
        ArchiveRig rig(false);
        rig.writeImage("KT430.img", test::kt430_mission_image());
        rig.prompter.dialogAnswers = {test::chooseKT430()};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        // The main window has its source before the archive is chosen, so the checks at the end
        // can tell whether the failed archive disturbed it.
        ShellRig::detect(window);
        // Declared after the rig, so it is undone first: the variable goes back to unset, as the
        // rig had it, and then the rig restores the user's value.
        test::ScopedEnv archive("KT43X_ARCHIVE", c.url(rig.folder.path));
        std::string status;
        rig.prompter.dialogAnswers = {[&](QDialog& d) {
            auto& dialog = dynamic_cast<CArchiveDlg&>(d);
            EXPECT_TRUE(test::settle(dialog));
            status = statusOf(dialog);
            EXPECT_EQ(dialog.missions()->model()->rowCount(), 0);
            EXPECT_FALSE(dialog.openButton()->isEnabled());
            EXPECT_FALSE(dialog.searchField()->isEnabled());
            // If the click did get through, it would show in the source and title checked below.
            dialog.openButton()->click();  // disabled: nothing happens
            return d.result();
        }};
        window.button(main_ctrl::kArchiveButton)->click();
        // rfind from position 0 can match only at the very start, so this asks whether the status
        // begins with the text.
        EXPECT_EQ(status.rfind("The archive cannot be opened: ", 0), 0u) << status;
        EXPECT_NE(status.find(c.why), std::string::npos) << status;
        // The status line has one line, so a reason of several lines must have been joined.
        EXPECT_EQ(status.find('\n'), std::string::npos) << status;
        // No message box, and the source is as it was.
        EXPECT_TRUE(rig.prompter.messages.empty());
        EXPECT_EQ(rig.prompter.unexpected, 0);
        EXPECT_EQ(window.windowTitle(), "KT430 Demo Software");
        EXPECT_EQ(rig.link.transport.file_image(), test::kt430_mission_image());
    }
}

TEST(ArchiveWindow, TheProfileNamesTheArchiveWhenTheEnvironmentDoesNot) {
    ArchiveRig rig(false);
    const auto other = rig.folder.path / "elsewhere.sqlite";
    std::string why;
    // Holds B alone, so a listing of just B proves that this file was read and not the default
    // one.
    ASSERT_TRUE(test::fill_archive(other.string(), {archived_missions()[1]}, &why)) << why;
    // Must come before the URL is chosen, as the dialog is given a finished URL and does not
    // follow later changes to the profile.
    rig.setProfile("Archive", QString::fromStdString(other.string()));
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(listedSerials(dialog), (std::vector{kB}));
    // Nor may the default archive be created on the way, as an empty file beside the one in use.
    EXPECT_FALSE(std::filesystem::exists(rig.file));
}

TEST(ArchiveWindow, AListingOnItsWayGivesWayToTheNewestFilter) {
    ArchiveRig rig;
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    std::vector<std::vector<std::string>> shown;
    // Connected after the first settle, so the first listing is not recorded. Each reset from here
    // on adds the rows then shown.
    QObject::connect(dialog.missions()->model(), &QAbstractItemModel::modelReset,
                     [&] { shown.push_back(listedSerials(dialog)); });
    // Both asked before either is answered: only the second is listed.
    dialog.searchField()->setText("KT431");
    // No events are handled between the two calls, so no answer can be taken in before the second
    // is asked. D, the match for KT431, must not show up even for a moment, which is why the
    // recorded listings are compared and not just the last one.
    dialog.searchField()->setText("0E11");
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{kC}}));
    EXPECT_EQ(statusOf(dialog), "1 mission in " + rig.file);
    EXPECT_EQ(selectedSerial(dialog), kC);
}

using Clock = std::chrono::steady_clock;

// Whether the status line says the archive is being opened.
bool opening(const CArchiveDlg& dialog) { return statusOf(dialog).rfind("Opening the archive ", 0) == 0; }

// The reason in one line, once libpq has given up.
void expectCannotBeOpened(const std::string& status) {
    EXPECT_EQ(status.rfind("The archive cannot be opened: ", 0), 0u) << status;
    EXPECT_EQ(status.find('\n'), std::string::npos) << status;
}

TEST(ArchiveWindow, AServerThatDoesNotAnswerLeavesTheWindowRunning) {
    test::SilentPgServer server;
    ASSERT_TRUE(server.listening);
    // Taken before the dialog is made, so that both the constructor's own time and the whole wait
    // for the server are measured from here.
    const auto made = Clock::now();
    // The constructor has to hand the connecting to the archive's thread and return; connecting
    // here would hold up the window for as long as libpq waits.
    CArchiveDlg dialog(server.url());
    const auto returned = Clock::now() - made;
    EXPECT_LT(returned, std::chrono::seconds(1)) << "the window waited for the server";
    EXPECT_TRUE(opening(dialog)) << statusOf(dialog);
    EXPECT_NE(statusOf(dialog).find(server.folder.path.string()), std::string::npos) << statusOf(dialog);
    // A search needs an open archive, so the field is disabled while opening and stays so after
    // the failure.
    EXPECT_FALSE(dialog.searchField()->isEnabled());

    // The event loop runs on while the archive waits for the server.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // Ten ticks of 20 ms need about 200 ms, well inside the bound of one second. They can only be
    // counted if the event loop is free.
    timer.start(20);
    EXPECT_TRUE(test::pump_until([&] { return ticks >= 10; }, std::chrono::seconds(1)));
    EXPECT_TRUE(opening(dialog)) << statusOf(dialog);
    EXPECT_TRUE(dialog.waiting());

    // The bound is far above the wait expected of libpq, so running into it means that the failure
    // was not reported at all.
    ASSERT_TRUE(test::pump_until([&] { return !opening(dialog); }, std::chrono::seconds(10)));
    const auto answered = Clock::now() - made;
    // libpq gave up: the server was silent, not refusing.
    EXPECT_GE(answered, std::chrono::milliseconds(1500));
    expectCannotBeOpened(statusOf(dialog));
    EXPECT_FALSE(dialog.searchField()->isEnabled());
    EXPECT_EQ(dialog.missions()->model()->rowCount(), 0);
    EXPECT_FALSE(dialog.openButton()->isEnabled());
}

TEST(ArchiveWindow, TheArchiveButtonWithASilentServerLeavesTheMainWindowRunning) {
    test::SilentPgServer server;
    ASSERT_TRUE(server.listening);
    ArchiveRig rig(false);
    rig.writeImage("KT430.img", test::kt430_mission_image());
    rig.prompter.dialogAnswers = {test::chooseKT430()};
    CKT43xDlg window(rig.link);
    ASSERT_TRUE(window.OnInitDialog());
    ShellRig::detect(window);
    // Set once the main window is up, so that the button is the first to meet the silent server.
    test::ScopedEnv archive("KT43X_ARCHIVE", server.url());

    int ticks = 0;
    QTimer timer(&window);
    // This timer belongs to the main window's thread. If the click blocked that thread on the
    // server, the count would stand still.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    Clock::duration shownAfter{};
    bool wasOpening = false;
    int ticksWhileOpening = 0;
    std::string status;
    const auto clicked = Clock::now();
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        // Read before anything is waited for, so it is the time from the click until the dialog
        // was ready to show.
        shownAfter = Clock::now() - clicked;
        auto& dialog = dynamic_cast<CArchiveDlg&>(d);
        wasOpening = opening(dialog);
        // Ticks from before the dialog appeared are taken off, which leaves those that ran during
        // the wait.
        const int before = ticks;
        EXPECT_TRUE(test::pump_until([&] { return !opening(dialog); }, std::chrono::seconds(10)));
        ticksWhileOpening = ticks - before;
        status = statusOf(dialog);
        // A failed archive does not close the dialog, so it is closed here as Close would do it.
        d.reject();
        return d.result();
    }};
    window.button(main_ctrl::kArchiveButton)->click();
    EXPECT_LT(shownAfter, std::chrono::seconds(1)) << "the window waited for the server";
    // Shows too that the answer above has run: shownAfter starts at zero and would pass by itself
    // if no dialog had come up.
    EXPECT_TRUE(wasOpening);
    // The main window's timers ran while the server kept it waiting, some 2 s.
    EXPECT_GE(ticksWhileOpening, 10);
    expectCannotBeOpened(status);
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.prompter.unexpected, 0);
    EXPECT_EQ(window.windowTitle(), "KT430 Demo Software");
}

// The mission page's "Current Sample", the mission's samples, once its first reads are in (a bound of ticks).
QString missionSamples(CKT43xDlg& window) {
    CTabPageDialog* mission = window.page(page_id::kMissionControl);
    auto* field = ui::findCtrl<QLineEdit>(mission, mission_ctrl::kCurrentSample);
    // Calls the page's timer by hand instead of waiting for it. An empty field or "0000" means the
    // count has not been read yet; after 100 ticks the text is returned as it is, and the caller's
    // comparison decides.
    for (int i = 0; i < 100 && (field->text().isEmpty() || field->text() == "0000"); ++i) mission->OnTimer();
    return field->text();
}

// Each case goes from an image file to an archived reading and back to the file. Title, session,
// transport and pages must follow both times, with nothing left of the source before.
TEST(ArchiveWindow, OpenMakesTheReadingTheSourceAsAnImageFileIs) {
    const struct {
        const char* name;
        std::string serial;
        bool firstReading;
        std::size_t stored;  // which of archived_missions() is opened
        const char* title;
        const char* samples;
    } cases[] = {
        {"a KT430", kC, false, 2, "KT430 Demo Software", "9"},
        {"a KT431", kD, false, 3, "KT431 Demo Software", "60"},
        {"the earlier reading", kA, true, 0, "KT430 Demo Software", "123"},
        {"the latest reading", kA, false, 4, "KT430 Demo Software", "130"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveRig rig;
        DeviceMemoryImage start = test::kt430_mission_image();
        // Gives the starting image a serial that no archived mission has. It has 123 samples like
        // the earlier reading of A, so without this an Open that changed nothing could look like a
        // success in that case.
        start[reg::kSerialNumber + 7] = 0x55;
        rig.writeImage("KT430.img", start);
        rig.prompter.dialogAnswers = {test::chooseKT430()};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        ShellRig::detect(window);
        ASSERT_EQ(missionSamples(window), "123");

        // Close changes nothing.
        rig.prompter.dialogAnswers = {[](QDialog& d) {
            d.reject();
            return d.result();
        }};
        window.button(main_ctrl::kArchiveButton)->click();
        EXPECT_EQ(window.windowTitle(), "KT430 Demo Software");

        rig.prompter.dialogAnswers = {[&](QDialog& d) {
            auto& dialog = dynamic_cast<CArchiveDlg&>(d);
            EXPECT_TRUE(test::settle(dialog));
            // Selecting a mission loads its readings and selects the latest, so row 0 may be
            // picked only after the settle that follows.
            dialog.missions()->selectRow(rowOf(dialog, c.serial));
            EXPECT_TRUE(test::settle(dialog));
            // Row 0 is the older of A's two readings; the other cases leave the selection on the
            // latest.
            if (c.firstReading) dialog.readings()->selectRow(0);
            dialog.openButton()->click();
            EXPECT_TRUE(test::settle(dialog));
            return d.result();
        }};
        window.button(main_ctrl::kArchiveButton)->click();
        // Missions and readings are numbered by the archive when they are stored, so the expected
        // name is built from the results the rig kept.
        const auto& opened = rig.stored[c.stored];
        const QString name = QString("Archive mission %1 reading %2 (serial %3)")
                                 .arg(opened.mission)
                                 .arg(opened.reading)
                                 .arg(QString::fromStdString(c.serial));
        EXPECT_EQ(window.archivedReading(), name);
        EXPECT_EQ(window.button(main_ctrl::kSourceButton)->accessibleDescription(), name);
        // Until the new model is known there is no page to switch to.
        EXPECT_TRUE(window.pages().empty());
        ShellRig::detect(window);
        EXPECT_EQ(window.windowTitle(), QString(c.title) + " - " + name);
        EXPECT_EQ(window.session().kt431(), c.serial == kD);
        // The window is not shown in this test, so isVisible would be false for each button.
        // isVisibleTo asks whether it would show along with the window.
        EXPECT_EQ(window.button(main_ctrl::kAdcButton)->isVisibleTo(&window), c.serial == kD);
        // The transport sees an archived reading as an image file, and its bytes must be those
        // that were stored.
        EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
        EXPECT_EQ(rig.link.transport.file_image(),
                  test::archived_mission_image(archived_missions()[c.stored]));
        EXPECT_EQ(missionSamples(window), c.samples);
        EXPECT_TRUE(rig.prompter.messages.empty());

        // Another source in Select Source: the window no longer names the archived reading.
        const QString file = QString::fromStdString((rig.folder.path / "KT430.img").string());
        rig.prompter.dialogAnswers = {test::selectSource(true, file, true)};
        window.OnSelectSource();
        ShellRig::detect(window);
        EXPECT_EQ(window.windowTitle(), "KT430 Demo Software");
        EXPECT_TRUE(window.archivedReading().isEmpty());
        // 123 samples again: the pages read the file anew and do not keep the archived mission's
        // count.
        EXPECT_EQ(missionSamples(window), "123");
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

// Tab from the search field round the window, recording each control it stops at.
std::vector<QWidget*> tabStops(CArchiveDlg& dialog) {
    std::vector<QWidget*> stops;
    dialog.searchField()->setFocus();
    // Ends when Tab comes back to the search field, the first stop. The bound of 30 ends it as
    // well if the focus gets caught and does not come round.
    for (int i = 0; i < 30; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!stops.empty() && focus == stops.front()) break;
        stops.push_back(focus);
        // The key goes to the control that has the focus, so a control that keeps Tab for itself
        // would show up as the same stop again and again.
        test::pressKey(focus, Qt::Key_Tab);
    }
    return stops;
}

TEST(ArchiveWindow, TheKeyboardReachesEveryControlAndEnterOpensTheRowMovedTo) {
    ArchiveRig rig;
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(test::settle(dialog));
    // Tab passes over disabled controls, and the since date is enabled by this tick; the until
    // date stays disabled and is not expected below. The tick asks for a new listing, but the
    // preset date of 10 March keeps C and A, which are used at the end.
    dialog.sinceCheck()->setChecked(true);
    ASSERT_TRUE(test::settle(dialog));
    // Only an active window has a focus widget for tabStops to follow.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const std::vector<QWidget*> stops = tabStops(dialog);
    auto reached = [&](QWidget* w) { return std::find(stops.begin(), stops.end(), w) != stops.end(); };
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog.searchField(), dialog.serialFilter(), dialog.sinceCheck(), dialog.sinceDate(),
             dialog.untilCheck(), dialog.alarmsOnly(), dialog.tabs()->tabBar(), dialog.missions(),
             dialog.readings(), dialog.openButton(), dialog.compareFilesButton(), dialog.signButton()})
        EXPECT_TRUE(reached(w)) << w->accessibleName().toStdString();
    EXPECT_EQ(dialog.compareFilesButton()->accessibleName(), "Compare image files");
    EXPECT_TRUE(reached(dialog.fahrenheit()));  // the checked one of the pair; the arrow keys switch
    const auto missions = std::find(stops.begin(), stops.end(), dialog.missions());
    const auto readings = std::find(stops.begin(), stops.end(), dialog.readings());
    // The order counts as well: from the missions to their readings and on to Open, as the choice
    // is made. Both tables were found above, so the iterators point at real stops.
    EXPECT_TRUE(missions < readings && readings < std::find(stops.begin(), stops.end(), dialog.openButton()));

    // On the Audit tab the trail's table takes the place of the missions and readings.
    dialog.tabs()->setCurrentIndex(1);
    // The stops are gathered afresh, since a control on a hidden tab page takes no focus.
    const std::vector<QWidget*> auditStops = tabStops(dialog);
    EXPECT_NE(std::find(auditStops.begin(), auditStops.end(), dialog.audit()), auditStops.end());
    EXPECT_EQ(std::find(auditStops.begin(), auditStops.end(), dialog.missions()), auditStops.end());
    dialog.tabs()->setCurrentIndex(0);

    // Down to the second mission, then Enter: its latest reading opens.
    dialog.missions()->setFocus();
    ASSERT_EQ(selectedSerial(dialog), kC);
    // The selection moves from C in row 0 to A in row 1, whose readings must have arrived before
    // Enter can open the latest.
    test::pressKey(dialog.missions(), Qt::Key_Down);
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(selectedSerial(dialog), kA);
    test::pressKey(dialog.missions(), Qt::Key_Return);
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An ASSERT, because the lines below look into the opened reading, which is there only after a
    // successful Open.
    ASSERT_TRUE(dialog.opened());
    EXPECT_EQ(dialog.opened()->name.toStdString(),
              "Archive mission " + std::to_string(rig.stored[4].mission) + " reading " +
                  std::to_string(rig.stored[4].reading) + " (serial " + kA + ")");
    // Entry 4 is A's later reading, so Enter takes the latest one just as the Open button does.
    EXPECT_EQ(dialog.opened()->image, test::archived_mission_image(archived_missions()[4]));
}

}  // namespace
}  // namespace kt43x
