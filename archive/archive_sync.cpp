/*
 * Copies into another archive what that one lacks: first the readings, told apart by image hash,
 * then the audit entries, told apart by content hash. Both steps collect the hashes held there,
 * list what is missing, and write it in batches, each in a transaction of its own. After a failure
 * the batches already committed stay, so a later run finds them present and carries on with the
 * rest.
 */
#include <QSet>
#include <QVariant>

#include "archive_connection.h"

namespace kt43x::archive {

namespace {

// Only the keys of a missing reading; its image is loaded when its turn comes, so the list stays
// small however many are missing.
struct Held {
    std::int64_t mission = 0, reading = 0;
    std::string sha256;
};

}  // namespace

std::optional<MissionArchive::SyncResult> MissionArchive::sync_to(MissionArchive& to, std::string* why, int batch,
                                                                  const std::function<void(int, int)>& progress) {
    Connection& from = *db_;
    // What the other archive holds, by image hash: an image names its mission.
    QSet<QString> there;
    {
        QSqlQuery query(to.db_->db());
        query.setForwardOnly(true);
        if (!to.db_->prepare(query, "SELECT sha256 FROM readings", why) || !to.db_->run(query, why))
            return std::nullopt;
        while (query.next()) there.insert(query.value(0).toString());
    }
    std::vector<Held> missing;
    SyncResult result;
    {
        QSqlQuery query(from.db());
        query.setForwardOnly(true);
        // In id order, so the other archive receives the readings in the order of their ids here.
        if (!from.prepare(query, "SELECT mission, id, sha256 FROM readings ORDER BY id", why) ||
            !from.run(query, why))
            return std::nullopt;
        while (query.next()) {
            const QString sha = query.value(2).toString();
            if (there.contains(sha)) {
                ++result.present;
                continue;
            }
            // The second copy then counts as present: with A held there and A, B, B here, present
            // ends at 2 and one B is uploaded.
            there.insert(sha);  // one upload of an image held twice here
            missing.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(), sha.toStdString()});
        }
    }
    const int total = static_cast<int>(missing.size());
    // batch must be at least 1, or first would not advance. With 120 missing and a batch of 50 the
    // rounds end at 50, 100 and 120, and progress hears those numbers.
    for (std::size_t first = 0; first < missing.size(); first += static_cast<std::size_t>(batch)) {
        const std::size_t end = std::min(missing.size(), first + static_cast<std::size_t>(batch));
        WriteTransaction transaction(*to.db_);
        if (!transaction.begin(why)) return std::nullopt;
        for (std::size_t i = first; i < end; ++i) {
            const Held& held = missing[i];
            // The new variable hides the method of the same name, hence this->.
            const auto image = this->image(held.mission, held.reading, why);
            if (!image) return std::nullopt;
            // The origin travels with the image, so the other archive records who read it, when
            // and where, not who ran the sync.
            const auto origin = reading_origin(held.reading, why);
            if (!origin) return std::nullopt;
            if (!to.store_in_transaction(*image, reading_facts(*image), *origin, why)) return std::nullopt;
        }
        if (!transaction.commit(why)) return std::nullopt;
        // Counted after the commit, so progress reports only what the other archive has kept.
        result.uploaded += static_cast<int>(end - first);
        if (progress) progress(result.uploaded, total);
    }
    // The total given to progress covers readings alone. If this step fails the caller gets
    // nothing, although the readings are already committed.
    if (!sync_entries(to, result, why, batch)) return std::nullopt;
    return result;
}

bool MissionArchive::sync_entries(MissionArchive& to, SyncResult& result, std::string* why, int batch) {
    // An entry is the same in every archive by its content hash; it joins the
    // other's chain at its end, with that chain's seq and links.
    QSet<QString> there;
    {
        QSqlQuery query(to.db_->db());
        query.setForwardOnly(true);
        if (!to.db_->prepare(query, "SELECT content_hash FROM audit", why) || !to.db_->run(query, why)) return false;
        while (query.next()) there.insert(query.value(0).toString());
    }
    // An empty filter gives the whole trail in seq order, and the missing entries are appended in
    // that order.
    const auto entries = audit_entries({}, why);
    if (!entries) return false;
    std::vector<AuditEntry> missing;
    for (const AuditEntry& e : *entries)
        if (!there.contains(QString::fromStdString(e.contentHash))) missing.push_back(e);
    for (std::size_t first = 0; first < missing.size(); first += static_cast<std::size_t>(batch)) {
        const std::size_t end = std::min(missing.size(), first + static_cast<std::size_t>(batch));
        WriteTransaction transaction(*to.db_);
        if (!transaction.begin(why)) return false;
        for (std::size_t i = first; i < end; ++i)
            if (!append_entry(*to.db_, missing[i], why)) return false;
        if (!transaction.commit(why)) return false;
        result.entries += static_cast<int>(end - first);
    }
    return true;
}

// Finding no such reading is a failure with its own reason, apart from a failed query.
std::optional<ReadingOrigin> MissionArchive::reading_origin(std::int64_t reading, std::string* why) {
    Connection& c = *db_;
    QSqlQuery query(c.db());
    if (!c.prepare(query, "SELECT read_utc, utc_offset, station, os_user, program FROM readings WHERE id = ?", why))
        return std::nullopt;
    query.addBindValue(static_cast<qlonglong>(reading));
    if (!c.run(query, why)) return std::nullopt;
    if (!query.next()) {
        if (why) *why = "the archive holds no reading " + std::to_string(reading);
        return std::nullopt;
    }
    ReadingOrigin origin;
    origin.readUtc = query.value(0).toString().toStdString();
    origin.utcOffsetMinutes = query.value(1).toInt();
    origin.station = query.value(2).toString().toStdString();
    origin.osUser = query.value(3).toString().toStdString();
    origin.program = query.value(4).toString().toStdString();
    return origin;
}

}  // namespace kt43x::archive
