// The program started with an image file: the window opens it as Select
// Source would, without the Select Interface dialog, and refuses a file that
// is no image as that dialog does before asking for the interface.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <QRadioButton>
#include <fstream>

#include "app/select_source_dialog.h"
#include "app/start_arguments.h"
#include "shell_rig.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

using test::pageIds;
using test::ShellRig;

// The window started as main() starts it with these arguments.
bool startWith(CKT43xDlg& window, const std::vector<std::string>& arguments) {
    // The arguments pass through the real parser, so these tests also cover the handover of its
    // result to OnInitDialog. Arguments that lead to printing or refusal do not belong here, as
    // the expectation below shows.
    const StartChoice start = ParseStartArguments(arguments);
    EXPECT_EQ(start.action, StartChoice::Action::OpenWindow);
    return window.OnInitDialog(start);
}

// Each model's default image is given by its full path. The title, the pages and the model must
// then come from the content of the image, as no dialog is there to name the model.
TEST(StartWithFile, OpensTheImageWithoutAskingForTheInterface) {
    const struct {
        const char* file;
        const char* title;
        // Dialog numbers in the order the window makes its pages. Adding or moving a page for a
        // model means changing its row.
        std::vector<int> pages;
        RecorderModel model;
    } cases[] = {
        {KT43X_DEFAULT_KT430,
         "KT430 Demo Software",
         {129, 130, 131, 132, 133, 158, 159},
         RecorderModel::KT430},
        {KT43X_DEFAULT_KT431,
         "KT431 Demo Software",
         {129, 191, 184, 132, 133, 158, 185, 186},
         RecorderModel::KT431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ShellRig rig;  // its working folder holds no default image
        // The file is loaded a second time, apart from the window, to compare with the image the
        // link holds.
        DeviceMemoryImage bytes{};
        ASSERT_EQ(load_image_file(c.file, bytes), 0);
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(startWith(window, {c.file}));
        // No answers were scripted, and none may be needed: the start shows neither a dialog nor a
        // message.
        EXPECT_TRUE(rig.prompter.dialogTitles.empty());
        EXPECT_TRUE(rig.prompter.messages.empty());
        EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
        EXPECT_EQ(rig.link.transport.file_image(), bytes);
        EXPECT_TRUE(window.autoPoll());
        ShellRig::detect(window);
        // detect() gives up after 20 ticks. A stopped timer shows that detection ended by itself
        // and not at that bound.
        EXPECT_FALSE(window.pollTimer().isActive());
        EXPECT_EQ(window.windowTitle(), c.title);
        EXPECT_EQ(pageIds(window), c.pages);
        EXPECT_EQ(window.session().model, c.model);
        EXPECT_EQ(window.lastImageFile(), c.file);

        // Select Source offers that file, chosen, as after choosing it there.
        QString offered;
        // Starts as false, so the check below also fails if the dialog never opens and the script
        // never runs.
        bool imageFileChosen = false;
        rig.prompter.dialogAnswers = {[&](QDialog& dialog) {
            offered = ui::findCtrl<QLineEdit>(&dialog, 1086)->text();
            imageFileChosen = ui::findCtrl<QRadioButton>(&dialog, 1085)->isChecked();
            // Button 2 is Cancel: the dialog is only read, and the source stays as it was.
            return test::click({2})(dialog);
        }};
        window.OnSelectSource();
        EXPECT_EQ(offered, c.file);
        EXPECT_TRUE(imageFileChosen);
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

// Every case ends in the same refusal, whether the path is absent, has the wrong length or is not
// a regular file. The start then goes on as if no file had been named, and the Select Source
// dialog must give the identical message for the same path.
TEST(StartWithFile, ANonImageIsRefusedAsSelectSourceRefusesItThenTheInterfaceIsAsked) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"short",
         [](const std::filesystem::path& p) {
             // One byte less than 6144, and the next case is one byte more. The two refused
             // lengths leave only 6144 between them, so a check for a minimum or a maximum alone
             // would fail one of the cases.
             std::ofstream(p, std::ios::binary) << std::string(6143, 'x');
         }},
        {"long",
         [](const std::filesystem::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(6145, 'x');
         }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShellRig rig;
        // A good image under its default name in the working folder, so that choosing KT431 after
        // the refusal has something to open.
        rig.writeImage("KT431.img", test::kt431_mission_image());
        const auto path = rig.folder.path / (std::string(c.name) + ".img");
        // Nothing ever writes to the FIFO, so an ordinary blocking open for reading would hang the
        // test. It has to be refused without waiting for data.
        c.make(path);
        const QString file = QString::fromStdString(path.string());
        // Two message boxes are expected: one at the start and one from the Select Source dialog
        // at the end.
        rig.prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
        rig.prompter.dialogAnswers = {test::chooseKT431()};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(startWith(window, {path.string()}));

        ASSERT_EQ(rig.prompter.messages.size(), 1u);
        // A copy, not a reference, because the list of messages grows before the comparison at the
        // end.
        const test::MessagePrompt refusal = rig.prompter.messages[0];
        EXPECT_EQ(refusal.text, "Valid filename needed");
        EXPECT_EQ(refusal.caption, "Using Data file as source");
        EXPECT_EQ(refusal.icon, QMessageBox::Warning);

        // Then the start as without a file: Select Interface, here the default KT431 image.
        ASSERT_EQ(rig.prompter.dialogTitles.size(), 1u);
        EXPECT_EQ(rig.prompter.dialogTitles[0], "Select KT430/31 Interface");
        ShellRig::detect(window);
        EXPECT_EQ(window.windowTitle(), "KT431 Demo Software");
        // The refused path is not kept as the last image file.
        EXPECT_TRUE(window.lastImageFile().isEmpty());

        // The Select Source dialog, OK pressed on that file, says the same.
        CSelectSourceDlg dialog(true, file, true);
        // Called directly, without showing the dialog: the constructor has already filled in the
        // image file choice and the path.
        dialog.accept();
        ASSERT_EQ(rig.prompter.messages.size(), 2u);
        const auto& said = rig.prompter.messages[1];
        EXPECT_EQ(said.text, refusal.text);
        EXPECT_EQ(said.caption, refusal.caption);
        EXPECT_EQ(said.buttons, refusal.buttons);
        EXPECT_EQ(said.icon, refusal.icon);
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

}  // namespace
}  // namespace kt43x
