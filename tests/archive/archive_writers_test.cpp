// Writers in processes of their own: eight storing one image at once leave
// one reading, and a writer killed at any point leaves an archive that opens
// whole, with every reading it had committed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "archive/mission_archive.h"
#include "archive_engines.h"
#include "archive_fixtures.h"
#include "archive_probe.h"
#include "link/image_file.h"
#include "support/emu_process.h"
#include "support/temp_folder.h"

namespace kt43x::archive {
namespace {

using test::mission_image;
using test::MissionVariant;
using Rows = std::vector<std::vector<std::string>>;
// A program on pipes, as the emulator is run.
using Writer = emu::test::EmuProcess;

constexpr int kWriters = 8;
constexpr int kKills = 40;
constexpr int kLongestDelayUs = 50000;

std::string image_file(const std::filesystem::path& folder, const MissionVariant& mission) {
    static int count = 0;
    const std::string path = (folder / ("mission" + std::to_string(++count) + ".img")).string();
    std::string why;
    EXPECT_EQ(save_image_file(path, mission_image(mission), &why), 0) << why;
    return path;
}

std::unique_ptr<Writer> start_writer(std::vector<std::string> args) {
    args.insert(args.begin(), KT43X_ARCHIVE_WRITER);
    auto writer = std::make_unique<Writer>(args);
    EXPECT_EQ(writer->first_line(), "waiting");
    return writer;
}

class ArchiveWriters : public test::ArchiveEngineTest {};

TEST_P(ArchiveWriters, EightStoringOneImageAtOnceLeaveOneReading) {
    // The archive does not exist yet: the writers also race to create it.
    const std::string url = fresh_url();
    const std::string image = image_file(folder_.path, {});
    std::vector<std::unique_ptr<Writer>> writers;
    for (int i = 0; i < kWriters; ++i) writers.push_back(start_writer({url, image}));
    for (auto& writer : writers) writer->say("go");
    int fresh = 0;
    std::set<std::string> named;  // "MISSION READING" as each writer was told
    for (auto& writer : writers) {
        EXPECT_EQ(writer->first_line(), "opened");
        const std::string line = writer->first_line();
        EXPECT_EQ(writer->wait(), 0) << line;
        fresh += line.rfind("new ", 0) == 0;
        named.insert(line.substr(line.find(' ') + 1));
    }
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(named.size(), 1u);

    EXPECT_EQ(test::archive_rows(url, "SELECT COUNT(*) FROM missions"), (Rows{{"1"}}));
    EXPECT_EQ(test::archive_rows(url, "SELECT COUNT(*) FROM readings"), (Rows{{"1"}}));
    if (GetParam() == test::ArchiveEngine::SQLite) {
        EXPECT_EQ(test::archive_rows(url, "PRAGMA integrity_check"), (Rows{{"ok"}}));
    }
    std::string why;
    auto archive = open_archive(url, &why);
    ASSERT_TRUE(archive) << why;
    const auto rows = archive->missions({}, &why);
    ASSERT_TRUE(rows) << why;
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].readings, 1);
    EXPECT_EQ(std::to_string((*rows)[0].id) + " " + std::to_string((*rows)[0].latestReading), *named.begin());
    EXPECT_EQ(archive->image((*rows)[0].id, std::nullopt, &why), mission_image({})) << why;
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveWriters, test::kArchiveEngines, test::engine_name);

// The archive opens, the engine finds it sound, each reading's bytes hash to
// its sha256, each mission counts its readings and shows the last one stored,
// and no committed reading is gone.
void expect_whole(const std::string& url, const std::set<std::int64_t>& committed) {
    std::string why;
    auto archive = open_archive(url, &why);
    ASSERT_TRUE(archive) << why;
    EXPECT_EQ(test::archive_rows(url, "PRAGMA integrity_check"), (Rows{{"ok"}}));
    const auto missions = archive->missions({}, &why);
    ASSERT_TRUE(missions) << why;
    std::set<std::int64_t> held;
    for (const MissionRow& mission : *missions) {
        const auto readings = archive->readings(mission.id, &why);
        ASSERT_TRUE(readings) << why;
        ASSERT_EQ(mission.readings, static_cast<int>(readings->size())) << "mission " << mission.id;
        EXPECT_EQ(mission.latestReading, readings->back().id);
        EXPECT_EQ(mission.latestSha256, readings->back().sha256);
        for (const ReadingRow& reading : *readings) {
            // image() refuses bytes that are not 6144 or do not hash to the stored sha256.
            EXPECT_TRUE(archive->image(mission.id, reading.id, &why)) << why;
            held.insert(reading.id);
        }
    }
    EXPECT_EQ(test::archive_rows(url, "SELECT COUNT(*) FROM readings"),
              (Rows{{std::to_string(held.size())}}));
    for (const std::int64_t id : committed)
        EXPECT_TRUE(held.count(id)) << "committed reading " << id << " is gone";
}

unsigned kill_seed() {
    if (const char* given = std::getenv("KT43X_KILL_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

TEST(ArchiveWriterKilled, LeavesAnArchiveThatOpensWholeWithWhatItCommitted) {
    const unsigned seed = kill_seed();
    std::cout << "kill delays from seed " << seed << " (KT43X_KILL_SEED=" << seed << " repeats them)\n";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, kLongestDelayUs);
    test::TempFolder folder;
    const std::string url = (folder.path / "archive.sqlite").string();
    std::vector<std::string> args = {url, "--endless", ""};
    for (const MissionVariant& mission : {MissionVariant{}, MissionVariant{.kt431 = true, .serialLast = 0x20},
                                          MissionVariant{.startDay = 0x13, .samples = 2040}})
        args.push_back(image_file(folder.path, mission));

    std::set<std::int64_t> committed;
    for (int run = 0; run < kKills; ++run) {
        // Even runs count the delay from the release, so that some kills land
        // in the open (the first one in creating the archive); odd runs from
        // the open, so that they land in the stores.
        const bool fromOpen = run % 2 == 1;
        const int delay = delayUs(random);
        SCOPED_TRACE("run " + std::to_string(run) + ": killed " + std::to_string(delay) + " us after " +
                     (fromOpen ? "the open" : "the release") + ", seed " + std::to_string(seed));
        args[2] = std::to_string(run * 100000);  // each run's readings are new
        const auto writer = start_writer(args);
        writer->say("go");
        if (fromOpen) {
            ASSERT_EQ(writer->first_line(), "opened");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        writer->send_signal(SIGKILL);
        for (std::string line; !(line = writer->first_line()).empty();) {
            std::istringstream words(line);
            std::string state;
            std::int64_t mission = 0, reading = 0;
            if (words >> state >> mission >> reading) committed.insert(reading);
        }
        // Killed, not ended: no store failed before the kill.
        ASSERT_EQ(writer->wait(), 128 + SIGKILL);
        expect_whole(url, committed);
        if (HasFailure()) return;  // the first broken archive says it all
    }
    std::cout << committed.size() << " readings committed and kept\n";
}

}  // namespace
}  // namespace kt43x::archive
