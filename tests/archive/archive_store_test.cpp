// The store on both engines: what a reading keeps, when it is new, the
// mission it joins, the summary the list shows and the filters.
#include <gtest/gtest.h>

#include <fstream>

#include "archive/mission_archive.h"
#include "archive_engines.h"
#include "archive_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x::archive {
namespace {

using test::MissionVariant;
using test::mission_image;

// Fixes the reading time, so that the tests can tell which store set a mission's lastRead.
ReadingOrigin origin_at(const std::string& utc) {
    ReadingOrigin o = local_origin("kt43xctl");
    o.readUtc = utc;
    return o;
}

// Gives the suite a name of its own; each TEST_P below runs once per engine through the
// instantiation at the end.
class ArchiveStore : public test::ArchiveEngineTest {};

TEST_P(ArchiveStore, KeepsEachImageOnceAsAReadingOfItsMission) {
    auto archive = open_fresh();
    std::string why;
    const auto first = mission_image({});
    const auto stored = archive->store(first, origin_at("2026-03-15T14:10:00Z"), &why);
    ASSERT_TRUE(stored) << why;
    EXPECT_TRUE(stored->isNew);
    // The same bytes with a later time: the store succeeds but hands back the ids it gave before,
    // with isNew false.
    const auto again = archive->store(first, origin_at("2026-03-15T15:00:00Z"), &why);
    ASSERT_TRUE(again) << why;
    EXPECT_FALSE(again->isNew);
    EXPECT_EQ(again->mission, stored->mission);
    EXPECT_EQ(again->reading, stored->reading);

    // More samples later: the same mission, a second reading, and the list shows the latest.
    const auto later = archive->store(mission_image({.samples = 130}), origin_at("2026-03-15T16:00:00Z"), &why);
    ASSERT_TRUE(later) << why;
    EXPECT_TRUE(later->isNew);
    EXPECT_EQ(later->mission, stored->mission);
    EXPECT_NE(later->reading, stored->reading);
    // Another serial number, start or rate is another mission.
    for (const MissionVariant& other : {MissionVariant{.serialLast = 0x10}, MissionVariant{.startDay = 0x13},
                                        MissionVariant{.rate = 5}}) {
        const auto r = archive->store(mission_image(other), origin_at("2026-03-15T17:00:00Z"), &why);
        ASSERT_TRUE(r) << why;
        EXPECT_TRUE(r->isNew);
        EXPECT_NE(r->mission, stored->mission);
    }

    const auto row = archive->mission(stored->mission, &why);
    ASSERT_TRUE(row) << why;
    // Two, not three: the repeated store of the first image added no reading.
    EXPECT_EQ(row->readings, 2);
    EXPECT_EQ(row->latestReading, later->reading);
    EXPECT_EQ(row->summary.samples, 130u);
    EXPECT_EQ(row->lastRead, "2026-03-15T16:00:00Z");
    const auto readings = archive->readings(stored->mission, &why);
    ASSERT_TRUE(readings) << why;
    ASSERT_EQ(readings->size(), 2u);
    // Readings are listed in the order stored here, so index 0 is the first image, with the
    // fixture's default of 123 samples, and index 1 the one with 130.
    EXPECT_EQ((*readings)[0].id, stored->reading);
    EXPECT_EQ((*readings)[0].samples, 123u);
    EXPECT_EQ((*readings)[0].origin.program, "kt43xctl");
    EXPECT_FALSE((*readings)[0].origin.station.empty());
    EXPECT_FALSE((*readings)[0].origin.osUser.empty());
    EXPECT_EQ((*readings)[1].sha256, later->facts.sha256);

    // Each image comes back byte for byte; the latest by default.
    EXPECT_EQ(archive->image(stored->mission, stored->reading, &why), first);
    EXPECT_EQ(archive->image(stored->mission, std::nullopt, &why), mission_image({.samples = 130}));
    // A wrong reading in a known mission and a wrong mission are told apart by their reasons.
    EXPECT_FALSE(archive->image(stored->mission, 9999, &why));
    EXPECT_NE(why.find("has no reading 9999"), std::string::npos) << why;
    EXPECT_FALSE(archive->image(9999, std::nullopt, &why));
    EXPECT_NE(why.find("no mission 9999"), std::string::npos) << why;
}

TEST_P(ArchiveStore, KeepsTheFactsOfTheImage) {
    test::TempFolder folder;
    const auto image = mission_image({.kt431 = true});
    const std::string file = (folder.path / "image.img").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before sha256sum reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    const auto sum = test::run_command({"/usr/bin/sha256sum", file});
    ASSERT_EQ(sum.exit_code, 0);

    auto archive = open_fresh();
    std::string why;
    const auto stored = archive->store(image, local_origin("kt43x"), &why);
    ASSERT_TRUE(stored) << why;
    const auto row = archive->mission(stored->mission, &why);
    ASSERT_TRUE(row) << why;
    // The tool prints 64 hex digits and then the file name; only the digits are compared, which
    // checks the archive's hash against an independent one.
    EXPECT_EQ(row->latestSha256, sum.out.substr(0, 64));
    EXPECT_EQ(row->key.model, RecorderModel::KT431);
    EXPECT_EQ(row->key.serial, "01020A0B0C0D0E0F");
    EXPECT_EQ(row->key.sampleRate, 10);
    EXPECT_EQ(row->summary.start, "2026-03-14T09:30");
    EXPECT_EQ(row->summary.samples, 123u);
    EXPECT_EQ(row->summary.userMemory, "Cold chain A7");
    EXPECT_EQ(row->key, stored->facts.key);
    // These values are compared with the facts the store returned, which shows they survive the
    // trip through the database unchanged.
    EXPECT_EQ(row->summary.minimum, stored->facts.summary.minimum);
    EXPECT_EQ(row->summary.meanKinetic, stored->facts.summary.meanKinetic);
}

TEST_P(ArchiveStore, FiltersTheListOfMissions) {
    auto archive = open_fresh();
    std::string why;
    // Starts on March 10, 12, 14 and 20; the 12th with the high alarm, the 20th a KT431.
    const MissionVariant missions[] = {{.serialLast = 0x01, .startDay = 0x10},
                                       {.serialLast = 0x02, .startDay = 0x12},
                                       {.serialLast = 0x03, .startDay = 0x14},
                                       {.kt431 = true, .serialLast = 0x04, .startDay = 0x20}};
    for (const auto& m : missions) {
        auto image = mission_image(m);
        // No threshold crossed but on the 12th, which has its flag.
        image[reg::kLowThreshold] = 0;
        image[reg::kHighThreshold] = 0xFF;
        // Both flags are cleared before one is set for serial 02, so no alarm left by the fixture
        // can let another mission through the alarm filter.
        image[reg::kStatus] &= ~(status::kHighAlarm | status::kLowAlarm);
        if (m.serialLast == 0x02) image[reg::kStatus] |= status::kHighAlarm;
        // Overwrites the first byte of the user memory, turning "Cold chain A7" into "Xold chain
        // A7"; only this mission can match the search for "xold CHAIN" below.
        if (m.serialLast == 0x03) image[page::kUserMemory * kPageSize] = 'X';
        ASSERT_TRUE(archive->store(image, local_origin("kt43x"), &why)) << why;
    }
    struct Case {
        MissionFilter filter;
        std::vector<std::string> serialEnds;  // newest start first
    };
    // Serial and search ignore case, and both day bounds are inclusive: until 2026-03-12 keeps the
    // mission that starts during that day. The search also covers the model and the start, so
    // "2026-03-1" finds the 10th, 12th and 14th but not the 20th. A percent sign is plain text,
    // not an SQL wildcard, and finds nothing. Filters given together must all hold.
    const Case cases[] = {
        {{}, {"04", "03", "02", "01"}},
        {{.serial = "01020a0b0c0d0e02"}, {"02"}},
        {{.since = "2026-03-12"}, {"04", "03", "02"}},
        {{.until = "2026-03-12"}, {"02", "01"}},
        {{.since = "2026-03-11", .until = "2026-03-14"}, {"03", "02"}},
        {{.alarmsOnly = true}, {"02"}},
        {{.search = "kt431"}, {"04"}},
        {{.search = "xold CHAIN"}, {"03"}},
        {{.search = "2026-03-1"}, {"03", "02", "01"}},
        {{.search = "%"}, {}},
        {{.serial = "01020A0B0C0D0E02", .since = "2026-03-13"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.serial + " " + c.filter.since + " " + c.filter.until + " " + c.filter.search);
        const auto rows = archive->missions(c.filter, &why);
        ASSERT_TRUE(rows) << why;
        std::vector<std::string> ends;
        // The serial is 16 hex digits, so position 14 leaves the last byte, the one the variants
        // set.
        for (const auto& row : *rows) ends.push_back(row.key.serial.substr(14));
        EXPECT_EQ(ends, c.serialEnds);
    }
    // February 30 is well formed but no real day, so the listing fails with a reason instead of
    // coming back empty.
    EXPECT_FALSE(archive->missions({.since = "2026-02-30"}, &why));
    EXPECT_NE(why.find("is not a day"), std::string::npos) << why;
}

// The listing orders in the engine, in parts: missions without the value
// last either way round, ties and those in the archive's order.
TEST_P(ArchiveStore, ListsInEveryOrderAndInParts) {
    auto archive = open_fresh();
    std::string why;
    // 1: starts 03-14, 123 samples; 2: 03-10, 40 samples; 3: no start, 123 samples; 4: 03-12, none.
    const MissionVariant missions[] = {{.serialLast = 0x01, .startDay = 0x14, .samples = 123},
                                       {.serialLast = 0x02, .startDay = 0x10, .samples = 40},
                                       {.serialLast = 0x03, .startDay = 0x00, .samples = 123},
                                       {.serialLast = 0x04, .startDay = 0x12, .samples = 0}};
    for (const auto& m : missions) ASSERT_TRUE(archive->store(mission_image(m), local_origin("kt43x"), &why)) << why;
    using By = MissionOrder::By;
    // Ties fall back to the default order, newest start first. By samples ascending, 04 has 0 and
    // 02 has 40, then 01 and 03 share 123; 01 goes first because 03 has no start. All four share a
    // model, so that order equals the default. Mission 04 has no samples and so no minimum, which
    // keeps it last in both directions, while the other three keep the same tie order.
    const struct {
        MissionOrder order;
        std::vector<std::string> serialEnds;
    } cases[] = {
        {{}, {"01", "04", "02", "03"}},
        {{By::Start, true}, {"02", "04", "01", "03"}},
        {{By::Samples, true}, {"04", "02", "01", "03"}},
        {{By::Samples, false}, {"01", "03", "02", "04"}},
        {{By::Serial, false}, {"04", "03", "02", "01"}},
        {{By::Model, true}, {"01", "04", "02", "03"}},
        {{By::Minimum, true}, {"01", "02", "03", "04"}},
        {{By::Minimum, false}, {"01", "02", "03", "04"}},
    };
    const auto ends = [](const std::vector<MissionRow>& rows) {
        std::vector<std::string> v;
        for (const auto& row : rows) v.push_back(row.key.serial.substr(14));
        return v;
    };
    for (const auto& c : cases) {
        // Gives each pair of column and direction its own number in the failure trace.
        SCOPED_TRACE(static_cast<int>(c.order.by) * 2 + c.order.ascending);
        const auto rows = archive->missions({}, &why, c.order);
        ASSERT_TRUE(rows) << why;
        EXPECT_EQ(ends(*rows), c.serialEnds);
        // The same listing in parts of three.
        std::vector<MissionRow> parts;
        // Offsets 0 and 3 give three missions and then one. Joined, they must equal the full
        // listing, which holds only if tied missions keep their places from one query to the next.
        for (std::size_t offset = 0; offset < 4; offset += 3) {
            const auto part = archive->missions({}, &why, c.order, {offset, 3});
            ASSERT_TRUE(part) << why;
            parts.insert(parts.end(), part->begin(), part->end());
        }
        EXPECT_EQ(ends(parts), c.serialEnds);
    }
    EXPECT_EQ(archive->count_missions({}, &why), 4u);
    // Only the starts on the 12th and 14th count; a mission with no start does not pass a day
    // filter.
    EXPECT_EQ(archive->count_missions({.since = "2026-03-11"}, &why), 2u);
    EXPECT_EQ(archive->serials(&why),
              (std::vector<std::string>{"01020A0B0C0D0E01", "01020A0B0C0D0E02", "01020A0B0C0D0E03",
                                        "01020A0B0C0D0E04"}));
    const auto days = archive->start_days(&why);
    ASSERT_TRUE(days) << why;
    // The mission without a start takes no part in the range, so the first day is the 10th.
    EXPECT_EQ(days->first, "2026-03-10");
    EXPECT_EQ(days->last, "2026-03-14");
}

// Without this the TEST_P bodies above would not run; engine_name supplies the suffix that tells
// the engines apart in test names.
INSTANTIATE_TEST_SUITE_P(Engines, ArchiveStore, test::kArchiveEngines, test::engine_name);

}  // namespace
}  // namespace kt43x::archive
