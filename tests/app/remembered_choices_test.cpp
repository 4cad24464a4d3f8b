// What the program remembers between uses, in the profile: the folder of each
// kind of file, the HACCP texts and the print options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pages/common/print_choices.h"
#include "pages/common/save_file_dialog.h"
#include "shell_rig.h"
#include "support/dialog_ctrl.h"

namespace kt43x {
namespace {

using test::ctrl;
using test::ShellRig;

TEST(RememberedFolders, EachKindOfFileOpensWhereItWasLastSaved) {
    ShellRig rig;
    const QString root = QString::fromStdString(rig.folder.path.string());
    for (const char* sub : {"exports", "reports", "dumps"}) QDir(root).mkdir(sub);
    const struct {
        const char* extension;
        std::optional<QString> answer;  // nothing: cancelled
        QString opensIn;                // the folder the dialog was given
    } steps[] = {
        {"txt", root + "/exports/Datalog", ""},  // the first time: the working folder
        {"txt", root + "/exports/Datahist.txt", root + "/exports"},
        {"pdf", root + "/reports/Datalog.pdf", ""},  // a kind of its own
        {"hex", root + "/dumps/datadump", ""},
        {"pdf", std::nullopt, root + "/reports"},
        {"txt", std::nullopt, root + "/exports"},  // cancelled: still there
        {"TXT", root + "/Datalog.txt", root + "/exports"},
        {"txt", std::nullopt, root},
        {"hex", std::nullopt, root + "/dumps"},
    };
    for (const auto& step : steps) {
        rig.prompter.fileAnswers = {step.answer};
        QString path;
        SaveFileDialog(path, "t", "n", {}, step.extension);
        ASSERT_FALSE(rig.prompter.fileRequests.empty());
        EXPECT_EQ(rig.prompter.fileRequests.back().folder, step.opensIn) << step.extension;
    }
    // A folder removed since opens the working folder again.
    QDir(root + "/dumps").removeRecursively();
    rig.prompter.fileAnswers = {std::nullopt};
    QString path;
    SaveFileDialog(path, "t", "n", {}, "hex");
    EXPECT_EQ(rig.prompter.fileRequests.back().folder, "");

    QFile profile(root + "/kt43x/kt43x.ini");
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(profile.readAll().contains("[Folders]"));
}

constexpr int kTitle = 1070, kPrintGraph = 1023, kTabulated = 1024, kSerialNumber = 1069, kCursorInfo = 1019;
constexpr int kHaccpFields[] = {1075, 1076, 1077, 1078};
constexpr int kNotes = 1079;

std::function<int(QDialog&)> fillHaccp(const QString& text) {
    return [text](QDialog& dialog) {
        for (int id : kHaccpFields) ctrl<QLineEdit>(dialog, id)->setText(text + QString::number(id));
        ctrl<QPlainTextEdit>(dialog, kNotes)->setPlainText(text + " notes");
        ctrl<QPushButton>(dialog, 1)->click();
        return dialog.result();
    };
}

std::function<int(QDialog&)> cancel() {
    return [](QDialog& dialog) {
        ctrl<QPushButton>(dialog, 2)->click();
        return dialog.result();
    };
}

// The HACCP texts the dialog opens with, then Cancel.
std::function<int(QDialog&)> readHaccp(QStringList& shown) {
    return [&shown](QDialog& dialog) {
        for (int id : kHaccpFields) shown << ctrl<QLineEdit>(dialog, id)->text();
        shown << ctrl<QPlainTextEdit>(dialog, kNotes)->toPlainText();
        return cancel()(dialog);
    };
}

TEST(RememberedPrintChoices, HaccpTextsComeBackOnlyAfterOk) {
    ShellRig rig;
    QStringList shown;
    rig.prompter.dialogAnswers = {readHaccp(shown), cancel()};
    ui::AskPrintChoices(nullptr, false, false);
    EXPECT_EQ(shown, QStringList({"", "", "", "", ""}));  // nothing stored yet

    rig.prompter.dialogAnswers = {fillHaccp("Plant"), cancel()};
    ui::AskPrintChoices(nullptr, false, false);
    // Cancel in the HACCP dialog leaves the stored texts as they were.
    rig.prompter.dialogAnswers = {[](QDialog& dialog) {
                                      ctrl<QLineEdit>(dialog, 1075)->setText("typed, then cancelled");
                                      return cancel()(dialog);
                                  },
                                  cancel()};
    ui::AskPrintChoices(nullptr, false, false);
    shown.clear();
    rig.prompter.dialogAnswers = {readHaccp(shown), cancel()};
    ui::AskPrintChoices(nullptr, true, false);
    EXPECT_EQ(shown, QStringList({"Plant1075", "Plant1076", "Plant1077", "Plant1078", "Plant notes"}));
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

// The options dialog as it opens: title and the state of some boxes.
struct OptionsShown {
    QString title;
    std::map<int, std::pair<bool, bool>> boxes;  // id: checked, enabled
};

std::function<int(QDialog&)> options(OptionsShown& shown, std::map<int, bool> set, bool print) {
    return [&shown, set, print](QDialog& dialog) {
        shown.title = ctrl<QLineEdit>(dialog, kTitle)->text();
        for (int id : {kPrintGraph, kTabulated, kSerialNumber, kCursorInfo}) {
            auto* box = ctrl<QCheckBox>(dialog, id);
            shown.boxes[id] = {box->isChecked(), box->isEnabled()};
        }
        for (const auto& [id, on] : set) ctrl<QCheckBox>(dialog, id)->setChecked(on);
        if (print) ctrl<QLineEdit>(dialog, kTitle)->setText("Freezer 3");
        ctrl<QPushButton>(dialog, print ? 1 : 2)->click();
        return dialog.result();
    };
}

TEST(RememberedPrintChoices, OptionsOfTheLastPrintComeBackWhereTheReportOffersThem) {
    ShellRig rig;
    using Boxes = std::map<int, std::pair<bool, bool>>;
    const struct {
        bool textOnly;
        std::map<int, bool> set;
        bool print;
        QString titleShown;
        Boxes shown;
    } prints[] = {
        // The opening state, then a datalog print without graph, with the table and no serial number.
        {false,
         {{kPrintGraph, false}, {kTabulated, true}, {kSerialNumber, false}},
         true,
         "",
         {{kPrintGraph, {true, true}},
          {kTabulated, {false, true}},
          {kSerialNumber, {true, true}},
          {kCursorInfo, {true, true}}}},
        // A text report: its disabled boxes keep their opening state, the others come back.
        {true,
         {{kSerialNumber, true}},
         true,
         "Freezer 3",
         {{kPrintGraph, {false, false}},
          {kTabulated, {false, false}},
          {kSerialNumber, {false, true}},
          {kCursorInfo, {false, false}}}},
        // Cancelled: nothing is stored.
        {false,
         {{kCursorInfo, false}},
         false,
         "Freezer 3",
         {{kPrintGraph, {false, true}},
          {kTabulated, {true, true}},
          {kSerialNumber, {true, true}},
          {kCursorInfo, {true, true}}}},
        // The datalog choices made before the text report are still there.
        {false,
         {},
         false,
         "Freezer 3",
         {{kPrintGraph, {false, true}},
          {kTabulated, {true, true}},
          {kSerialNumber, {true, true}},
          {kCursorInfo, {true, true}}}},
    };
    int n = 0;
    for (const auto& p : prints) {
        OptionsShown shown;
        rig.prompter.dialogAnswers = {cancel(), options(shown, p.set, p.print)};
        const auto choices = ui::AskPrintChoices(nullptr, p.textOnly, false);
        EXPECT_EQ(choices.has_value(), p.print) << n;
        EXPECT_EQ(shown.title, p.titleShown) << n;
        EXPECT_EQ(shown.boxes, p.shown) << n;
        ++n;
    }
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

}  // namespace
}  // namespace kt43x
