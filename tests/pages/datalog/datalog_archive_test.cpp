// The datalog page archives the whole memory of each finished read with
// samples from a recorder on a line: the rest of the pages read behind the
// datalog read, its own pages over them, the archive's word in the page's status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "datalog_image.h"
#include "pages/datalog/datalog_page.h"
#include "support/archive_folder.h"
#include "support/page_rig.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using archive::ArchiveWriter;

// On a KT431 the fixture's three channels.
DeviceMemoryImage mission_with(RecorderModel model, std::uint32_t samples) {
    return test::datalog_image(model, samples, channel::kTemperature | channel::kAnalog1 | channel::kAnalog2);
}

// Opens the datalog page of the given model with an archive writer on a temporary folder, so a
// test can compare what was stored with what the recorder held. The folder is declared before the
// writer and so outlives it: the writer is gone before its folder is.
struct ArchivingRig : test::PageRig<CDatalogPage> {
    test::ArchiveFolder archive;
    std::unique_ptr<ArchiveWriter> writer;

    // An empty url means the rig's own folder; a test passes another one to make storing fail.
    ArchivingRig(const DeviceMemoryImage& image, RecorderModel model, std::string url = {})
        : test::PageRig<CDatalogPage>(image, model),
          writer(std::make_unique<ArchiveWriter>(url.empty() ? archive.url : url)) {
        session.channel_states = {true, true, false, false};
        // Set before open(), so that the page has its archive from the start.
        context.archive = writer.get();
        if (model == RecorderModel::KT431)
            open<CPageEightDialog>();
        else
            open<CPageThreeDialog>();
    }
    // The page belongs to the base class and would otherwise be destroyed after the writer, while
    // its context still points to it.
    ~ArchivingRig() { page.reset(); }
    QString status() { return ctrl<CValueLabel>(datalog_ctrl::kArchiveStatus)->text(); }
    // Ticks the page, with the window's events, until the archive has spoken.
    bool tickUntilStatus(const QString& was = {}) {
        // Ends early once the page neither reads nor completes, but not in the first 3000 ticks,
        // since a read may not have begun yet.
        for (int tick = 0; tick < 20000; ++tick) {
            page->OnTimer();
            QCoreApplication::processEvents();
            // Compared with the earlier text and not with empty, so a second read can wait for the
            // status to move on from the first one's.
            if (status() != was) return true;
            if (!page->control().completing() && !page->control().reading() && tick > 3000) break;
        }
        // The archive's word can arrive after the page has finished its own work, so the events
        // get two more seconds.
        return test::pump_until([&] { return status() != was; }, std::chrono::milliseconds(2000));
    }
};

TEST(DatalogArchive, AReadWithSamplesIsArchivedWholeAndTheReadStaysShown) {
    for (const RecorderModel model : {RecorderModel::KT430, RecorderModel::KT431}) {
        const DeviceMemoryImage image = mission_with(model, 40);
        ArchivingRig rig(image, model);
        ASSERT_TRUE(rig.tickUntilStatus()) << model_name(model);
        EXPECT_TRUE(rig.status().startsWith("Archived: reading ")) << rig.status().toStdString();
        // Comparing the whole list shows that the read was stored once and in full.
        EXPECT_EQ(rig.archive.images(), std::vector<DeviceMemoryImage>{image}) << model_name(model);
        EXPECT_EQ(rig.page->graph().series(),
                  datalog::datalog_series(datalog::decode_datalog(image, model), rig.page->options()).values);
        EXPECT_EQ(rig.prompter.messages.size(), 0u);
    }
}

TEST(DatalogArchive, NothingIsArchivedWithoutSamplesOrFromAnImage) {
    struct Case {
        const char* name;
        std::uint32_t samples;
        DataSource::Kind route;
    } const cases[] = {
        {"no samples", 0, DataSource::Kind::SerialPort},
        {"image file", 40, DataSource::Kind::ImageFile},
        {"built-in image", 40, DataSource::Kind::BuiltinImage},
    };
    for (const Case& c : cases) {
        const DeviceMemoryImage image = mission_with(RecorderModel::KT430, c.samples);
        ArchivingRig rig(image, RecorderModel::KT430);
        // Both images hold the same mission, so the two routes without a line differ from an
        // archived read only in their source.
        rig.link.transport.file_image() = image;
        rig.link.transport.builtin_image() = image;
        rig.link.transport.route_to(c.route);
        rig.page->OnRefresh();
        for (int tick = 0; tick < 2000; ++tick) rig.page->OnTimer();
        // Shows that the read did finish; otherwise an empty archive would prove nothing.
        EXPECT_TRUE(rig.page->control().has_decoded()) << c.name;
        EXPECT_FALSE(
            test::pump_until([&] { return !rig.status().isEmpty(); }, std::chrono::milliseconds(200)))
            << c.name;
        EXPECT_FALSE(std::filesystem::exists(rig.archive.url)) << c.name;
    }
}

TEST(DatalogArchive, ThePageGoingAwayDropsAnUnfinishedCompletion) {
    ArchivingRig rig(mission_with(RecorderModel::KT430, 40), RecorderModel::KT430);
    // Stops in the middle of the completion, when the rest of the pages is still on its way.
    for (int tick = 0; tick < 2000 && !rig.page->control().completing(); ++tick) rig.page->OnTimer();
    ASSERT_TRUE(rig.page->control().completing());
    rig.page.reset();
    // What is left in the queue must run out without the page that asked for it.
    EXPECT_TRUE(test::run_queue_dry(rig.link.queue));
    // The writer has to be finished before the check below, or a late store could slip past it.
    rig.writer.reset();  // finishes whatever it holds
    EXPECT_FALSE(std::filesystem::exists(rig.archive.url));
}

TEST(DatalogArchive, AFailureShowsOnceInTheStatusAndTheNextReadStoresBoth) {
    test::TempFolder elsewhere;
    // An ordinary file stands where the path needs a folder, so the database cannot be created
    // there.
    const auto blocker = elsewhere.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    DeviceMemoryImage image = mission_with(RecorderModel::KT430, 40);
    ArchivingRig rig(image, RecorderModel::KT430, (blocker / "archive.sqlite").string());
    ASSERT_TRUE(rig.tickUntilStatus());
    const QString failed = rig.status();
    EXPECT_TRUE(failed.startsWith("Not archived, kept for the next read: ")) << failed.toStdString();
    // One failure gives one message; the status must not change again while nothing new is read.
    EXPECT_FALSE(test::pump_until([&] { return rig.status() != failed; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(rig.page->graph().series().size(), 40u) << "the read stays shown";
    EXPECT_EQ(rig.prompter.messages.size(), 0u) << "no message box";

    rig.writer->set_url(rig.archive.url);
    // Changes one byte so that the second image differs from the first and the archive's content
    // shows which is which.
    rig.port.image[reg::kClockSeconds] = 0x33;
    rig.page->OnRefresh();
    ASSERT_TRUE(rig.tickUntilStatus(failed));
    EXPECT_TRUE(rig.status().startsWith("Archived: ")) << rig.status().toStdString();
    // The kept read is stored first, then the new one.
    EXPECT_EQ(rig.archive.images(), (std::vector<DeviceMemoryImage>{image, rig.port.image}));
}

}  // namespace
}  // namespace kt43x
