// Both user memory editors against kt43x-emu through the real serial transport:
// what the user saves is in the emulator's memory afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <chrono>

#include "../mission/dialog_keys.h"
#include "link/image_file.h"
#include "pages/usermem/edit_user_memory.h"
#include "pages/usermem/edit_user_memory_detailed.h"
#include "support/emu_process.h"
#include "support/link_waits.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/hex_edit_ctrl.h"

namespace kt43x {
namespace {

struct EmulatedRecorder {
    test::TempFolder folder;
    std::string written = (folder.path / "emulator.img").string();
    emu::test::EmuProcess emulator{
        {KT43X_EMU, "--model", "KT430", "--speed", "0", "--baud", "9600", "--write-image", written}};
    DebugChannel quiet{"/nonexistent/kt43x-test"};
    std::unique_ptr<Link> link = std::make_unique<Link>(SystemClock::instance(), quiet);
    test::ScriptedPrompter prompter;
    bool open = false;

    EmulatedRecorder() {
        test::fail_on_device_not_found(link->queue);
        link->transport.route_to(DataSource::Kind::SerialPort);
        const std::string port = emulator.first_line();
        open = !port.empty() && link->transport.InitComPort(port) == 1;
    }
    // Ticks the dialog every 100 ms, as its timer does, until its read has been shown.
    bool tickUntilShown(CUserMemoryDialog& dialog) {
        return test::ticks_until(
            link->queue, [&] { dialog.OnTimer(); }, [&] { return !dialog.ReadRequested(); }, 100);
    }
    // The emulator's user memory once it has written its memory out.
    std::string userMemory() {
        link.reset();  // the port closes before the emulator goes
        emulator.say("quit");
        EXPECT_EQ(emulator.wait(), 0);
        DeviceMemoryImage image{};
        EXPECT_EQ(load_image_file(written, image), 0);
        return std::string(image.begin() + 0x40, image.begin() + 0x60);
    }
};

TEST(UserMemoryOverSerial, TheTextEditorSavesAndReadsBack) {
    EmulatedRecorder r;
    ASSERT_TRUE(r.open);
    {
        CEditUserMemory dialog(r.link->queue);
        dialog.show();
        ASSERT_TRUE(r.tickUntilShown(dialog));
        auto* field = ui::findCtrl<QLineEdit>(&dialog, usermem_ctrl::kText);
        field->selectAll();
        test::typeText(field, "Freezer 2");
        ui::findCtrl<QAbstractButton>(&dialog, usermem_ctrl::kSave)->click();
        ASSERT_TRUE(r.tickUntilShown(dialog));
        EXPECT_EQ(field->text(), "Freezer 2");
        ui::findCtrl<QAbstractButton>(&dialog, usermem_ctrl::kClose)->click();
    }
    ASSERT_EQ(r.prompter.messages.size(), 1u);  // the read back confirms the Save
    EXPECT_EQ(r.prompter.messages[0].text, "User Memory Saved.");
    EXPECT_EQ(r.userMemory(), std::string("Freezer 2") + std::string(23, '\0'));
}

TEST(UserMemoryOverSerial, TheDetailedEditorsYesToSaveDataWritesAfterItClosed) {
    EmulatedRecorder r;
    ASSERT_TRUE(r.open);
    {
        CEditUserMemoryDetailed dialog(r.link->queue);
        dialog.show();
        ASSERT_TRUE(r.tickUntilShown(dialog));
        auto* hex = ui::findCtrl<CHexEditCtrl>(&dialog, usermem_ctrl::kHexEdit);
        test::pressKey(hex, Qt::Key_Tab);
        test::typeText(hex, "Dock 5");
        r.prompter.messageAnswers = {QMessageBox::Yes};
        ui::findCtrl<QAbstractButton>(&dialog, usermem_ctrl::kClose)->click();
        ASSERT_EQ(r.prompter.messages.size(), 1u);
        EXPECT_EQ(r.prompter.messages[0].text, "Save Data?");
    }
    // The tab pages' ticks send what the dialog left queued.
    EXPECT_TRUE(test::ticks_until(
            r.link->queue, [&] { r.link->queue.engine_tick(); }, [&] { return r.link->queue.pending_commands() == 0; }, 400,
        std::chrono::milliseconds(10)));
    EXPECT_EQ(r.userMemory().substr(0, 7), std::string("Dock 5\0", 7));
}

}  // namespace
}  // namespace kt43x
