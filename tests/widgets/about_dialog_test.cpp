/*
 * Checks the About dialog's labels, links and OK button by looking its controls up by numeric id.
 * Each test first moves the process into a fresh temporary folder, because the version labels
 * depend on which program file lies there or in its Release subfolder. The files must therefore be
 * in place before the dialog is built, and the labels are read straight afterwards, without
 * showing it.
 */
#include "app/about_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>

#include "support/scripted_prompter.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/hyperlink.h"

namespace {

namespace fs = std::filesystem;

// Runs the About box from a folder of the test's making.
struct InFolder {
    kt43x::test::TempFolder folder;
    QString previous = QDir::currentPath();
    InFolder() { QDir::setCurrent(QString::fromStdString(folder.path.string())); }
    // The body runs before the members are destroyed, so the process has already left the folder
    // when TempFolder ends.
    ~InFolder() { QDir::setCurrent(previous); }
};

QString textOf(const CAboutDlg& about, int id) {
    // A missing control gives a text naming its id, so the comparison fails readably instead of
    // dereferencing null.
    const QLabel* label = ui::findCtrl<QLabel>(&about, id);
    return label ? label->text() : "(no control " + QString::number(id) + ")";
}

// This test program carries the version record as the program does.
void copyOfThisProgram(const fs::path& to) {
    fs::create_directories(to.parent_path());
    // copy_file throws if the target exists, so each case needs its own folder.
    fs::copy_file(QCoreApplication::applicationFilePath().toStdString(), to);
}

TEST(AboutDlg, ShowsTheVersionRecordOfTheProgramFile) {
    enum class Release { None, Program, NotAProgram };
    struct Case {
        const char* name;
        Release release;
        bool programBeside;
        bool found;
    };
    // In the last case the file in Release wins although it has no record: the good copy beside it
    // is not used as a fallback.
    const Case cases[] = {
        {"no program file", Release::None, false, false},
        {"program file in the folder", Release::None, true, true},
        {"program file in Release", Release::Program, false, true},
        {"Release holds a file without record", Release::NotAProgram, true, false},
    };
    for (const Case& c : cases) {
        InFolder here;
        if (c.programBeside) copyOfThisProgram(here.folder.path / "kt43x");
        if (c.release == Release::Program) copyOfThisProgram(here.folder.path / "Release" / "kt43x");
        if (c.release == Release::NotAProgram) {
            fs::create_directory(here.folder.path / "Release");
            std::ofstream(here.folder.path / "Release" / "kt43x") << "not a program";
        }
        CAboutDlg about;
        const QString expected[][2] = {
            {"KT430 / KT431 Evaluation Software", "Unavailable"},
            {"Norvane", "Unavailable"},
            {"Copyright (C) 2001-2024 Norvane Instruments", "Unavailable"},
            {"Version 2.001", "Version Unavailable"},
        };
        // Paired by position with the rows of expected, which is why 1105 comes before 1104.
        const int ids[] = {1103, 1105, 1104, 1106};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(textOf(about, ids[i]), expected[i][c.found ? 0 : 1]) << c.name;
    }
}

TEST(AboutDlg, BuildTimeAndLinks) {
    InFolder here;
    CAboutDlg about;
    // A day below ten is padded with a space, as in "Mar  5 2024 , 08:01:09", hence the space or
    // digit before the last day digit.
    EXPECT_TRUE(QRegularExpression(R"(^[A-Z][a-z]{2} [ \d]\d \d{4} , \d\d:\d\d:\d\d$)")
                    .match(textOf(about, 1107))
                    .hasMatch())
        << textOf(about, 1107).toStdString();
    for (int id : {1000, 1001}) {
        const CHyperLink* link = ui::findCtrl<CHyperLink>(&about, id);
        ASSERT_NE(link, nullptr) << id;
        EXPECT_TRUE(link->text().startsWith("https://")) << id;
        EXPECT_EQ(link->GetTarget(), link->text());
    }
    EXPECT_NE(ui::findCtrl<CHyperLink>(&about, 1000)->text(), ui::findCtrl<CHyperLink>(&about, 1001)->text());
}

TEST(AboutDlg, FailedLinkIsAWarningAndOkCloses) {
    InFolder here;
    kt43x::test::ScriptedPrompter prompter;
    CAboutDlg about;
    auto* link = ui::findCtrl<CHyperLink>(&about, 1001);
    ASSERT_NE(link, nullptr);
    // Replaces the real opener, so the test starts no browser and the failure is the same on every
    // machine.
    link->SetOpener([](const QString&) {
        return hyperlink::OpenResult{false, hyperlink::kErrorNoAssociation};
    });
    EXPECT_FALSE(link->Open());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(prompter.messages[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(link->IsVisited());

    auto* ok = ui::findCtrl<QPushButton>(&about, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
