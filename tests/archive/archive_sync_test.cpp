// Store and forward: a sync uploads what the other archive lacks, once,
// keeps each reading's origin, and leaves its own archive as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "archive/mission_archive.h"
#include "archive_engines.h"
#include "archive_fixtures.h"
#include "archive_probe.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace kt43x::archive {
namespace {

using test::MissionVariant;
using test::mission_image;

// Calls each with every reading the archive holds, mission by mission; a list that fails fails the test.
void for_each_reading(MissionArchive& archive,
                      const std::function<void(const MissionRow&, const ReadingRow&)>& each) {
    std::string why;
    const auto rows = archive.missions({}, &why);
    EXPECT_TRUE(rows) << why;
    for (const auto& row : rows.value_or(std::vector<MissionRow>{})) {
        const auto readings = archive.readings(row.id, &why);
        EXPECT_TRUE(readings) << why;
        for (const auto& r : readings.value_or(std::vector<ReadingRow>{})) each(row, r);
    }
}

std::vector<std::string> hashes(MissionArchive& archive) {
    std::vector<std::string> all;
    for_each_reading(archive, [&](const MissionRow&, const ReadingRow& r) { all.push_back(r.sha256); });
    std::sort(all.begin(), all.end());
    return all;
}

// Each reading as it is held: mission, id, hash, origin, and the hash of the bytes image() gives back.
std::vector<std::string> held_readings(MissionArchive& archive) {
    std::vector<std::string> all;
    for_each_reading(archive, [&](const MissionRow& row, const ReadingRow& r) {
        std::string why;
        const auto image = archive.image(row.id, r.id, &why);
        EXPECT_TRUE(image) << why;
        all.push_back(std::to_string(row.id) + " " + std::to_string(r.id) + " " + r.sha256 + " " +
                      r.origin.readUtc + " " + r.origin.station + " " + r.origin.program + " " +
                      (image ? reading_facts(*image).sha256 : why));
    });
    return all;
}

class ArchiveSync : public test::ArchiveEngineTest {};

TEST_P(ArchiveSync, UploadsWhatTheOtherLacksOnceWithItsOrigin) {
    // A workstation's SQLite archive forwards to the engine under test.
    test::TempFolder folder;
    std::string why;
    auto local = open_archive((folder.path / "local.sqlite").string(), &why);
    ASSERT_TRUE(local) << why;
    auto shared = open_fresh();
    ReadingOrigin station = local_origin("kt43xctl");
    station.station = "bench-3";
    station.readUtc = "2026-03-15T14:10:00Z";
    for (std::uint16_t samples : {100, 110, 120})
        for (std::uint8_t serial : {0x01, 0x02})
            ASSERT_TRUE(local->store(mission_image({.serialLast = serial, .samples = samples}), station, &why))
                << why;
    // The server already holds one of them, read elsewhere.
    ASSERT_TRUE(shared->store(mission_image({.serialLast = 0x01, .samples = 100}), local_origin("kt43x"), &why));
    const auto localBefore = hashes(*local);

    std::vector<std::pair<int, int>> steps;
    const auto first = local->sync_to(*shared, &why, 2, [&](int done, int total) { steps.push_back({done, total}); });
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(first->uploaded, 5);
    EXPECT_EQ(first->present, 1);
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{2, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(hashes(*shared), localBefore);
    EXPECT_EQ(hashes(*local), localBefore);

    const auto second = local->sync_to(*shared, &why);
    ASSERT_TRUE(second) << why;
    EXPECT_EQ(second->uploaded, 0);
    EXPECT_EQ(second->present, 6);
    EXPECT_EQ(hashes(*shared), localBefore);

    // Each mission once, with its readings and their origins as read.
    const auto rows = shared->missions({}, &why);
    ASSERT_TRUE(rows) << why;
    ASSERT_EQ(rows->size(), 2u);
    for (const auto& row : *rows) {
        EXPECT_EQ(row.readings, 3);
        const auto readings = shared->readings(row.id, &why);
        ASSERT_TRUE(readings) << why;
        for (const auto& r : *readings)
            if (r.origin.program == "kt43xctl") {
                EXPECT_EQ(r.origin.station, "bench-3");
                EXPECT_EQ(r.origin.readUtc, "2026-03-15T14:10:00Z");
            }
    }
}

// A server that goes away between two batches: the sync fails in one line,
// leaves the workstation's archive as it was, and the next one, once the
// server is back, uploads what had not arrived, each reading once.
TEST(ArchiveSyncInterrupted, FailsInOneLineAndTheNextSyncCompletesIt) {
    test::PgServer server;  // its own: this test takes it away
    ASSERT_TRUE(server.running()) << server.why();
    const std::string url = server.url("interrupted");
    test::TempFolder folder;
    std::string why;
    auto local = open_archive((folder.path / "local.sqlite").string(), &why);
    ASSERT_TRUE(local) << why;
    for (std::uint16_t samples : {100, 110, 120, 130})
        for (std::uint8_t serial : {0x01, 0x02, 0x03})
            ASSERT_TRUE(local->store(mission_image({.serialLast = serial, .samples = samples}),
                                     local_origin("kt43xctl"), &why))
                << why;
    const auto before = held_readings(*local);
    const auto localHashes = hashes(*local);
    ASSERT_EQ(localHashes.size(), 12u);
    {
        auto shared = open_archive(url, &why);
        ASSERT_TRUE(shared) << why;
        std::vector<std::pair<int, int>> steps;
        const auto cut = local->sync_to(*shared, &why, 3, [&](int done, int total) {
            steps.push_back({done, total});
            if (steps.size() == 1) server.stop();
        });
        EXPECT_FALSE(cut);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{3, 12}}));
    }
    EXPECT_EQ(held_readings(*local), before);

    ASSERT_TRUE(server.start()) << server.why();
    auto shared = open_archive(url, &why);
    ASSERT_TRUE(shared) << why;
    EXPECT_EQ(hashes(*shared).size(), 3u);  // the batch committed before the server went
    const auto resumed = local->sync_to(*shared, &why, 3);
    ASSERT_TRUE(resumed) << why;
    EXPECT_EQ(resumed->uploaded, 9);
    EXPECT_EQ(resumed->present, 3);
    std::vector<std::string> arrived;
    for (const auto& row : test::archive_rows(url, "SELECT sha256, COUNT(*) FROM readings GROUP BY sha256")) {
        EXPECT_EQ(row[1], "1") << row[0];
        arrived.push_back(row[0]);
    }
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, localHashes);
    EXPECT_EQ(held_readings(*local), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveSync, test::kArchiveEngines, test::engine_name);

}  // namespace
}  // namespace kt43x::archive
