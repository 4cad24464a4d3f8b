// The audit trail in the archive: appends under the write lock, the
// listings, signatures and the check of the chain and the images.
#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <map>

#include "archive_connection.h"

namespace kt43x::archive {

namespace {

// The transaction advisory lock of the chain's end; the schema's is 4343001.
constexpr int kChainLockKey = 4343002;
// Stands as the previous hash of entry 1. append_entry writes it and check_chain starts from it,
// so both must use the same value.
const std::string kNoPreviousHash(64, '0');

QString text(const std::string& s) { return QString::fromStdString(s); }
std::string text_of(const QVariant& v) { return v.toString().toStdString(); }

// entry_of reads these columns by position: a column added or moved here must move there too.
constexpr const char* kEntryColumns =
    "SELECT seq, time_utc, os_user, full_name, station, program, model, serial, action, outcome, detail, "
    "start_stamp, sample_rate, reading_sha256, meaning, comment, content_hash, previous_hash, hash FROM audit";

AuditEntry entry_of(const QSqlQuery& q) {
    AuditEntry e;
    e.seq = q.value(0).toLongLong();
    e.timeUtc = text_of(q.value(1));
    e.actor = {text_of(q.value(2)), text_of(q.value(3)), text_of(q.value(4)), text_of(q.value(5))};
    e.model = text_of(q.value(6));
    e.serial = text_of(q.value(7));
    e.action = text_of(q.value(8));
    e.outcome = text_of(q.value(9));
    e.detail = text_of(q.value(10));
    e.startStamp = text_of(q.value(11));
    e.sampleRate = q.value(12).toInt();
    e.readingSha256 = text_of(q.value(13));
    e.meaning = text_of(q.value(14));
    e.comment = text_of(q.value(15));
    e.contentHash = text_of(q.value(16));
    e.previousHash = text_of(q.value(17));
    e.hash = text_of(q.value(18));
    return e;
}

// The entries that meet the condition (fixed text, values bound), in chain order.
std::optional<std::vector<AuditEntry>> entries_where(MissionArchive::Connection& c, const QString& where,
                                                     const QVariantList& values, std::string* why) {
    QSqlQuery query(c.db());
    query.setForwardOnly(true);
    if (!c.prepare(query, kEntryColumns + where + " ORDER BY seq", why)) return std::nullopt;
    for (const QVariant& v : values) query.addBindValue(v);
    if (!c.run(query, why)) return std::nullopt;
    std::vector<AuditEntry> entries;
    while (query.next()) entries.push_back(entry_of(query));
    return entries;
}

std::string entry_fault(std::int64_t seq, const char* what) { return "entry " + std::to_string(seq) + " " + what; }

// The chain walked by seq. An entry whose fields no longer give its hashes
// was changed; a seq skipped was removed. An entry whose own hash checks
// but whose link does not was inserted, and so was each entry between
// where a later link points and that entry, the later ones renumbered.
void check_chain(const std::vector<AuditEntry>& entries, std::vector<std::string>& faults) {
    // Holds only entries that passed the content check and were not singled out as inserted, so a
    // link found here leads to a place on the chain.
    std::map<std::string, std::int64_t> chained;  // hash -> seq of the entries on the chain
    std::string previous = kNoPreviousHash;
    // expected is the next seq without a gap. shift counts the insertions found so far, so seq -
    // shift is the number an entry was sealed with. lastInserted is the highest seq already
    // reported as inserted, which keeps it from being reported twice.
    std::int64_t expected = 1, shift = 0, lastInserted = 0;
    for (const AuditEntry& stored : entries) {
        const std::int64_t seq = stored.seq;
        // After a gap the hash of the entry before is unknown, so the link is not judged. With
        // seqs 1, 2, 5 the entries 3 and 4 are reported missing and 5 is checked by its own hash
        // alone.
        const bool gap = seq > expected;
        for (std::int64_t missing = expected; missing < seq; ++missing)
            faults.push_back(entry_fault(missing, "is missing"));
        expected = seq + 1;
        // Sealing a copy computes the hashes afresh from the stored fields, leaving the stored
        // ones to compare with.
        AuditEntry sealed = stored;
        seal_entry(sealed);
        if (sealed.contentHash != stored.contentHash) {
            faults.push_back(entry_fault(seq, "has been changed"));
            // The next entry still links to the stored hash, so one change gives one fault and
            // does not run on down the chain.
            previous = stored.hash;
            continue;
        }
        // Tells whether the stored hash fits the entry at another number, which is how a
        // renumbered entry is told from a changed one.
        const auto sealed_at = [&](std::int64_t at) {
            AuditEntry e = stored;
            e.seq = at;
            seal_entry(e);
            return e.hash == stored.hash;
        };
        if (!gap && stored.previousHash != previous) {
            // The link skips back over at least one entry. Say X was put in as 2, linked to 1, and
            // the old 2 became 3: at 3 the link leads to seq 1, so 2 is reported, shift becomes 1,
            // and the hash of 3 is then checked as number 2.
            if (const auto link = chained.find(stored.previousHash); link != chained.end() && link->second < seq - 1) {
                for (std::int64_t inserted = std::max(link->second + 1, lastInserted + 1); inserted < seq; ++inserted) {
                    faults.push_back(entry_fault(inserted, "was inserted"));
                    ++shift;
                }
                lastInserted = seq - 1;
            } else if (sealed_at(seq - shift)) {
                faults.push_back(entry_fault(seq, "was inserted"));
                ++shift;
                lastInserted = seq;
                continue;
            } else {
                faults.push_back(entry_fault(seq, "has been changed"));
                previous = stored.hash;
                continue;
            }
        }
        // Also reached after a gap or an insertion, where the link could not vouch for the entry.
        // A failing entry still joins the chain, so those after it are judged by their own links.
        if (!sealed_at(seq - shift)) faults.push_back(entry_fault(seq, "has been changed"));
        chained[stored.hash] = seq;
        previous = stored.hash;
    }
}

}  // namespace

// Puts the entry at the end of the chain, replacing whatever seq, previous hash and hashes it came
// with. The caller must have begun a write transaction and must commit it; append_audit, sign and
// sync_entries all add entries this way.
std::optional<AuditEntry> append_entry(MissionArchive::Connection& c, AuditEntry entry, std::string* why) {
    if (!c.sqlite()) {
        // SQLite's write lock is held since the transaction began.
        QSqlQuery lock(c.db());
        // PostgreSQL holds this lock until the transaction ends, so a second writer waits here and
        // then reads the new end. Without it two writers could both read seq 7 as the end and both
        // write 8.
        if (!c.prepare(lock, QString("SELECT pg_advisory_xact_lock(%1)").arg(kChainLockKey), why) ||
            !c.run(lock, why))
            return std::nullopt;
    }
    QSqlQuery end(c.db());
    if (!c.prepare(end, "SELECT seq, hash FROM audit ORDER BY seq DESC LIMIT 1", why) || !c.run(end, why))
        return std::nullopt;
    entry.seq = 1;
    entry.previousHash = kNoPreviousHash;
    if (end.next()) {
        entry.seq = end.value(0).toLongLong() + 1;
        entry.previousHash = text_of(end.value(1));
    }
    // Releases the read before the insert runs on the same connection.
    end.finish();
    // Only now, since the hash depends on the seq set above; check_chain relies on that.
    seal_entry(entry);
    QSqlQuery insert(c.db());
    if (!c.prepare(insert,
                   "INSERT INTO audit (seq, time_utc, os_user, full_name, station, program, model, serial, action, "
                   "outcome, detail, start_stamp, sample_rate, reading_sha256, meaning, comment, content_hash, "
                   "previous_hash, hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   why))
        return std::nullopt;
    // The values are bound by position in the order of the column list: the seq, eleven texts, the
    // sample rate, six texts, 19 in all. The rate is a number and so splits the texts into two
    // loops.
    insert.addBindValue(static_cast<qlonglong>(entry.seq));
    for (const std::string* field :
         {&entry.timeUtc, &entry.actor.osUser, &entry.actor.fullName, &entry.actor.station, &entry.actor.program,
          &entry.model, &entry.serial, &entry.action, &entry.outcome, &entry.detail, &entry.startStamp})
        insert.addBindValue(text(*field));
    insert.addBindValue(entry.sampleRate);
    for (const std::string* field : {&entry.readingSha256, &entry.meaning, &entry.comment, &entry.contentHash,
                                     &entry.previousHash, &entry.hash})
        insert.addBindValue(text(*field));
    if (!c.run(insert, why)) return std::nullopt;
    return entry;
}

std::optional<AuditEntry> MissionArchive::append_audit(AuditEntry entry, std::string* why) {
    WriteTransaction transaction(*db_);
    if (!transaction.begin(why)) return std::nullopt;
    auto stored = append_entry(*db_, std::move(entry), why);
    // The entry is handed back only once it is committed, so a caller never reports one that was
    // not kept.
    if (!stored || !transaction.commit(why)) return std::nullopt;
    return stored;
}

std::optional<AuditEntry> MissionArchive::sign(std::int64_t mission, std::optional<std::int64_t> reading,
                                               const std::string& meaning, const std::string& comment,
                                               const Actor& actor, std::string* why) {
    // Refused before the transaction begins, so a wrong meaning takes no lock.
    if (!is_signature_meaning(meaning)) {
        if (why) *why = "\"" + meaning + "\" is not a meaning of a signature: Reviewed, Approved or Released";
        return std::nullopt;
    }
    Connection& c = *db_;
    // The image is checked in the transaction that signs it, so it cannot change in between.
    WriteTransaction transaction(c);
    if (!transaction.begin(why)) return std::nullopt;
    QSqlQuery query(c.db());
    // Without a reading the mission's latest one is signed. The mission is part of the condition
    // either way, so a reading of another mission is not found.
    const QString sql = QString("SELECT r.id, r.sha256, r.image, m.model, m.serial, m.start_stamp, m.sample_rate "
                                "FROM readings r JOIN missions m ON m.id = r.mission WHERE m.id = ? AND ") +
                        (reading ? "r.id = ?" : "r.id = m.latest_reading");
    if (!c.prepare(query, sql, why)) return std::nullopt;
    query.addBindValue(static_cast<qlonglong>(mission));
    if (reading) query.addBindValue(static_cast<qlonglong>(*reading));
    if (!c.run(query, why)) return std::nullopt;
    if (!query.next()) {
        if (why) *why = missing_reading_text(mission, reading);
        return std::nullopt;
    }
    const std::string id = text_of(query.value(0));
    AuditEntry entry;
    entry.readingSha256 = text_of(query.value(1));
    // The hash is computed from the image bytes rather than taken from the column, so a signature
    // is not put on an image that has changed since it was stored.
    if (sha256_of(query.value(2).toByteArray()) != entry.readingSha256) {
        if (why)
            *why = "reading " + id + " of mission " + std::to_string(mission) +
                   " is not signed: its image no longer matches its hash";
        return std::nullopt;
    }
    entry.timeUtc = audit_time_now();
    entry.actor = actor;
    // The mission's model, serial, start and rate go into the entry because verify_audit finds the
    // signed reading by them and the image hash. Row ids would not do: they can differ in an
    // archive the entry is synced to.
    entry.model = text_of(query.value(3));
    entry.serial = text_of(query.value(4));
    entry.startStamp = text_of(query.value(5));
    entry.sampleRate = query.value(6).toInt();
    // Every value needed has been copied out by now; the query is ended before append_entry
    // writes.
    query.finish();
    entry.action = action::kSignature;
    entry.detail = "reading " + id + " of mission " + std::to_string(mission);
    entry.meaning = meaning;
    entry.comment = comment;
    auto stored = append_entry(c, std::move(entry), why);
    if (!stored || !transaction.commit(why)) return std::nullopt;
    return stored;
}

// Each condition is added together with its value, which keeps the placeholders and the bound
// values in step.
std::optional<std::vector<AuditEntry>> MissionArchive::audit_entries(const AuditFilter& filter, std::string* why) {
    QStringList conditions;
    QVariantList values;
    if (!filter.serial.empty()) {
        conditions << "serial = ?";
        // Upper case lets a serial typed in lower case match one stored in capitals.
        values << text(filter.serial).toUpper();
    }
    if (!filter.since.empty()) {
        // day_after serves here only to test the date; the day it returns is not used.
        if (!day_after(filter.since)) {
            if (why) *why = "the date " + filter.since + " is not a day YYYY-MM-DD";
            return std::nullopt;
        }
        // A comparison of texts: a time that begins with the given day is longer than it and so
        // sorts after it, which includes that day.
        conditions << "time_utc >= ?";
        values << text(filter.since);
    }
    return entries_where(*db_, conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND "), values, why);
}

std::optional<std::vector<AuditEntry>> MissionArchive::signatures(const std::string& readingSha256,
                                                                  std::string* why) {
    // The action is part of the condition so that another kind of entry carrying the same image
    // hash is not listed as a signature.
    return entries_where(*db_, " WHERE reading_sha256 = ? AND action = ?",
                         {text(readingSha256), QString(action::kSignature)}, why);
}

// Checks the chain, then the reading behind each signature, then every stored image. What it finds
// goes into faults; nothing is returned only when a query fails, so a caller must look at faults
// even after success.
std::optional<AuditCheck> MissionArchive::verify_audit(std::string* why) {
    Connection& c = *db_;
    const auto entries = entries_where(c, {}, {}, why);
    if (!entries) return std::nullopt;
    AuditCheck check;
    check.entries = static_cast<std::int64_t>(entries->size());
    check_chain(*entries, check.faults);

    // Prepared once and run for each signature; finish at the end of the round frees it for the
    // next values.
    QSqlQuery signedImage(c.db());
    if (!c.prepare(signedImage,
                   "SELECT r.id, r.image FROM readings r JOIN missions m ON m.id = r.mission WHERE m.model = ? AND "
                   "m.serial = ? AND m.start_stamp = ? AND m.sample_rate = ? AND r.sha256 = ?",
                   why))
        return std::nullopt;
    for (const AuditEntry& e : *entries) {
        if (e.action != action::kSignature) continue;
        for (const std::string* field : {&e.model, &e.serial, &e.startStamp}) signedImage.addBindValue(text(*field));
        signedImage.addBindValue(e.sampleRate);
        signedImage.addBindValue(text(e.readingSha256));
        if (!c.run(signedImage, why)) return std::nullopt;
        const std::string signature = "signature " + std::to_string(e.seq) + ": ";
        // No row means that the reading is gone, or that its mission no longer has the model,
        // serial, start or rate that was signed.
        if (!signedImage.next())
            check.faults.push_back(signature + "the reading it signs is no longer in the archive");
        else if (sha256_of(signedImage.value(1).toByteArray()) != e.readingSha256)
            check.faults.push_back(signature + "the image of reading " + text_of(signedImage.value(0)) +
                                   " no longer matches its hash");
        signedImage.finish();
    }

    // Covers readings without a signature too, so a damaged signed image is reported here as well
    // as under its signature. Forward only spares Qt from keeping the images already passed.
    QSqlQuery images(c.db());
    images.setForwardOnly(true);
    if (!c.prepare(images, "SELECT id, sha256, image FROM readings ORDER BY id", why) || !c.run(images, why))
        return std::nullopt;
    while (images.next())
        if (sha256_of(images.value(2).toByteArray()) != text_of(images.value(1)))
            check.faults.push_back("reading " + text_of(images.value(0)) + ": its image no longer matches its hash");
    return check;
}

}  // namespace kt43x::archive
