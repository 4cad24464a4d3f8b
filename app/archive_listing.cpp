/*
 * Turns archive rows into the text its tables show, and the window's choices into what the archive
 * is asked for. A column's enum value does all the work: it indexes the title and order tables,
 * and a switch turns it into the text of one field. The functions keep no state and the rows are
 * only read, so a change of unit needs just new text. Temperatures stay in Celsius until a cell is
 * written. Mission and reading times are shown in local time where they pass through
 * local_time_text, while audit times stay in UTC.
 */
#include "archive_listing.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace kt43x::archive_listing {

using archive::MissionRow;

namespace {

// Indexed by the value of Column, so the titles must stand in the order of the enum. If kColumns
// grows without a title here, the last entry is a null pointer, and column_title would build a
// string from it.
const char* const kTitles[kColumns] = {"Serial",  "Model", "Start",  "Samples",  "Rate",     "Minimum",
                                       "Maximum", "MKT",   "Alarms", "Readings", "Last read"};

// Decides both which titles carry a unit and, through numeric_column, which cells count as
// numbers.
bool temperature_column(Column column) {
    return column == Column::Minimum || column == Column::Maximum || column == Column::MeanKinetic;
}

// In Celsius, as stored. Nothing comes back for a column without a temperature, and cell_text
// shows nothing as a blank cell.
std::optional<double> temperature_of(const MissionRow& row, Column column) {
    switch (column) {
        case Column::Minimum: return row.summary.minimum;
        case Column::Maximum: return row.summary.maximum;
        case Column::MeanKinetic: return row.summary.meanKinetic;
        default: return std::nullopt;
    }
}

// Rounds to one decimal, so 21.46 becomes "21.5".
std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

std::string column_title(Column column, TemperatureUnit unit) {
    std::string title = kTitles[static_cast<int>(column)];
    // The literal is made a std::string first so that + joins text instead of working on a
    // pointer.
    if (temperature_column(column)) title += std::string(" (\u00B0") + unit_letter(unit) + ")";
    return title;
}

// The mission table aligns these columns to the right. Serial and start stay out, being shown as
// text.
bool numeric_column(Column column) {
    return column == Column::Samples || column == Column::Rate || column == Column::Readings ||
           temperature_column(column);
}

std::string cell_text(const MissionRow& row, Column column, TemperatureUnit unit) {
    switch (column) {
        case Column::Serial: return row.key.serial;
        case Column::Model: return model_name(row.key.model);
        case Column::Start: {
            // A mission without a start gives an empty cell. Otherwise the T between date and time
            // becomes a space.
            std::string start = row.summary.start.value_or("");
            std::replace(start.begin(), start.end(), 'T', ' ');
            return start;
        }
        case Column::Samples: return std::to_string(row.summary.samples);
        case Column::Rate: return std::to_string(row.key.sampleRate) + " min";
        case Column::Minimum:
        case Column::Maximum:
        case Column::MeanKinetic: {
            // The only place where the unit matters to a cell: 25.0 Celsius reads "77.0" in
            // Fahrenheit.
            const auto celsius = temperature_of(row, column);
            return celsius ? number_text(in_unit(*celsius, unit)) : std::string();
        }
        case Column::Alarms:
            // Both alarms are tested first, as the line below would show "High" alone and hide the
            // low one.
            if (row.summary.highAlarm && row.summary.lowAlarm) return "High, Low";
            return row.summary.highAlarm ? "High" : row.summary.lowAlarm ? "Low" : "None";
        case Column::Readings: return std::to_string(row.readings);
        case Column::LastRead: return local_time_text(row.lastRead);
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // of a column left out.
    return {};
}

archive::MissionOrder order_of(Column column, bool ascending) {
    using By = archive::MissionOrder::By;
    // In the order of Column, like kTitles; a column moved in one place must move in all three, or
    // a click on a title sorts by another value.
    static const By orders[kColumns] = {By::Serial,  By::Model,       By::Start,  By::Samples,
                                        By::Rate,    By::Minimum,     By::Maximum, By::MeanKinetic,
                                        By::Alarms,  By::Readings,    By::LastRead};
    return {orders[static_cast<int>(column)], ascending};
}

std::optional<archive::MissionFilter> mission_filter(const FilterFields& fields, std::string* why) {
    // Text comparison gives the order of the dates because "YYYY-MM-DD" has fixed widths with the
    // year first. Equal dates pass, and an empty side is not compared.
    if (!fields.since.empty() && !fields.until.empty() && fields.since > fields.until) {
        if (why) *why = "No mission can start since " + fields.since + " and until " + fields.until + ".";
        return std::nullopt;
    }
    // Trims spaces and tabs: "  lab 4 " has first 2 and last 6, so 5 characters remain, "lab 4". A
    // search of blanks alone has no first character and becomes empty, since substr would throw on
    // npos.
    const auto first = fields.search.find_first_not_of(" \t");
    const auto last = fields.search.find_last_not_of(" \t");
    return archive::MissionFilter{
        .serial = fields.serial,
        .since = fields.since,
        .until = fields.until,
        .alarmsOnly = fields.alarmsOnly,
        .search = first == std::string::npos ? std::string() : fields.search.substr(first, last - first + 1),
    };
}

std::string reading_column_title(ReadingColumn column) {
    static const char* const titles[kReadingColumns] = {"Reading", "Read",    "Station",
                                                        "User",    "Program", "Samples"};
    return titles[static_cast<int>(column)];
}

std::string reading_cell_text(const archive::ReadingRow& reading, ReadingColumn column) {
    switch (column) {
        case ReadingColumn::Reading: return std::to_string(reading.id);
        case ReadingColumn::Read: return local_time_text(reading.origin.readUtc);
        case ReadingColumn::Station: return reading.origin.station;
        case ReadingColumn::User: return reading.origin.osUser;
        case ReadingColumn::Program: return reading.origin.program;
        case ReadingColumn::Samples: return std::to_string(reading.samples);
    }
    return {};
}

std::string audit_column_title(AuditColumn column) {
    // The title names UTC because these times are not converted, unlike those of the missions and
    // readings.
    static const char* const titles[kAuditColumns] = {"Time (UTC)", "User",    "Host",  "Program",
                                                      "Action",     "Outcome", "Detail"};
    return titles[static_cast<int>(column)];
}

namespace {

std::string user_text(const archive::Actor& actor) {
    return actor.fullName.empty() ? actor.osUser : actor.fullName + " (" + actor.osUser + ")";
}

// A meaning leads, then its comment, then the detail: "Approved", "checked" and "reading 7" give
// "Approved: checked; reading 7". Without a meaning the comment is not shown.
std::string detail_text(const archive::AuditEntry& entry) {
    if (entry.meaning.empty()) return entry.detail;
    std::string text = entry.meaning;
    if (!entry.comment.empty()) text += ": " + entry.comment;
    return entry.detail.empty() ? text : text + "; " + entry.detail;
}

// Works on its own copy and on the text alone, so milliseconds survive. Position 10 is the one
// just after a ten-character date.
std::string utc_time_text(std::string time) {
    if (time.size() > 10 && time[10] == 'T') time[10] = ' ';
    if (!time.empty() && time.back() == 'Z') time.pop_back();
    return time;
}

}  // namespace

std::string audit_cell_text(const archive::AuditEntry& entry, AuditColumn column) {
    switch (column) {
        case AuditColumn::Time: return utc_time_text(entry.timeUtc);
        case AuditColumn::User: return user_text(entry.actor);
        case AuditColumn::Host: return entry.actor.station;
        case AuditColumn::Program: return entry.actor.program;
        case AuditColumn::Action: return entry.action;
        case AuditColumn::Outcome: return entry.outcome;
        case AuditColumn::Detail: return detail_text(entry);
    }
    return {};
}

std::string mission_count_text(std::size_t count) {
    if (count == 0) return "No missions";
    return std::to_string(count) + (count == 1 ? " mission" : " missions");
}

std::string local_time_text(const std::string& utc) {
    std::tm parts{};
    char zone = 0;
    // Seven conversions mean that every field and the character after the seconds were read. A
    // fraction puts '.' in zone, so such a time is returned as it came.
    if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return utc;
    // tm counts years from 1900 and months from 0: 2024 becomes 124, and March becomes 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm takes the parts as UTC; mktime would take them as local time and shift the result by
    // the zone's offset.
    const std::time_t when = timegm(&parts);
    std::tm local{};
    if (when == -1 || !localtime_r(&when, &local)) return utc;
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string reading_name(const MissionRow& mission, std::int64_t reading) {
    return "Archive mission " + std::to_string(mission.id) + " reading " + std::to_string(reading) +
           " (serial " + mission.key.serial + ")";
}

}  // namespace kt43x::archive_listing
