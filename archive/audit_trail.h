// The audit trail's entries: each change written to a recorder, each reading
// archived and each signature, with who made it, where and when. Entries are
// only ever appended; each holds the SHA-256 of its own content and of the
// entry before it, one chain per archive, so a change behind the program's
// back shows. Tamper-evident, not tamper-proof: whoever may write the
// database may also write a new chain.
#pragma once

#include "archive_layer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mission/recorder_changes.h"

namespace kt43x::archive {

// The logged-in OS user as the system knows them, on this station, in this program.
struct Actor {
    std::string osUser;    // the login name
    std::string fullName;  // the account's full name (its GECOS field to the first comma); may be empty
    std::string station;   // the host name
    std::string program;   // "kt43x" or "kt43xctl"
};
Actor local_actor(const std::string& program);

inline constexpr const char* kSignatureMeanings[] = {"Reviewed", "Approved", "Released"};
bool is_signature_meaning(const std::string& meaning);

struct AuditEntry {
    std::int64_t seq = 0;   // 1, 2, ... in the order appended to this archive
    std::string timeUtc;    // "YYYY-MM-DDTHH:MM:SS.mmmZ"
    Actor actor;
    std::string model, serial;  // of the recorder; empty where unknown
    std::string action;         // action:: names (mission/recorder_changes.h)
    std::string outcome;        // a change's confirmation_text(); empty for the archive's events
    std::string detail;         // what changed: change_detail() of a change, a reading's summary
    // The reading an archive event is about: its mission's key and its image's hash.
    std::string startStamp;     // 10 hex digits; empty for a change
    int sampleRate = 0;
    std::string readingSha256;
    std::string meaning, comment;  // of a signature
    std::string contentHash;       // SHA-256 of the content above but seq: the same entry in every archive
    std::string previousHash;      // the hash of entry seq - 1; 64 zeros for the first
    std::string hash;              // SHA-256 of seq, previousHash and contentHash
};

// Now, UTC, to the millisecond: "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string audit_time_now();

// Fills contentHash and, with seq and previousHash set, hash.
void seal_entry(AuditEntry& entry);

// An entry of a change as the tracker closed it, by this actor now.
AuditEntry change_entry(const RecorderChange& change, const Actor& actor);

// "Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC: checked" (the
// user alone without a full name; nothing after the time without a comment).
std::string signature_line(const AuditEntry& signature);

struct AuditFilter {
    std::string serial;  // 16 hex digits; empty for any
    std::string since;   // "YYYY-MM-DD", UTC, included; empty for open
};

// What `audit verify` found: the entries walked and, in chain order, each
// fault, naming the entry or signature.
struct AuditCheck {
    std::int64_t entries = 0;
    std::vector<std::string> faults;  // empty: "N entries, chain intact"
};

}  // namespace kt43x::archive
