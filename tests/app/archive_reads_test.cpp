// Archiving what the shell reads: the archive settings of Select Source, and
// the memory dump archived from a recorder on a line as the profile says,
// with a failure shown in the dialog's own text and once in the debug channel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/main_window_ids.h"
#include "app/memory_to_file_dialog.h"
#include "app/select_source_dialog.h"
#include "archive/archive_location.h"
#include "shell_rig.h"
#include "support/archive_folder.h"
#include "support/debug_viewer.h"
#include "support/dialog_ctrl.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

using test::ctrl;
using test::ShellRig;

TEST(ArchiveSettings, SelectSourceStoresThemWhenAcceptedAndNeverAPassword) {
    const std::string withPassword = "postgresql://kt:secret@db.example/kt43x";
    std::string refusal;
    ASSERT_FALSE(archive::parse_archive_location(withPassword, &refusal));
    struct Case {
        std::string url;
        bool everyRead;
        bool accepted;
    } const cases[] = {
        {"", false, true},
        {"sqlite:/srv/kt43x/archive.sqlite", true, true},
        {"postgresql://kt@db.example/kt43x", true, true},
        {withPassword, true, false},
    };
    for (const Case& c : cases) {
        ShellRig rig;
        CSelectSourceDlg dialog(false, "", true);
        auto* every = ctrl<QCheckBox>(dialog, CSelectSourceDlg::kArchiveEveryRead);
        ASSERT_NE(every, nullptr);
        EXPECT_EQ(every->text(), "Archive every mission read");
        EXPECT_TRUE(every->isChecked()) << "on by default";
        every->setChecked(c.everyRead);
        ctrl<QLineEdit>(dialog, CSelectSourceDlg::kArchiveUrl)->setText(QString::fromStdString(c.url));
        ctrl<QPushButton>(dialog, 1)->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.url;
        auto* refused = ctrl<QLabel>(dialog, CSelectSourceDlg::kArchiveRefused);
        EXPECT_EQ(refused->isVisibleTo(&dialog), !c.accepted) << c.url;
        if (c.accepted) {
            EXPECT_EQ(rig.profileValue("Archive").toString().toStdString(), c.url);
            EXPECT_EQ(rig.profileValue("ArchiveEveryRead").toBool(), c.everyRead);
            // The dialog opens again with what was stored.
            CSelectSourceDlg again(false, "", true);
            EXPECT_EQ(ctrl<QCheckBox>(again, CSelectSourceDlg::kArchiveEveryRead)->isChecked(), c.everyRead);
            EXPECT_EQ(ctrl<QLineEdit>(again, CSelectSourceDlg::kArchiveUrl)->text().toStdString(), c.url);
        } else {
            EXPECT_TRUE(refused->text().contains(QString::fromStdString(refusal)))
                << refused->text().toStdString();
            EXPECT_FALSE(rig.profileValue("Archive").isValid()) << "nothing stored";
            EXPECT_FALSE(rig.profileValue("ArchiveEveryRead").isValid());
        }
        EXPECT_EQ(rig.prompter.messages.size(), 0u) << "no message box";
    }
}

// Runs a dump in the dialog the window opens: Save, the warning, the file, the
// reads, and the archive's word. True in archived when it said it has the image.
std::function<int(QDialog&)> runDump(const test::ScriptedPrompter& prompter, bool* archived) {
    return [&prompter, archived](QDialog& shown) {
        auto& dump = static_cast<CMemoryToFile&>(shown);
        ctrl<QPushButton>(dump, 1058)->click();
        for (int i = 0; i < 5000 && prompter.messages.size() < 2; ++i) dump.OnTimer();
        // The dialog ends once the archive has had its say.
        test::pump_until([&] { return dump.result() == QDialog::Accepted; });
        *archived = ctrl<QLabel>(dump, CMemoryToFile::kArchiveStatus)->text().startsWith("Archived: ");
        return dump.result();
    };
}

TEST(ArchiveReads, TheWindowsMemoryDumpIsArchivedFromARecorderOnALineOnly) {
    struct Case {
        const char* name;
        bool line;
        bool everyRead;
    } const cases[] = {
        {"recorder on a line", true, true},
        {"recorder on a line, archiving off", true, false},
        {"image file", false, true},
    };
    for (const Case& c : cases) {
        ShellRig rig;
        test::ArchiveFolder archive;
        rig.setProfile("Archive", QString::fromStdString(archive.url));
        rig.setProfile("ArchiveEveryRead", c.everyRead);
        test::AnsweringPort line(test::kt431_mission_image());
        if (c.line) {
            line.plug_into(rig.link.transport);
        } else {
            rig.link.transport.route_to(DataSource::Kind::ImageFile);
            rig.link.transport.file_image() = test::kt431_mission_image();
        }
        CKT43xDlg window(rig.link);
        bool archivedShown = false;
        rig.prompter.dialogAnswers = {runDump(rig.prompter, &archivedShown)};
        rig.prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
        rig.prompter.fileAnswers = {QString::fromStdString((rig.folder.path / "dump.hex").string())};
        window.OnButton(main_ctrl::kDumpButton);
        ASSERT_EQ(rig.prompter.messages.size(), 2u) << c.name;
        EXPECT_TRUE(rig.prompter.messages[1].text.endsWith(" Saved.")) << c.name;
        if (c.line && c.everyRead) {
            EXPECT_TRUE(archivedShown) << c.name;
            // What the line's recorder holds: the dump is a full read of it.
            EXPECT_EQ(archive.images(), std::vector<DeviceMemoryImage>{line.image}) << c.name;
        } else {
            EXPECT_FALSE(archivedShown) << c.name;
            EXPECT_FALSE(std::filesystem::exists(archive.url)) << c.name << ": nothing archived";
        }
        EXPECT_EQ(rig.prompter.unexpected, 0) << c.name;
    }
}

// A link whose debug channel a viewer hears.
struct ViewedDumpRig {
    test::TempFolder folder;
    test::DebugViewer viewer{folder.path.string()};
    DebugChannel channel{folder.path.string()};
    test::ManualClock clock;
    Link link{clock, channel};
    test::AnsweringPort line{test::kt430_mission_image()};
    test::ScriptedPrompter prompter;
    test::ArchiveFolder archive;

    ViewedDumpRig() {
        test::fail_on_device_not_found(link.queue);
        line.plug_into(link.transport);
    }
    // A dump read to its end; the archive's word is still to come.
    std::unique_ptr<CMemoryToFile> dump(archive::ArchiveWriter& writer) {
        prompter.messages.clear();
        prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
        prompter.fileAnswers = {QString::fromStdString((folder.path / "dump.hex").string())};
        auto dialog = std::make_unique<CMemoryToFile>(link.queue, nullptr, &writer);
        ctrl<QPushButton>(*dialog, 1058)->click();
        for (int i = 0; i < 5000 && prompter.messages.size() < 2; ++i) dialog->OnTimer();
        // Only the archive speaks from here on, as the viewer's queue is short.
        dialog->timer().stop();
        while (viewer.next(0)) {
        }
        return dialog;
    }
    int archiveMessages() {
        int n = 0;
        while (const auto m = viewer.next(100)) n += m->text.rfind("Archive: ", 0) == 0;
        return n;
    }
};

TEST(ArchiveReads, ADumpTheArchiveCannotTakeSaysWhyInTheDialogAndIsStoredWithTheNext) {
    ViewedDumpRig rig;
    ASSERT_TRUE(rig.viewer.bound());
    const auto blocker = rig.folder.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    archive::ArchiveWriter writer((blocker / "archive.sqlite").string());

    auto dialog = rig.dump(writer);
    auto* status = ctrl<QLabel>(*dialog, CMemoryToFile::kArchiveStatus);
    ASSERT_TRUE(test::pump_until([&] {
        return status->text().startsWith("Not archived, kept for the next read: ");
    })) << status->text().toStdString();
    EXPECT_EQ(rig.archiveMessages(), 1);
    EXPECT_EQ(dialog->result(), 0) << "the dialog stays with the reason";
    EXPECT_TRUE(ctrl(*dialog, 2)->isEnabled());
    ctrl<QPushButton>(*dialog, 2)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "the file was written";
    EXPECT_EQ(rig.prompter.messages.size(), 2u) << "no message box of its own";

    // The folder fixed: the next dump stores the kept one too.
    const DeviceMemoryImage first = rig.line.image;
    rig.line.image[reg::kClockSeconds] = 0x42;
    writer.set_url(rig.archive.url);
    dialog = rig.dump(writer);
    status = ctrl<QLabel>(*dialog, CMemoryToFile::kArchiveStatus);
    ASSERT_TRUE(test::pump_until([&] { return dialog->result() == QDialog::Accepted; }))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().startsWith("Archived: ")) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains("1 earlier")) << status->text().toStdString();
    EXPECT_EQ(rig.archiveMessages(), 0);
    EXPECT_EQ(rig.archive.images(), (std::vector<DeviceMemoryImage>{first, rig.line.image}));
}

}  // namespace
}  // namespace kt43x
