// The Archive window's plain listing: rows without a value, local read times
// and the texts that have no row of the archive fixtures.
#include "app/archive_listing.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/scoped_env.h"

namespace kt43x::archive_listing {
namespace {

archive::MissionRow row(std::int64_t id, std::optional<double> minimum, std::optional<std::string> start) {
    archive::MissionRow r;
    r.id = id;
    r.summary.minimum = minimum;
    r.summary.start = std::move(start);
    return r;
}

// Their order is the archive's (the store's listing tests); here their cells.
TEST(ArchiveListing, RowsWithoutAValueShowEmptyCells) {
    const std::vector<archive::MissionRow> rows = {row(1, std::nullopt, "2026-03-14T09:30"),
                                                   row(2, -12.5, std::nullopt)};
    EXPECT_EQ(cell_text(rows[0], Column::Minimum, TemperatureUnit::Fahrenheit), "");
    EXPECT_EQ(cell_text(rows[1], Column::Start, TemperatureUnit::Fahrenheit), "");
    EXPECT_EQ(cell_text(rows[1], Column::Minimum, TemperatureUnit::Fahrenheit), "9.5");
    archive::MissionRow both = rows[0];
    both.summary.highAlarm = both.summary.lowAlarm = true;
    EXPECT_EQ(cell_text(both, Column::Alarms, TemperatureUnit::Celsius), "High, Low");
}

TEST(ArchiveListing, ReadTimesShowInTheStationsZone) {
    const test::ScopedEnv zoneOfTest("TZ", std::nullopt);
    const struct {
        const char* zone;
        const char* utc;
        const char* shown;
    } cases[] = {
        {"UTC0", "2026-03-15T16:00:00Z", "2026-03-15 16:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-15T16:00:00Z", "2026-03-15 17:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-01T23:30:00Z", "2026-07-02 01:30:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2026-03-15T02:00:00Z", "2026-03-14 22:00:00"},
        {"UTC0", "2026-03-15 16:00", "2026-03-15 16:00"},  // not the archive's form: as it is
        {"UTC0", "", ""},
    };
    for (const auto& c : cases) {
        const test::ScopedEnv zone("TZ", c.zone);
        tzset();
        EXPECT_EQ(local_time_text(c.utc), c.shown) << c.zone << " " << c.utc;
    }
    tzset();
}

TEST(ArchiveListing, CountsAndNamesReadAsSentences) {
    EXPECT_EQ(mission_count_text(0), "No missions");
    EXPECT_EQ(mission_count_text(1), "1 mission");
    EXPECT_EQ(mission_count_text(12), "12 missions");
    archive::MissionRow mission;
    mission.id = 3;
    mission.key.serial = "01020A0B0C0D0E0F";
    EXPECT_EQ(reading_name(mission, 7), "Archive mission 3 reading 7 (serial 01020A0B0C0D0E0F)");
}

}  // namespace
}  // namespace kt43x::archive_listing
