/*
 * Prints the archive's audit trail as text or JSON, checks its chain, and signs a stored reading.
 * Options are checked before the archive is opened, and a failure ends in fail, whose result is
 * the exit code. Entries about a reading are told from changes to a recorder by their reading
 * hash, and both output forms use that same test to decide whether to give the reading's details.
 */
#include "audit_commands.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "console.h"
#include "opened_archive.h"

namespace kt43x::ctl {

namespace {

using archive::AuditEntry;
using nlohmann::json;

// Checks the form only, not the calendar: "2026-02-31" passes and "2026-2-31" does not. The length
// is tested first, so positions 4 and 7 exist when they are read.
bool is_day(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

// An archive event is about a reading; a change to a recorder is not.
bool about_reading(const AuditEntry& e) { return !e.readingSha256.empty(); }

json entry_json(const AuditEntry& e) {
    json j = {{"seq", e.seq},
              {"time", e.timeUtc},
              {"user", e.actor.osUser},
              {"full_name", e.actor.fullName},
              {"host", e.actor.station},
              {"program", e.actor.program},
              {"model", e.model},
              {"serial", e.serial},
              {"action", e.action},
              {"outcome", e.outcome},
              {"detail", e.detail},
              {"hash", e.hash},
              {"previous_hash", e.previousHash}};
    // These keys are present only for entries about a reading, so a consumer must test for them
    // before use; the ones above are in each entry.
    if (about_reading(e)) {
        j["start_stamp"] = e.startStamp;
        j["sample_rate"] = e.sampleRate;
        j["reading_sha256"] = e.readingSha256;
        j["meaning"] = e.meaning;
        j["comment"] = e.comment;
    }
    return j;
}

// "7 2026-12-25T19:41:11.000Z ann (Ann Smith) on lab1 with kt43xctl: KT430 3000000000000001 clock,
// confirmed: 0x00 ...", a reading's start, rate and hash, a signature's meaning and comment.
std::string entry_line(const AuditEntry& e) {
    std::string line = std::to_string(e.seq) + " " + e.timeUtc + " " + e.actor.osUser;
    if (!e.actor.fullName.empty()) line += " (" + e.actor.fullName + ")";
    line += " on " + e.actor.station + " with " + e.actor.program + ":";
    // The loop goes over pointers to the fields so that an empty one is left out together with its
    // space, and no double spaces appear.
    for (const std::string* part : {&e.model, &e.serial, &e.action, &e.meaning})
        if (!part->empty()) line += " " + *part;
    if (!e.outcome.empty()) line += ", " + e.outcome;
    if (about_reading(e))
        line += ", start " + e.startStamp + " every " + std::to_string(e.sampleRate) + " min, sha256 " +
                e.readingSha256;
    if (!e.comment.empty()) line += ", comment \"" + e.comment + "\"";
    if (!e.detail.empty()) line += ": " + e.detail;
    return line;
}

}  // namespace

int run_audit_list(const ArchiveChoice& where, const archive::AuditFilter& filter, bool json_out) {
    if (const int refused = check_serial_option(filter.serial)) return refused;
    // An empty day means no lower limit was given and is not checked.
    if (!filter.since.empty() && !is_day(filter.since))
        return fail("--since takes a day YYYY-MM-DD, not " + filter.since);
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    std::string why;
    const auto entries = archive->audit_entries(filter, &why);
    if (!entries) return fail(why);
    if (json_out) {
        // One array for the whole trail, unlike archive list, which prints an object per line.
        // Without entries it is "[]", still valid JSON.
        json list = json::array();
        for (const auto& e : *entries) list.push_back(entry_json(e));
        std::cout << list.dump() << "\n";
        return 0;
    }
    for (const auto& e : *entries) std::cout << entry_line(e) << "\n";
    return 0;
}

int run_audit_verify(const ArchiveChoice& where) {
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    std::string why;
    const auto check = archive->verify_audit(&why);
    // No result means the check could not be carried out, which is different from a check that
    // found faults.
    if (!check) return fail(why);
    if (check->faults.empty()) {
        std::cout << check->entries << (check->entries == 1 ? " entry" : " entries") << ", chain intact\n";
        return 0;
    }
    // The faults go to standard output one per line, and the summary goes through fail, so a
    // broken chain also shows in the exit code.
    for (const auto& fault : check->faults) std::cout << fault << "\n";
    return fail("the audit trail of " + archive->location().shown + " fails its check: " +
                std::to_string(check->faults.size()) + (check->faults.size() == 1 ? " fault" : " faults") +
                " in " + std::to_string(check->entries) + " entries");
}

int run_sign(const ArchiveChoice& where, const std::string& spec, const std::string& meaning,
             const std::string& comment) {
    // Tested apart from the parsing below, so that a missing --archived gets a message naming the
    // option instead of one about an empty spec.
    if (spec.empty())
        return fail("sign signs an archived reading: choose it with --archived MISSION[:READING]");
    if (!archive::is_signature_meaning(meaning))
        return fail("--meaning takes Reviewed, Approved or Released, not " + meaning);
    std::string why;
    const auto reading = reading_spec_of(spec, &why);
    if (!reading) return fail(why);
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why());
    // The latest reading by its number, so the line says which one was signed.
    const auto mission = reading->reading ? std::nullopt : archive->mission(reading->mission, &why);
    // The mission is also empty when a reading number was given and no lookup was needed, so both
    // must be tested to recognise a failure.
    if (!reading->reading && !mission) return fail(why);
    // The argument of value_or is evaluated even when a reading was given, so mission must be
    // tested before it is used. "12:3" gives 3; "12" gives the latest, say 5. The 0 is never
    // signed: it would need both to be empty, and that has returned above.
    const std::int64_t number = reading->reading.value_or(mission ? mission->latestReading : 0);
    const auto signature =
        archive->sign(reading->mission, number, meaning, comment, archive::local_actor("kt43xctl"), &why);
    if (!signature) return fail(why);
    std::cout << "signed mission " << reading->mission << " reading " << number << ", sha256 "
              << signature->readingSha256 << ": " << archive::signature_line(*signature) << "\n";
    return 0;
}

}  // namespace kt43x::ctl
