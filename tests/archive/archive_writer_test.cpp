// The background archiver against real SQLite files: what it stores, what it
// reports back on the window's thread, and what it keeps when it cannot store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "mission/recorder_changes.h"
#include "support/archive_folder.h"
#include "support/image_fixtures.h"

namespace kt43x::test {
namespace {

using archive::ArchiveOutcome;
using archive::ArchiveWriter;

// The same mission read at another second of the recorder's clock: another reading of it.
DeviceMemoryImage read_at(int second) {
    DeviceMemoryImage image = kt430_mission_image();
    image[reg::kClockSeconds] = static_cast<std::uint8_t>((second / 10) << 4 | second % 10);
    return image;
}

struct Reports {
    std::vector<ArchiveOutcome> heard;
    ArchiveWriter::Report report() {
        return [this](const ArchiveOutcome& outcome) { heard.push_back(outcome); };
    }
    bool count(std::size_t n) {
        return pump_until([&] { return heard.size() >= n; });
    }
};

TEST(ArchiveWriter, StoresAReadOnceAndKnowsItAgain) {
    ArchiveFolder rig;
    Reports reports;
    ArchiveWriter writer(rig.url);
    writer.submit(read_at(9), reports.report());
    writer.submit(read_at(9), reports.report());
    ASSERT_TRUE(reports.count(2));

    const ArchiveOutcome& first = reports.heard[0];
    const ArchiveOutcome& second = reports.heard[1];
    ASSERT_TRUE(first.stored) << first.why;
    ASSERT_TRUE(second.stored) << second.why;
    EXPECT_TRUE(first.stored->isNew);
    EXPECT_FALSE(second.stored->isNew);
    EXPECT_EQ(second.stored->mission, first.stored->mission);
    EXPECT_EQ(first.waiting, 0);
    EXPECT_EQ(rig.images(), std::vector<DeviceMemoryImage>{read_at(9)});
}

TEST(ArchiveWriter, AFailureIsReportedOnceAndItsReadStoredWithTheNext) {
    ArchiveFolder rig;
    // A folder that takes no file, even for root: a path under a regular file.
    const auto blocker = rig.folder.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    Reports reports;
    ArchiveWriter writer((blocker / "archive.sqlite").string());
    writer.submit(read_at(1), reports.report());
    ASSERT_TRUE(reports.count(1));
    // Nothing more comes of it.
    EXPECT_FALSE(pump_until([&] { return reports.heard.size() > 1; }, std::chrono::milliseconds(300)));
    ASSERT_EQ(reports.heard.size(), 1u);
    EXPECT_FALSE(reports.heard[0].stored);
    EXPECT_FALSE(reports.heard[0].why.empty());
    EXPECT_EQ(reports.heard[0].why.find('\n'), std::string::npos) << reports.heard[0].why;
    EXPECT_EQ(reports.heard[0].waiting, 1);

    writer.set_url(rig.url);
    writer.submit(read_at(2), reports.report());
    ASSERT_TRUE(reports.count(2));
    const ArchiveOutcome& fixed = reports.heard[1];
    ASSERT_TRUE(fixed.stored) << fixed.why;
    EXPECT_TRUE(fixed.stored->isNew);
    EXPECT_EQ(fixed.earlier, 1);
    EXPECT_EQ(fixed.waiting, 0);
    EXPECT_EQ(rig.images(), (std::vector<DeviceMemoryImage>{read_at(1), read_at(2)}));
}

// A change entered while the archive cannot be written is kept and appended,
// before the next one and in order, once it can.
TEST(ArchiveWriter, AnAuditEntryThatFailedIsAppendedBeforeTheNext) {
    ArchiveFolder rig;
    const auto blocker = rig.folder.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    std::vector<archive::AuditOutcome> heard;
    const auto report = [&](const archive::AuditOutcome& outcome) { heard.push_back(outcome); };
    const auto entry = [](const char* action) {
        RecorderChange change{action,
                              RecorderModel::KT430,
                              "01020A0B0C0D0E0F",
                              {{0x0B, 0x54, 0x50, 0x50}},
                              Confirmation::Confirmed};
        return archive::change_entry(change, archive::local_actor("kt43x"));
    };
    ArchiveWriter writer((blocker / "archive.sqlite").string());
    writer.append(entry(action::kThresholds), report);
    ASSERT_TRUE(pump_until([&] { return heard.size() == 1; }));
    EXPECT_FALSE(heard[0].appended);
    EXPECT_FALSE(heard[0].why.empty());
    EXPECT_EQ(heard[0].waiting, 1);

    writer.set_url(rig.url);
    writer.append(entry(action::kClock), report);
    ASSERT_TRUE(pump_until([&] { return heard.size() == 2; }));
    ASSERT_TRUE(heard[1].appended) << heard[1].why;
    EXPECT_EQ(heard[1].appended->action, action::kClock);
    EXPECT_EQ(heard[1].waiting, 0);
    std::string why;
    const auto trail = rig.open()->audit_entries({}, &why);
    ASSERT_TRUE(trail) << why;
    std::vector<std::string> actions;
    for (const auto& e : *trail) actions.push_back(e.action);
    EXPECT_EQ(actions, (std::vector<std::string>{action::kThresholds, action::kClock}));
    EXPECT_EQ(heard[1].appended->seq, trail->back().seq);
}

archive::AuditEntry clock_change_entry(int n) {
    RecorderChange change{action::kClock, RecorderModel::KT430, "01020A0B0C0D0E0F",
                          {{0x00, 0x10, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n)}},
                          Confirmation::Confirmed};
    return archive::change_entry(change, archive::local_actor("kt43x"));
}

TEST(ArchiveWriter, GoingAwayAppendsEveryEntryHandedToIt) {
    ArchiveFolder rig;
    constexpr int kEntries = 20;
    {
        ArchiveWriter writer(rig.url);
        // Images not begun may be dropped; entries of the trail may not.
        for (int n = 0; n < kEntries; ++n) {
            writer.submit(read_at(n));
            writer.append(clock_change_entry(n));
        }
    }
    std::string why;
    const auto trail = rig.open()->audit_entries({}, &why);
    ASSERT_TRUE(trail) << why;
    std::vector<std::string> changes, expected;
    for (const auto& e : *trail)
        if (e.action == action::kClock) changes.push_back(e.detail);
    for (int n = 0; n < kEntries; ++n) expected.push_back(change_detail({action::kClock, {}, "",
        {{0x00, 0x10, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n)}}, Confirmation::Confirmed}));
    EXPECT_EQ(changes, expected);
}

TEST(ArchiveWriter, ANewUrlOpensAnotherArchive) {
    ArchiveFolder first, second;
    Reports reports;
    ArchiveWriter writer(first.url);
    writer.submit(read_at(1), reports.report());
    ASSERT_TRUE(reports.count(1));
    writer.set_url(second.url);
    EXPECT_EQ(writer.url(), second.url);
    writer.submit(read_at(2), reports.report());
    ASSERT_TRUE(reports.count(2));
    ASSERT_TRUE(reports.heard[1].stored) << reports.heard[1].why;
    EXPECT_EQ(first.images(), std::vector<DeviceMemoryImage>{read_at(1)});
    EXPECT_EQ(second.images(), std::vector<DeviceMemoryImage>{read_at(2)});
}

TEST(ArchiveWriter, GoingAwayWithWorkInHandLosesNothingAcknowledged) {
    ArchiveFolder rig;
    Reports reports;
    constexpr int kReads = 12;
    {
        ArchiveWriter writer(rig.url);
        writer.submit(read_at(0), reports.report());
        ASSERT_TRUE(reports.count(1));
        for (int s = 1; s < kReads; ++s) writer.submit(read_at(s), reports.report());
        // Whatever the worker holds now, it finishes, then stops.
    }
    const std::size_t acknowledged = reports.heard.size();
    for (const auto& outcome : reports.heard) EXPECT_TRUE(outcome.stored) << outcome.why;
    // No report comes once the writer is gone.
    EXPECT_FALSE(
        pump_until([&] { return reports.heard.size() > acknowledged; }, std::chrono::milliseconds(200)));

    // Every read acknowledged is there, whole, in the order submitted, and
    // what was stored beyond them is a run of the next ones, never a gap.
    const auto stored = rig.images();
    ASSERT_GE(stored.size(), acknowledged);
    ASSERT_LE(stored.size(), static_cast<std::size_t>(kReads));
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], read_at(static_cast<int>(i))) << i;
}

}  // namespace
}  // namespace kt43x::test
