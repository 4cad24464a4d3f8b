/*
 * Carries out the archive commands: it stores a recorder's memory, lists and shows missions,
 * writes a stored image to a file, syncs to another archive, and hands stored readings to other
 * commands as their source. Mission numbers, reading specs and serials are checked before the
 * archive is opened, so a typing error is refused without touching it. Archive calls return an
 * empty result on failure and put the reason in a string named why, which goes to fail; what fail
 * returns is the command's exit code. List and show share the same text and JSON forms of a
 * mission.
 */
#include "archive_commands.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "archive/reading_facts.h"
#include "archive/reading_seal.h"
#include "commands.h"
#include "console.h"
#include "link/image_file.h"
#include "link/link_requests.h"
#include "link/page_reader.h"
#include "opened_archive.h"

namespace kt43x::ctl {

namespace {

using archive::MissionArchive;
using nlohmann::json;

// Accepts digits only and nothing below 1, so "0", "-3", "+3" and "3 " all give nothing, while
// "007" gives 7.
std::optional<std::int64_t> number_of(const std::string& text) {
    // At most 18 digits: the largest such number, 999999999999999999, fits in 64 bits, so stoll
    // below cannot throw for range. The digit test likewise rules out its exception for text that
    // is no number.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::int64_t n = std::stoll(text);
    return n > 0 ? std::optional(n) : std::nullopt;
}

// A missing value becomes null instead of being left out, so each mission object has the same
// keys.
json optional_value(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }
json optional_value(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// One decimal with the unit, so 21.46 gives "21.5C"; a missing value gives "-", which keeps its
// place in the line.
std::string figure(const std::optional<double>& v) {
    if (!v) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1fC", *v);
    return text;
}

std::string alarms_text(const archive::ReadingSummary& s) {
    if (s.highAlarm && s.lowAlarm) return "high,low";
    if (s.highAlarm) return "high";
    if (s.lowAlarm) return "low";
    return "none";
}

// Used by both the list and the show command, so a renamed key changes the output of both.
json mission_json(const archive::MissionRow& row) {
    const auto& s = row.summary;
    return {{"mission", row.id},
            {"serial", row.key.serial},
            {"model", model_name(row.key.model)},
            {"start", optional_value(s.start)},
            {"samples", s.samples},
            {"sample_rate", row.key.sampleRate},
            {"readings", row.readings},
            {"latest_reading", row.latestReading},
            {"sha256", row.latestSha256},
            {"last_read", row.lastRead},
            {"first_sample", optional_value(s.firstSample)},
            {"last_sample", optional_value(s.lastSample)},
            {"minimum_c", optional_value(s.minimum)},
            {"maximum_c", optional_value(s.maximum)},
            {"mean_c", optional_value(s.mean)},
            {"mkt_c", optional_value(s.meanKinetic)},
            {"high_alarm", s.highAlarm},
            {"low_alarm", s.lowAlarm},
            {"user_memory", s.userMemory}};
}

std::string mission_line(const archive::MissionRow& row) {
    const auto& s = row.summary;
    return "mission " + std::to_string(row.id) + ": " + recorder_name(row.key.model, row.key.serial) +
           " start " + s.start.value_or("-") + ", " + std::to_string(s.samples) + " samples every " +
           std::to_string(row.key.sampleRate) + " min, min " + figure(s.minimum) + " max " + figure(s.maximum) +
           " mean " + figure(s.mean) + " MKT " + figure(s.meanKinetic) + ", alarms " + alarms_text(s) + ", " +
           std::to_string(row.readings) + (row.readings == 1 ? " reading" : " readings") + ", sha256 " +
           row.latestSha256;
}

// The sign is taken from the whole offset, not from the hours: -30 minutes gives 0 hours, and the
// minus would be lost. So -30 becomes "UTC-00:30" and 330 becomes "UTC+05:30".
std::string offset_text(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                  std::abs(minutes) % 60);
    return text;
}

}  // namespace

std::optional<ReadingSpec> reading_spec_of(const std::string& text, std::string* why) {
    // Without a colon, find gives npos and substr(0, npos) is the whole text, so "12" is mission
    // 12 with no reading. "12:3" splits into 12 and 3.
    const auto colon = text.find(':');
    const auto mission = number_of(text.substr(0, colon));
    const auto reading = colon == std::string::npos ? std::nullopt : number_of(text.substr(colon + 1));
    // A colon must be followed by a number: "12:" is refused, not taken as the latest reading.
    // "1:2:3" fails too, as "2:3" is not all digits.
    if (!mission || (colon != std::string::npos && !reading)) {
        *why = "a reading is MISSION or MISSION:READING, numbers as archive list shows them, not \"" + text + "\"";
        return std::nullopt;
    }
    return ReadingSpec{*mission, reading};
}

// Empty means that no serial was asked for and passes. Callers return a nonzero result as their
// exit code, so the message has already been given by then.
int check_serial_option(const std::string& serial) {
    if (serial.empty() ||
        (serial.size() == 16 && serial.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos))
        return 0;
    return fail("--serial takes the 16 hex digits of a serial number, not " + serial);
}

int run_archive_read(CommandQueue& queue, const ArchiveChoice& where, bool json_out) {
    // Opened first: a bad archive is said before a long read of the recorder.
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    // Covers page 0 to the last page, because the archive stores the memory as one whole image.
    PageRead read(0, kPageCount - 1);
    if (!read.queue(queue)) return fail("the command queue is full");
    int shown = -1;
    const bool read_all = run_until(
        queue,
        [&] {
            // Runs at each poll, so the count is drawn only when it has changed. It starts at -1
            // so that a count of 0 differs from it too, and it is remembered only when drawn.
            if (const int pages = read.last_arrived() + 1; pages != shown && queue.line_behind())
                show_progress(shown = pages);
            return read.done();
        },
        kTickMs);
    // Ends the progress display before the result is looked at, so later output follows it whether
    // the read succeeded or not.
    end_progress();
    // An incomplete read stops here, so store below is given a whole image or none.
    if (!read_all) return 1;
    DeviceMemoryImage image{};
    std::copy(read.bytes().begin(), read.bytes().end(), image.begin());
    std::string why;
    // The result says through isNew whether the reading was added or the archive already held it;
    // mission and reading numbers are there in both cases.
    const auto stored = archive->store(image, archive::local_origin("kt43xctl"), &why);
    if (!stored) return fail("cannot archive the mission: " + why);
    const auto& facts = stored->facts;
    if (json_out) {
        std::cout << json{{"mission", stored->mission},
                          {"reading", stored->reading},
                          {"new", stored->isNew},
                          {"serial", facts.key.serial},
                          {"model", model_name(facts.key.model)},
                          {"start", optional_value(facts.summary.start)},
                          {"samples", facts.summary.samples},
                          {"sha256", facts.sha256},
                          {"archive", archive->location().shown}}
                         .dump()
                  << "\n";
        return 0;
    }
    const std::string what = "mission " + std::to_string(stored->mission) + " reading " +
                             std::to_string(stored->reading) + " (" + recorder_name(facts.key.model, facts.key.serial) +
                             ", " + std::to_string(facts.summary.samples) + " samples)";
    // Finding the reading already archived is a success as well: only the wording differs, and the
    // exit code stays 0.
    std::cout << (stored->isNew ? "archived " + what : what + " was already archived") << " in "
              << archive->location().shown << "\n";
    return 0;
}

int run_archive_list(const ArchiveChoice& where, archive::MissionFilter filter, bool json_out) {
    if (const int refused = check_serial_option(filter.serial)) return refused;
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    std::string why;
    const auto rows = archive->missions(filter, &why);
    if (!rows) return fail(why);
    // With JSON each mission is an object on a line of its own, not an element of one array. When
    // nothing matches the filter, nothing is printed and the command still succeeds.
    for (const auto& row : *rows) std::cout << (json_out ? mission_json(row).dump() : mission_line(row)) << "\n";
    return 0;
}

int run_archive_show(const ArchiveChoice& where, const std::string& mission, bool json_out) {
    const auto id = number_of(mission);
    if (!id) return fail("MISSION is a number as archive list shows it, not \"" + mission + "\"");
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    std::string why;
    const auto row = archive->mission(*id, &why);
    // Asked for only when the mission was found, so the one test below covers both failures and
    // why still holds the reason of the first. Past that test row is known to be set as well.
    const auto readings = row ? archive->readings(*id, &why) : std::nullopt;
    if (!readings) return fail(why);
    if (json_out) {
        json list = json::array();
        for (const auto& r : *readings)
            list.push_back({{"reading", r.id},
                            {"sha256", r.sha256},
                            {"read_utc", r.origin.readUtc},
                            {"utc_offset_minutes", r.origin.utcOffsetMinutes},
                            {"station", r.origin.station},
                            {"os_user", r.origin.osUser},
                            {"program", r.origin.program},
                            {"samples", r.samples}});
        std::cout << json{{"mission", mission_json(*row)}, {"readings", list}}.dump() << "\n";
        return 0;
    }
    std::cout << mission_line(*row) << "\n";
    std::cout << "user memory: " << row->summary.userMemory << "\n";
    for (const auto& r : *readings)
        std::cout << "reading " << r.id << ": read " << r.origin.readUtc << " (" << offset_text(r.origin.utcOffsetMinutes)
                  << ") on " << r.origin.station << " by " << r.origin.osUser << " with " << r.origin.program << ", "
                  << r.samples << " samples, sha256 " << r.sha256 << "\n";
    return 0;
}

int run_archive_image(const ArchiveChoice& where, const std::string& spec, const std::string& path) {
    std::string why;
    const auto reading = reading_spec_of(spec, &why);
    if (!reading) return fail(why);
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    // The reading number may be absent here; it is passed on as it is, and the archive picks the
    // mission's latest.
    const auto image = archive->image(reading->mission, reading->reading, &why);
    if (!image) return fail(why);
    if (save_image_file(path, *image, &why) != 0) return fail("cannot write " + path + ": " + why);
    std::cout << path << " Saved.\n";
    return 0;
}

int run_archive_sync(const ArchiveChoice& where, const std::string& to) {
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    std::string why;
    // The target is opened from the given text directly, without the --archive option, the
    // environment or the default file that ArchiveChoice goes through.
    auto other = archive::open_archive(to, &why);
    if (!other) return fail(why);
    const auto result = archive->sync_to(*other, &why);
    // The word is "stopped" because the copying had already been asked for when the failure came,
    // unlike the refusals above.
    if (!result) return fail("sync to " + other->location().shown + " stopped: " + why);
    std::cout << "uploaded " << result->uploaded << (result->uploaded == 1 ? " reading" : " readings") << " and "
              << result->entries << (result->entries == 1 ? " audit entry" : " audit entries") << " to "
              << other->location().shown << "; " << result->present << " readings were there already\n";
    return 0;
}

std::optional<std::vector<ArchivedImage>> archived_images(const ArchiveChoice& where,
                                                          const std::vector<std::string>& specs,
                                                          std::string* why) {
    std::vector<ReadingSpec> readings;
    // All specs are parsed before the archive is opened, so a malformed last one is refused before
    // an image is fetched.
    for (const auto& spec : specs) {
        const auto reading = reading_spec_of(spec, why);
        if (!reading) return std::nullopt;
        readings.push_back(*reading);
    }
    OpenedArchive archive(where);
    if (!archive) {
        *why = archive.why();
        return std::nullopt;
    }
    std::vector<ArchivedImage> images;
    for (const auto& reading : readings) {
        // One reading that cannot be fetched gives up the whole result, so a caller never gets
        // fewer images than it named.
        const auto image = archive->image(reading.mission, reading.reading, why);
        if (!image) return std::nullopt;
        // Computed from the image itself, not taken from the spec, so it works the same whether or
        // not a reading number was given. The seal is looked up by it.
        const std::string sha256 = archive::reading_facts(*image).sha256;
        ArchivedImage stored{*image, std::nullopt, {reading.mission, 0, sha256, {}}};
        if (!archive::read_seal(*archive, sha256, &stored.seal, why)) return std::nullopt;
        // The mission holds each image once, so its hash names the reading.
        const auto rows = archive->readings(reading.mission, why);
        if (!rows) return std::nullopt;
        for (const auto& row : *rows)
            if (row.sha256 == sha256) {
                stored.reading.reading = row.id;
                stored.reading.readTime = row.origin.readUtc;
            }
        images.push_back(std::move(stored));
    }
    return images;
}

std::optional<ArchivedSource> archived_source(const ArchiveChoice& where, const std::string& spec,
                                              std::string* why) {
    // Goes through the list form with a single spec, so both share the same checks and messages. A
    // success holds one image per spec, which is why front() below is there to take.
    auto images = archived_images(where, {spec}, why);
    if (!images) return std::nullopt;
    auto& stored = images->front();
    return ArchivedSource{DataSource::memory_image(stored.image, "archived mission " + spec),
                          std::move(stored.seal), std::move(stored.reading)};
}

}  // namespace kt43x::ctl
