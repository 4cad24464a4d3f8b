/*
 * Drives the print option and HACCP dialogs through their control ids, setting fields and clicking
 * button 1, which accepts a dialog. A ScriptedPrompter records the messages that would be shown
 * and answers the dialogs that AskPrintChoices opens. The ids used here must stay in step with the
 * dialogs, since the tests find the controls by nothing else.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pages/common/haccp_dialog.h"
#include "pages/common/print_choices.h"
#include "pages/common/print_options_dialog.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"

namespace {

QCheckBox* Box(QDialog& d, int id) { return ui::findCtrl<QCheckBox>(&d, id); }

TEST(PrintOptions, OpeningStateFollowsTheMode) {
    struct Case {
        const char* name;
        bool textOnly, histogram;
        std::vector<int> uncheckedDisabled;
        std::vector<int> checked;
    };
    // Box 1022 is ticked only for a graph page, while text only also takes away 1019, 1023 and
    // 1024. Box 1024 starts unticked in the other modes too, so it is in neither of their lists.
    const Case cases[] = {
        {"graph page", false, false, {}, {1019, 1022, 1023}},
        {"histogram", false, true, {1022}, {1019, 1023}},
        {"text only", true, false, {1019, 1022, 1023, 1024}, {}},
    };
    for (const auto& c : cases) {
        CPrintInformation d(c.textOnly, c.histogram);
        EXPECT_EQ(d.windowTitle(), "Optional Print Information");
        for (int id : {1069, 1013, 1014, 1015, 1016, 1017, 1018, 1020, 1021})
            EXPECT_TRUE(Box(d, id)->isChecked()) << c.name << " " << id;
        for (int id : c.checked) EXPECT_TRUE(Box(d, id)->isChecked() && Box(d, id)->isEnabled()) << c.name << " " << id;
        for (int id : c.uncheckedDisabled)
            EXPECT_TRUE(!Box(d, id)->isChecked() && !Box(d, id)->isEnabled()) << c.name << " " << id;
        EXPECT_FALSE(Box(d, 1024)->isChecked()) << c.name;
        EXPECT_FALSE(Box(d, 1410)->isChecked()) << c.name << ": statistics only when ticked";
        EXPECT_EQ(Box(d, 1410)->isEnabled(), !c.textOnly && !c.histogram) << c.name;
    }
}

TEST(PrintOptions, PrintStoresTheBoxesAndTheTitle) {
    CPrintInformation d(false, false);
    ui::findCtrl<QLineEdit>(&d, 1070)->setText("Freezer 2");
    Box(d, 1069)->setChecked(false);
    Box(d, 1024)->setChecked(true);
    // The click copies the controls into options(), so the options are read only after it.
    ui::findCtrl<QPushButton>(&d, 1)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.options().title, "Freezer 2");
    EXPECT_FALSE(d.options().serialNumber);
    EXPECT_TRUE(d.options().tabulated);
    // This option was not touched and keeps its opening state.
    EXPECT_TRUE(d.options().printGraph);
}

// A character the report fonts lack is refused on OK, as the tool refuses it,
// instead of printing as a blank.
TEST(HaccpDialog, OkRefusesWhatTheReportFontsCannotPrint) {
    struct Case {
        int id;
        QString text;
        const char* message;  // empty: accepted
    };
    // A line feed is accepted in the multi-line notes, but a tab in a single-line field is
    // refused. U+0378 is an unassigned code point and U+E000 is for private use. The message names
    // the field and gives the code point in hex.
    const Case cases[] = {
        {1075, QString::fromUtf8("\xE5\x86\xB7\xE5\x87\x8D Caf\xC3\xA9"), ""},
        {1076, QString(QChar(0x0378)), "Location of processor or importer holds U+0378, which the report fonts cannot print."},
        {1078, "A\tB", "Production Code holds U+0009, which the report fonts cannot print."},
        {1079, "line one\nline two", ""},
        {1079, QString("ok ") + QChar(0xE000), "Corrective action or notes holds U+E000, which the report fonts cannot print."},
    };
    for (const auto& c : cases) {
        kt43x::test::ScriptedPrompter prompter;
        CHaccpDlg d;
        // Control 1079 is a QPlainTextEdit and the others are QLineEdits, so the lookup has to ask
        // for the matching type.
        if (c.id == 1079)
            ui::findCtrl<QPlainTextEdit>(&d, c.id)->setPlainText(c.text);
        else
            ui::findCtrl<QLineEdit>(&d, c.id)->setText(c.text);
        ui::findCtrl<QPushButton>(&d, 1)->click();
        if (*c.message == 0) {
            EXPECT_EQ(d.result(), QDialog::Accepted) << c.id;
            EXPECT_TRUE(prompter.messages.empty()) << c.id;
            continue;
        }
        // A refused OK must leave the dialog unaccepted, so that the text can be corrected.
        EXPECT_NE(d.result(), QDialog::Accepted) << c.id;
        ASSERT_EQ(prompter.messages.size(), 1u) << c.id;
        EXPECT_EQ(prompter.messages.front().text, c.message);
    }
}

TEST(PrintChoices, HaccpCancelDropsTheBlockAndOptionCancelPrintsNothing) {
    kt43x::test::ScriptedPrompter prompter;
    const auto fillHaccp = [](QDialog& d) {
        ui::findCtrl<QLineEdit>(&d, 1075)->setText("Acme");
        ui::findCtrl<QPlainTextEdit>(&d, 1079)->setPlainText(QString(200, 'x'));
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    const auto print = [](QDialog& d) {
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    // Leaves the dialog untouched and only returns the result that a cancelled one would give.
    const auto cancel = [](QDialog&) { return int(QDialog::Rejected); };

    // The answers are used in order, the HACCP dialog first and the print options second.
    prompter.dialogAnswers = {fillHaccp, print};
    auto choices = ui::AskPrintChoices(nullptr, false, false);
    ASSERT_TRUE(choices && choices->haccp);
    EXPECT_EQ(choices->haccp->processorName, "Acme");
    // The 200 characters typed into the notes come back cut to the field limit.
    EXPECT_EQ(choices->haccp->notes.size(), std::size_t(CHaccpDlg::kFieldLimit));
    EXPECT_EQ(prompter.dialogTitles.front(), "HACCP Information to be Included on Printout");

    prompter.dialogAnswers = {cancel, print};
    choices = ui::AskPrintChoices(nullptr, true, false);
    ASSERT_TRUE(choices);
    // Cancelling the first dialog does not end the printing: the options are still asked for, and
    // only the HACCP block is left out.
    EXPECT_FALSE(choices->haccp);
    EXPECT_FALSE(choices->options.printGraph) << "text-only mode";

    prompter.dialogAnswers = {fillHaccp, cancel};
    // Cancelling the options gives no choices at all, even though the HACCP dialog before them was
    // accepted.
    EXPECT_FALSE(ui::AskPrintChoices(nullptr, false, false));
    EXPECT_EQ(prompter.unexpected, 0);
}

}  // namespace
