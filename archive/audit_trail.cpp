/*
 * Builds, hashes and words the entries of the audit trail. change_entry fills in who, when and
 * what but leaves the chain fields alone; once seq and previousHash are set, seal_entry computes
 * the two hashes, and signature_line turns a signed entry into readable text.
 */
#include "audit_trail.h"

#include <QDateTime>

#include "reading_facts.h"
#include "reading_origin.h"

namespace kt43x::archive {

namespace {

// Each field as its length, a colon and its bytes: no two lists of fields
// serialise alike, whatever the fields hold.
class Serialised {
public:
    Serialised& add(const std::string& field) {
        // The lengths keep the field borders: "ab", "c" gives "2:ab1:c", while "a", "bc" gives
        // "1:a2:bc".
        text_ += std::to_string(field.size()) + ':' + field;
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

std::string content_hash_of(const AuditEntry& e) {
    Serialised s;
    // The order and the set of fields are part of the hash: changing either gives entries already
    // stored another contentHash. seq and previousHash stay out, since they depend on the archive.
    s.add(e.timeUtc)
        .add(e.actor.osUser)
        .add(e.actor.fullName)
        .add(e.actor.station)
        .add(e.actor.program)
        .add(e.model)
        .add(e.serial)
        .add(e.action)
        .add(e.outcome)
        .add(e.detail)
        .add(e.startStamp)
        .add(std::to_string(e.sampleRate))
        .add(e.readingSha256)
        .add(e.meaning)
        .add(e.comment);
    return sha256_hex(s.text());
}

}  // namespace

Actor local_actor(const std::string& program) {
    const LocalAccount account = local_account();
    return {account.user, account.fullName, local_station(), program};
}

bool is_signature_meaning(const std::string& meaning) {
    for (const char* known : kSignatureMeanings)
        if (meaning == known) return true;
    return false;
}

std::string audit_time_now() {
    return QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'").toStdString();
}

void seal_entry(AuditEntry& entry) {
    // Comes first, because the hash below covers contentHash.
    entry.contentHash = content_hash_of(entry);
    entry.hash = sha256_hex(
        Serialised().add(std::to_string(entry.seq)).add(entry.previousHash).add(entry.contentHash).text());
}

std::string signature_line(const AuditEntry& signature) {
    std::string line = signature.meaning + " by ";
    line += signature.actor.fullName.empty() ? signature.actor.osUser
                                              : signature.actor.fullName + " (" + signature.actor.osUser + ")";
    // "YYYY-MM-DDTHH:MM:SS.mmmZ" shown to the second.
    const std::string& t = signature.timeUtc;
    // substr throws when it starts past the end, so a time too short to hold seconds gives the day
    // alone.
    line += " on " + t.substr(0, 10) + " " + (t.size() >= 19 ? t.substr(11, 8) : std::string()) + " UTC";
    if (!signature.comment.empty()) line += ": " + signature.comment;
    return line;
}

AuditEntry change_entry(const RecorderChange& change, const Actor& actor) {
    AuditEntry entry;
    entry.timeUtc = audit_time_now();
    entry.actor = actor;
    if (change.model) entry.model = model_name(*change.model);
    entry.serial = change.serial;
    entry.action = change.action;
    entry.outcome = confirmation_text(change.confirmation);
    entry.detail = change_detail(change);
    return entry;
}

}  // namespace kt43x::archive
