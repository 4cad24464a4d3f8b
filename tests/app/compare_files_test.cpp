// Image files in the comparison: the Archive window's Compare Files, alone or
// after the missions selected, and the comparison window's Add Image Files,
// with real image files written beside a real archive.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <functional>

#include "app/compare_dialog.h"
#include "app/profile.h"
#include "archive_rig.h"

namespace kt43x {
namespace {

using test::archived_missions;
using test::ArchiveRig;

// The fixture missions as image files: B, C and D, then a mission without samples, then a file of text.
struct ImageFiles {
    // These paths are filled by position in the return statement of writeImageFiles, so a new
    // member or a change of order here has to be made there too.
    QString b, c, d, empty, notes;
};

ImageFiles writeImageFiles(ArchiveRig& rig) {
    const auto& missions = archived_missions();
    // This is a copy of B in which only the sample count differs, so when it is refused beside B
    // the missing samples are the one possible cause.
    test::ArchivedMission none = missions[1];
    none.samples = 0;
    rig.writeImage("B.img", test::archived_mission_image(missions[1]));
    rig.writeImage("C.img", test::archived_mission_image(missions[2]));
    rig.writeImage("D.img", test::archived_mission_image(missions[3]));
    rig.writeImage("empty.img", test::archived_mission_image(none));
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is chosen. Its five letters without a line end are the "5 bytes" that the expected
    // messages name.
    std::ofstream((rig.folder.path / "notes.txt").string()) << "notes";
    auto at = [&](const char* name) { return QString::fromStdString((rig.folder.path / name).string()); };
    return {at("B.img"), at("C.img"), at("D.img"), at("empty.img"), at("notes.txt")};
}

// A file that cannot be read is recorded as a failure with its reason and gives an empty label, so
// the calling test runs on instead of stopping.
std::string labelOf(const QString& path) {
    std::string why;
    const auto m = comparison::mission_of_image_file(path.toStdString(), &why);
    EXPECT_TRUE(m) << why;
    return m ? comparison::mission_label(*m) : std::string();
}

std::vector<std::string> labelsShown(const CCompareDlg& window) {
    std::vector<std::string> labels;
    // The window's order is kept and repeats stay in, so the tests can check the position of each
    // mission and the same file added several times.
    for (const auto& m : window.comparison().missions) labels.push_back(m.label);
    return labels;
}

// Why comparison::compare refuses the files' missions.
std::string refusal(const std::vector<QString>& paths) {
    std::vector<Mission> missions;
    for (const QString& path : paths) {
        std::string why;
        // value() throws when the file is no image, so this helper suits only files that decode,
        // such as the empty mission, and not the text file.
        missions.push_back(comparison::mission_of_image_file(path.toStdString(), &why).value());
    }
    std::string why;
    // Taking the reason from compare itself, not from a copy of its wording, ties the window's
    // message to whatever compare gives for the same missions.
    EXPECT_FALSE(comparison::compare(missions, comparison::Alignment::Clock, TemperatureUnit::Fahrenheit,
                                     std::nullopt, &why));
    return why;
}

TEST(CompareFiles, TheFilesComeAfterTheSelectedMissionsInTheWindow) {
    ArchiveRig rig;
    const ImageFiles files = writeImageFiles(rig);
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    // The first listed mission is C, whose latest reading is the third stored.
    const std::string listedC = comparison::mission_label(
        comparison::mission_of_image(test::archived_mission_image(archived_missions()[2])));
    // The labels are listed in the order expected in the window: the selected mission first, then
    // the files in the order they were chosen. Both cases come to three missions, 0 + 3 and 1 + 2,
    // which is why one row count serves both below.
    const struct {
        const char* name;
        int selected;
        std::vector<QString> files;
        std::vector<std::string> labels;
    } cases[] = {
        {"three files alone",
         0,
         {files.b, files.c, files.d},
         {labelOf(files.b), labelOf(files.c), labelOf(files.d)}},
        {"one mission, then two files", 1, {files.b, files.d}, {listedC, labelOf(files.b), labelOf(files.d)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::selectFirstRows(dialog, c.selected);
        ASSERT_TRUE(test::settle(dialog));
        // The answer must be in place before the click, because the click is what asks for the
        // files. It is one answer that holds the whole list of files.
        rig.prompter.openFilesAnswers = {c.files};
        std::vector<std::string> shown;
        // No table has -1 rows, so the check for three rows fails if the scripted answer never
        // reached a comparison window.
        int rows = -1;
        rig.prompter.dialogAnswers = {[&](QDialog& d) {
            auto* window = dynamic_cast<CCompareDlg*>(&d);
            EXPECT_TRUE(window);
            if (window) {
                shown = labelsShown(*window);
                rows = window->figures()->model()->rowCount();
            }
            return QDialog::Rejected;
        }};
        // One prompter serves both cases, so its titles add up. Waiting for more than the number
        // counted before the click keeps the second case from being satisfied by the title of the
        // first.
        const std::size_t titles = rig.prompter.dialogTitles.size();
        dialog.compareFilesButton()->click();
        ASSERT_TRUE(test::pump_until([&] { return rig.prompter.dialogTitles.size() > titles; }));
        EXPECT_EQ(rig.prompter.dialogTitles.back(), "Mission Comparison");
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(shown, c.labels);
    }
    const ui::FileRequest& asked = rig.prompter.fileRequests.back();
    EXPECT_EQ(asked.title, "Compare Image Files");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(ui::nameFilter(asked.filters[0]), "Memory image files *.img (*.img)");
    EXPECT_EQ(ui::nameFilter(asked.filters[1]), "All Files *.* (*)");
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

// Each problem has to show in the Archive window's status line, with no message box and no
// comparison window. One dialog runs through all the cases, so each status must also replace the
// one before it.
TEST(CompareFiles, TooFewOrTooManyAFileThatIsNoImageOrARefusalIsOneLine) {
    ArchiveRig rig;
    const ImageFiles files = writeImageFiles(rig);
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    // The limit counts entries and not different files: the same path thirteen times is thirteen
    // chosen. With two missions selected, eleven files reach the same total, 2 + 11 = 13.
    const std::vector<QString> thirteen(13, files.b);
    const struct {
        const char* name;
        int selected;
        std::vector<QString> files;
        std::string status;
    } cases[] = {
        {"one file alone", 0, {files.b}, "Compare 2 to 12 missions and image files; 1 chosen."},
        {"thirteen files", 0, thirteen, "Compare 2 to 12 missions and image files; 13 chosen."},
        {"two missions and eleven files", 2, std::vector<QString>(11, files.b),
         "Compare 2 to 12 missions and image files; 13 chosen."},
        {"a file that is no image",
         1,
         {files.b, files.notes},
         "Cannot use " + files.notes.toStdString() + ": 5 bytes long instead of 6144"},
        {"a mission without samples",
         0,
         {files.b, files.empty},
         "The missions cannot be compared: " + refusal({files.b, files.empty})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::selectFirstRows(dialog, c.selected);
        ASSERT_TRUE(test::settle(dialog));
        rig.prompter.openFilesAnswers = {c.files};
        dialog.compareFilesButton()->click();
        ASSERT_TRUE(test::settle(dialog));
        EXPECT_EQ(dialog.status()->text().toStdString(), c.status);
    }
    // Cancelled: nothing changes.
    const QString before = dialog.status()->text();
    // This is a single answer that names no file, not a missing answer, so the request itself is
    // still expected.
    rig.prompter.openFilesAnswers = {{}};
    dialog.compareFilesButton()->click();
    ASSERT_TRUE(test::settle(dialog));
    EXPECT_EQ(dialog.status()->text(), before);
    // The titles have been gathered since the start of the test, so this one check covers each
    // case of the loop as well as the cancelled request.
    EXPECT_TRUE(rig.prompter.dialogTitles.empty());
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(CompareFiles, AddImageFilesAddsRowsUpToTwelveAndARefusalKeepsTheComparison) {
    ArchiveRig rig;
    const ImageFiles files = writeImageFiles(rig);
    CArchiveDlg dialog(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(dialog));
    test::selectFirstRows(dialog, 0);
    ASSERT_TRUE(test::settle(dialog));
    bool ran = false;
    // This answer serves the Compare Files click at the end of the test. The steps inside the
    // window put their own answers in place, one before each click on the add button.
    rig.prompter.openFilesAnswers = {{files.b, files.c}};
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        ran = true;
        auto* window = dynamic_cast<CCompareDlg*>(&d);
        EXPECT_TRUE(window);
        if (!window) return QDialog::Rejected;
        // The third label is called dd because d is already the dialog parameter of this lambda.
        const std::string b = labelOf(files.b), c = labelOf(files.c), dd = labelOf(files.d);
        std::vector<std::string> twelve = {b, c, dd};
        for (int i = 0; i < 9; ++i) twelve.push_back(b);
        // The steps build on each other and must stay in this order. The window starts with 2
        // missions and grows to 3, stays at 3 through two refusals, grows by 9 to 12, and refuses
        // one more because 12 + 1 = 13. After a refusal the labels expected are those of the step
        // before.
        const struct {
            const char* name;
            std::vector<QString> files;
            std::vector<std::string> labels;
            std::string status;
        } cases[] = {
            {"one more", {files.d}, {b, c, dd}, ""},
            {"a file that is no image",
             {files.notes},
             {b, c, dd},
             "Cannot use " + files.notes.toStdString() + ": 5 bytes long instead of 6144"},
            {"a mission without samples",
             {files.empty},
             {b, c, dd},
             refusal({files.b, files.c, files.d, files.empty})},
            {"up to twelve", std::vector<QString>(9, files.b), twelve, ""},
            {"past twelve", {files.c}, twelve, "Compare 2 to 12 missions and image files; 13 chosen."},
        };
        for (const auto& step : cases) {
            SCOPED_TRACE(step.name);
            rig.prompter.openFilesAnswers = {step.files};
            // The results are read right after the click with no wait between, so the window has
            // to take in the files before click() returns.
            window->addFilesButton()->click();
            EXPECT_EQ(labelsShown(*window), step.labels);
            EXPECT_EQ(window->figures()->model()->rowCount(), static_cast<int>(step.labels.size()));
            // A threshold choice for each mission shown, after "No thresholds".
            EXPECT_EQ(window->thresholds()->count(), static_cast<int>(step.labels.size()) + 1);
            // An empty status is expected for a step that succeeds, so "up to twelve" also shows
            // that the refusal text of the step before it is cleared.
            EXPECT_EQ(window->status()->text().toStdString(), step.status);
        }
        // The added missions' thresholds can be chosen.
        window->thresholds()->setCurrentIndex(3);
        // Entry 0 is "No thresholds", so entry 3 stands for mission 3 - 1 = 2, counted from zero.
        // That is D, the first file added in this window.
        EXPECT_EQ(window->comparison().thresholdsOf, 2);
        EXPECT_EQ(rig.prompter.fileRequests.back().title, "Compare Image Files");
        return QDialog::Rejected;
    }};
    dialog.compareFilesButton()->click();
    // The lambda holds references to ran, rig and files, so the test must not go on to its end
    // before the window has been handled.
    ASSERT_TRUE(test::pump_until([&] { return ran; }));
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

}  // namespace
}  // namespace kt43x
