// The Archive window's listing in plain C++: its columns, the texts of a
// mission's cells in the unit chosen, the archive's order of a column, the filter from the window's fields
// and the name of an opened reading; and the texts of the audit trail's cells.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app_layer.h"
#include "archive/mission_archive.h"
#include "mission/temperature_unit.h"

namespace kt43x::archive_listing {

enum class Column {
    Serial,
    Model,
    Start,
    Samples,
    Rate,
    Minimum,
    Maximum,
    MeanKinetic,
    Alarms,
    Readings,
    LastRead
};
inline constexpr int kColumns = 11;

// "Minimum (°F)" for the temperature columns, the plain name for the others.
std::string column_title(Column column, TemperatureUnit unit);
bool numeric_column(Column column);
std::string cell_text(const archive::MissionRow& row, Column column, TemperatureUnit unit);
// The archive's order of a column: numbers as numbers, and a mission without
// the value (no start, no temperature samples) after every one with it, either way round.
archive::MissionOrder order_of(Column column, bool ascending);

struct FilterFields {
    std::string serial;        // as listed, or empty for any
    std::string since, until;  // "YYYY-MM-DD", or empty for open
    bool alarmsOnly = false;
    std::string search;
};
// Nothing, and why, when the fields ask for no possible mission.
std::optional<archive::MissionFilter> mission_filter(const FilterFields& fields, std::string* why);

// The readings table of a mission, oldest first.
enum class ReadingColumn { Reading, Read, Station, User, Program, Samples };
inline constexpr int kReadingColumns = 6;
std::string reading_column_title(ReadingColumn column);
std::string reading_cell_text(const archive::ReadingRow& reading, ReadingColumn column);

// The audit trail of a recorder, oldest first.
enum class AuditColumn { Time, User, Host, Program, Action, Outcome, Detail };
inline constexpr int kAuditColumns = 7;
std::string audit_column_title(AuditColumn column);
// The time as "YYYY-MM-DD HH:MM:SS.mmm" UTC; the user as "Ann Smith (ann)", or
// "ann" without a full name; a signature's detail is its meaning and comment.
std::string audit_cell_text(const archive::AuditEntry& entry, AuditColumn column);

// "No missions", "1 mission", "12 missions".
std::string mission_count_text(std::size_t count);
// "YYYY-MM-DDTHH:MM:SSZ" as this station's local time "YYYY-MM-DD HH:MM:SS";
// a text of another form unchanged.
std::string local_time_text(const std::string& utc);
// What the window shows of an opened reading: "Archive mission 3 reading 7 (serial 0102...)".
std::string reading_name(const archive::MissionRow& mission, std::int64_t reading);

}  // namespace kt43x::archive_listing
