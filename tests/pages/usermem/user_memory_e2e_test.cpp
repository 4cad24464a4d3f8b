// Both user memory editors against kt43x-emu through the real serial transport:
// what the user saves is in the emulator's memory afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <chrono>

#include "link/image_file.h"
#include "pages/usermem/edit_user_memory.h"
#include "pages/usermem/edit_user_memory_detailed.h"
#include "support/dialog_keys.h"
#include "support/emulator_rig.h"
#include "support/link_waits.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/hex_edit_ctrl.h"

namespace kt43x {
namespace {

// The emulator's memory goes to a file when it quits.
struct WrittenImage {
    test::TempFolder folder;
    std::string written = (folder.path / "emulator.img").string();
};

struct EmulatedRecorder : WrittenImage, test::EmulatorRig {
    EmulatedRecorder()
        : EmulatorRig(
              {KT43X_EMU, "--model", "KT430", "--speed", "0", "--baud", "9600", "--write-image", written}) {}
    // Ticks the dialog every 100 ms, as its timer does, until its read has been shown.
    bool tickUntilShown(CUserMemoryDialog& dialog) {
        return tickUntil([&] { dialog.OnTimer(); }, [&] { return !dialog.ReadRequested(); }, 100);
    }
    // The emulator's user memory once it has written its memory out.
    std::string userMemory() {
        EXPECT_EQ(quit(), 0);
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
