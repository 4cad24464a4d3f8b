// The KT430 datalog page against kt43x-emu, over the real serial transport at
// 9600-baud pacing, serving the default image of a finished mission.
#include <gtest/gtest.h>

#include <chrono>

#include "link/image_file.h"
#include "pages/datalog/datalog_page.h"
#include "support/archive_folder.h"
#include "support/emulator_rig.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

// Checks the path from the emulator's process through the serial line to the graph and the export.
// Both sides use the same decoder on the same image file, so a difference points to the transport
// or the page and not to the decoding.
TEST(DatalogEndToEnd, ThePageShowsTheMissionTheEmulatorHolds) {
    DeviceMemoryImage image{};
    // Zero means the file was loaded.
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT430, image), 0);
    test::EmulatedPageRig<CPageThreeDialog> rig(
        {KT43X_EMU, "--image", KT43X_DEFAULT_KT430, "--speed", "0", "--baud", "9600"}, RecorderModel::KT430);
    ASSERT_FALSE(rig.terminal.empty());
    ASSERT_TRUE(rig.open);
    {
        CPageThreeDialog& page = *rig.page;
        const test::ScriptedPrompter& prompter = rig.prompter;
        ASSERT_TRUE(
            rig.tickUntil([&] { return page.control().has_decoded(); }, 1500, std::chrono::milliseconds(10)));

        const Mission expected = datalog::decode_datalog(image, RecorderModel::KT430);
        EXPECT_EQ(page.graph().series(), datalog::datalog_series(expected, {}).values);
        EXPECT_EQ(datalog::export_lines(page.control().mission(), page.options()),
                  datalog::export_lines(expected, {}));
        // No message or dialog may have come up that the test did not script.
        EXPECT_EQ(prompter.unexpected, 0);
    }
}

// The archive holds what a read of the whole memory gives, not just the pages the page decodes.
TEST(DatalogEndToEnd, TheArchivedReadIsTheRecordersWholeMemory) {
    // The order of these locals matters: they are destroyed in reverse, so the page goes before
    // the writer it uses, and the writer before the folder that holds its database.
    test::ArchiveFolder archive;
    test::EmulatorRig rig({KT43X_EMU, "--image", KT43X_DEFAULT_KT430, "--speed", "0", "--baud", "0"},
                          RecorderModel::KT430);
    ASSERT_TRUE(rig.open);
    archive::ArchiveWriter writer(archive.url);
    rig.context.archive = &writer;
    CPageThreeDialog page(rig.context);
    test::place_page(page);
    auto* status = ui::findCtrl<CValueLabel>(&page, datalog_ctrl::kArchiveStatus);
    // Ticks the page and the window's events together, because the archive's word reaches the
    // status label through both.
    ASSERT_TRUE(rig.tickUntil(
        [&] {
            page.OnTimer();
            QCoreApplication::processEvents();
        },
        [&] { return !status->text().isEmpty(); }, 3000, std::chrono::milliseconds(10)));
    EXPECT_TRUE(status->text().startsWith("Archived: ")) << status->text().toStdString();

    // A second, independent read of every page over the same line gives the memory to compare
    // with.
    PageRead full(0, kPageCount - 1);
    ASSERT_TRUE(full.queue(rig.link->queue));
    // Drives the queue directly and no longer ticks the page, so the page adds no work of its own.
    ASSERT_TRUE(rig.tickUntil([&] { rig.link->queue.engine_tick(); }, [&] { return full.done(); }, 3000,
                              std::chrono::milliseconds(10)));
    // The read covers pages 0 to kPageCount - 1, so none of these zeros remain once the pages are
    // placed.
    DeviceMemoryImage memory{};
    place_pages(memory, full);
    EXPECT_EQ(archive.images(), std::vector<DeviceMemoryImage>{memory});
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

}  // namespace
}  // namespace kt43x
