// The audit trail in the archive on both engines: one chain however many
// write it, the entries of readings and signatures, tampering behind the
// program's back found by verify, and the entries a sync carries.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <thread>

#include "archive/mission_archive.h"
#include "archive_engines.h"
#include "archive_fixtures.h"
#include "archive_probe.h"
#include "support/temp_folder.h"

namespace kt43x::archive {
namespace {

using test::mission_image;

// The link expected in entry 1, which has no entry before it. The tampering cases reuse it as a
// link that matches no entry and as an image hash that no reading here has.
const std::string kNoPrevious(64, '0');

// An entry as a change would make it, told apart by its detail.
AuditEntry change(const std::string& detail, const std::string& program = "kt43xctl") {
    // The seq and the hashes stay unset: append_audit returns the entry with its seq, while
    // forged_at_3 sets seq and link itself and seals the result.
    AuditEntry e;
    e.timeUtc = audit_time_now();
    e.actor = local_actor(program);
    e.model = "KT430";
    e.serial = "000000000000000F";
    e.action = action::kClock;
    e.outcome = "confirmed";
    e.detail = detail;
    return e;
}

// Reads the whole trail with an empty filter. A failed read is recorded as a test failure and
// comes back as an empty list, so callers that index the result must assert its size first.
std::vector<AuditEntry> all_entries(MissionArchive& archive) {
    std::string why;
    auto entries = archive.audit_entries({}, &why);
    EXPECT_TRUE(entries) << why;
    return entries.value_or(std::vector<AuditEntry>{});
}

// Runs the archive's own check. If the check cannot run, the result holds -1 entries and a fault
// carrying the reason, so a caller comparing either one fails too instead of dereferencing
// nothing.
AuditCheck verified(MissionArchive& archive) {
    std::string why;
    const auto check = archive.verify_audit(&why);
    EXPECT_TRUE(check) << why;
    return check.value_or(AuditCheck{-1, {"verify failed: " + why}});
}

// Every seq from 1, each linked to the one before.
void expect_one_chain(const std::vector<AuditEntry>& entries) {
    // Carries each hash forward to compare with the next link: three entries must have seq 1, 2, 3
    // and links zeros, hash 1, hash 2. Hashes are compared as stored, not computed again; that is
    // left to verify_audit. An empty list passes, so callers check the size first.
    std::string previous = kNoPrevious;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].seq, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(entries[i].previousHash, previous) << "entry " << entries[i].seq;
        previous = entries[i].hash;
    }
}

// Each TEST_P on this fixture runs once per engine in kArchiveEngines, on archives that
// fresh_url() or open_fresh() supplies.
class AuditStore : public test::ArchiveEngineTest {};

TEST_P(AuditStore, AppendsLinkEntriesIntoOneChainAcrossArchiveObjects) {
    const std::string url = fresh_url();
    std::string why;
    auto first = open_archive(url, &why);
    ASSERT_TRUE(first) << why;
    auto second = open_archive(url, &why);
    ASSERT_TRUE(second) << why;
    // The two objects take turns on one archive: turn 0 goes through first as seq 1, turn 1
    // through second as seq 2. An object that remembered its own last entry instead of reading the
    // archive's would link turn 2 to the wrong hash.
    for (int i = 0; i < 4; ++i) {
        MissionArchive& writer = i % 2 == 0 ? *first : *second;
        const auto stored = writer.append_audit(change("turn " + std::to_string(i)), &why);
        ASSERT_TRUE(stored) << why;
        EXPECT_EQ(stored->seq, i + 1);
    }
    // Writers at once, each on its own connection as each process has.
    std::vector<std::thread> threads;
    // One slot for each thread, so the threads share no string and need no lock. The slots are
    // read only after every join.
    std::array<std::string, 4> failures;
    for (std::size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t] {
            std::string failed;
            auto archive = open_archive(url, &failed);
            // A failed open skips the loop and a failed append leaves it, both with the reason in
            // failed. An empty string afterwards therefore means that all ten appends went in.
            for (int i = 0; archive && i < 10; ++i)
                if (!archive->append_audit(change("thread " + std::to_string(t) + " " + std::to_string(i)), &failed))
                    break;
            failures[t] = failed;
        });
    for (auto& t : threads) t.join();
    for (const auto& failure : failures) EXPECT_EQ(failure, "");
    const auto entries = all_entries(*first);
    // Four turns and four threads of ten appends: 4 + 4 * 10 = 44. How the threads interleave is
    // left open; only the chain and the count are fixed.
    ASSERT_EQ(entries.size(), 44u);
    expect_one_chain(entries);
    EXPECT_EQ(entries[1].detail, "turn 1");
    // The entries were read through first, the check runs through second: both must see what the
    // threads wrote on other connections.
    const AuditCheck check = verified(*second);
    EXPECT_EQ(check.entries, 44);
    EXPECT_EQ(check.faults, std::vector<std::string>{});
}

TEST_P(AuditStore, StoreEntersANewReadingOnceWithItsOrigin) {
    auto archive = open_fresh();
    std::string why;
    ReadingOrigin origin = local_origin("kt43xctl");
    // Values set by hand, so that the checks below can tell an actor copied from the reading's
    // origin from one looked up afresh on this machine.
    origin.station = "bench-3";
    origin.osUser = "ann";
    origin.fullName = "Ann Smith";
    const auto stored = archive->store(mission_image({}), origin, &why);
    ASSERT_TRUE(stored) << why;
    // The same bytes again, but from another program. A second entry would break the count below,
    // and a rewritten one would no longer name kt43xctl.
    ASSERT_TRUE(archive->store(mission_image({}), local_origin("kt43x"), &why)) << why;  // held already
    auto entries = all_entries(*archive);
    ASSERT_EQ(entries.size(), 1u);
    const AuditEntry& e = entries.front();
    EXPECT_EQ(e.action, action::kReadingArchived);
    EXPECT_EQ(e.readingSha256, stored->facts.sha256);
    EXPECT_EQ(e.serial, stored->facts.key.serial);
    EXPECT_EQ(e.startStamp, stored->facts.key.startStamp);
    EXPECT_EQ(e.sampleRate, stored->facts.key.sampleRate);
    EXPECT_EQ(e.model, model_name(stored->facts.key.model));
    EXPECT_EQ(e.actor.osUser, "ann");
    EXPECT_EQ(e.actor.fullName, "Ann Smith");
    EXPECT_EQ(e.actor.station, "bench-3");
    EXPECT_EQ(e.actor.program, "kt43xctl");
    // Only the sample count is looked for, so the rest of the detail's wording may change without
    // breaking this test.
    EXPECT_NE(e.detail.find(std::to_string(stored->facts.summary.samples) + " samples"), std::string::npos)
        << e.detail;
    // Another sample count makes another image, hence a new reading and a second entry.
    ASSERT_TRUE(archive->store(mission_image({.samples = 130}), origin, &why)) << why;
    entries = all_entries(*archive);
    ASSERT_EQ(entries.size(), 2u);
    expect_one_chain(entries);
    // Both entries meet both conditions here. The two queries after it each miss on one: a serial
    // that neither entry has, then a date later than both.
    const auto bySerial = archive->audit_entries({.serial = stored->facts.key.serial, .since = "2000-01-01"}, &why);
    ASSERT_TRUE(bySerial) << why;
    EXPECT_EQ(bySerial->size(), 2u);
    const auto otherSerial = archive->audit_entries({.serial = "FFFFFFFFFFFFFFFF", .since = ""}, &why);
    ASSERT_TRUE(otherSerial) << why;
    EXPECT_EQ(otherSerial->size(), 0u);
    const auto later = archive->audit_entries({.serial = "", .since = "2999-01-01"}, &why);
    ASSERT_TRUE(later) << why;
    EXPECT_EQ(later->size(), 0u);
}

TEST_P(AuditStore, SignsOnlyAnUnchangedImageWithAKnownMeaning) {
    const std::string url = fresh_url();
    std::string why;
    auto archive = open_archive(url, &why);
    ASSERT_TRUE(archive) << why;
    const auto first = archive->store(mission_image({}), local_origin("kt43x"), &why);
    ASSERT_TRUE(first) << why;
    const auto latest = archive->store(mission_image({.samples = 130}), local_origin("kt43x"), &why);
    ASSERT_TRUE(latest) << why;
    const Actor ann{"ann", "Ann Smith", "bench-3", "kt43x"};

    // The image is still intact here, so the refusal can only come from the meaning, and the
    // reason must quote the word that was refused.
    EXPECT_FALSE(archive->sign(first->mission, first->reading, "Looked at", "", ann, &why));
    EXPECT_NE(why.find("Looked at"), std::string::npos) << why;

    // No reading is named, so sign has to choose one from the mission. The checks below pin that
    // choice to the image stored last, by its hash and its mission key.
    const auto signedLatest = archive->sign(latest->mission, std::nullopt, "Approved", "fine", ann, &why);
    ASSERT_TRUE(signedLatest) << why;
    EXPECT_EQ(signedLatest->action, action::kSignature);
    EXPECT_EQ(signedLatest->readingSha256, latest->facts.sha256);
    EXPECT_EQ(signedLatest->serial, latest->facts.key.serial);
    EXPECT_EQ(signedLatest->startStamp, latest->facts.key.startStamp);
    EXPECT_EQ(signedLatest->sampleRate, latest->facts.key.sampleRate);
    const auto signatures = archive->signatures(latest->facts.sha256, &why);
    ASSERT_TRUE(signatures) << why;
    ASSERT_EQ(signatures->size(), 1u);
    // rfind with position 0 matches only at the start of the line, which leaves the changing time
    // after "on" out of the comparison.
    EXPECT_EQ(signature_line(signatures->front()).rfind("Approved by Ann Smith (ann) on ", 0), 0u);

    // Puts the second reading's bytes under the first reading's row and leaves its sha256 column
    // alone. The bytes are a valid image in themselves, so only hashing them again shows the
    // mismatch.
    test::archive_exec(url, {"UPDATE readings SET image = (SELECT image FROM readings WHERE id = " +
                             std::to_string(latest->reading) + ") WHERE id = " + std::to_string(first->reading)});
    // The meaning is a known one this time, so the changed image is the only ground for refusal.
    // The refused attempt must leave neither a signature nor an entry behind.
    EXPECT_FALSE(archive->sign(first->mission, first->reading, "Reviewed", "", ann, &why));
    EXPECT_NE(why.find("no longer matches its hash"), std::string::npos) << why;
    const auto none = archive->signatures(first->facts.sha256, &why);
    ASSERT_TRUE(none) << why;
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(all_entries(*archive).size(), 3u);  // two readings, one signature
}

// A literal INSERT of the entry, as a forger would write it.
std::string insert_of(const AuditEntry& e) {
    const auto q = [](const std::string& s) { return "'" + s + "'"; };
    // Writes every column, the three hashes included, so that the row lands exactly as it was
    // sealed and append_audit has no part in it. The nineteen values must keep the order of the
    // column list.
    return "INSERT INTO audit (seq, time_utc, os_user, full_name, station, program, model, serial, action, outcome, "
           "detail, start_stamp, sample_rate, reading_sha256, meaning, comment, content_hash, previous_hash, hash) "
           "VALUES (" +
           std::to_string(e.seq) + ", " + q(e.timeUtc) + ", " + q(e.actor.osUser) + ", " + q(e.actor.fullName) +
           ", " + q(e.actor.station) + ", " + q(e.actor.program) + ", " + q(e.model) + ", " + q(e.serial) + ", " +
           q(e.action) + ", " + q(e.outcome) + ", " + q(e.detail) + ", " + q(e.startStamp) + ", " +
           std::to_string(e.sampleRate) + ", " + q(e.readingSha256) + ", " + q(e.meaning) + ", " + q(e.comment) +
           ", " + q(e.contentHash) + ", " + q(e.previousHash) + ", " + q(e.hash) + ")";
}

// A forged entry sealed at seq 3, the entries from 3 on moved up one to make room.
std::vector<std::string> forged_at_3(const std::string& previousHash) {
    // The link is set before sealing and the INSERT is built after it, because insert_of copies
    // the hashes that seal_entry fills in.
    AuditEntry forged = change("forged");
    forged.seq = 3;
    forged.previousHash = previousHash;
    seal_entry(forged);
    // Renumbering goes through negative numbers so that no row takes a seq another row still
    // holds: 3, 4, 5, 6 become -4, -5, -6, -7 and then 4, 5, 6, 7. That leaves 3 free for the
    // forged row, which must be inserted last.
    return {"UPDATE audit SET seq = -seq - 1 WHERE seq >= 3", "UPDATE audit SET seq = -seq WHERE seq < 0",
            insert_of(forged)};
}

TEST_P(AuditStore, VerifyFindsEachTamperingAndNamesItsEntry) {
    // One archive for one case, with what the SQL and the expected faults need: the reading ids,
    // and the entries as they stood before the tampering.
    struct Built {
        std::string url;
        std::unique_ptr<MissionArchive> archive;
        std::int64_t signedReading = 0, otherReading = 0;
        std::vector<AuditEntry> entries;
    };
    // Entries: 1, 2 readings archived; 3, 4 changes; 5 the signature of the first reading; 6 a change.
    const auto build = [&]() {
        // ASSERT macros return void and cannot be used in a lambda that returns a value, so a
        // failed step is recorded and the half-built result returned. Callers see it as a null
        // archive or as a count other than six.
        Built b;
        b.url = fresh_url();
        std::string why;
        b.archive = open_archive(b.url, &why);
        EXPECT_TRUE(b.archive) << why;
        if (!b.archive) return b;
        const auto one = b.archive->store(mission_image({}), local_origin("kt43x"), &why);
        // Another serial makes this a different image; its bytes are what the "archived image"
        // case copies over the signed reading.
        const auto two = b.archive->store(mission_image({.serialLast = 0x10}), local_origin("kt43x"), &why);
        EXPECT_TRUE(one && two) << why;
        if (!one || !two) return b;
        b.signedReading = one->reading;
        b.otherReading = two->reading;
        EXPECT_TRUE(b.archive->append_audit(change("third"), &why)) << why;
        EXPECT_TRUE(b.archive->append_audit(change("fourth"), &why)) << why;
        EXPECT_TRUE(b.archive->sign(one->mission, one->reading, "Reviewed", "checked", local_actor("kt43x"), &why))
            << why;
        EXPECT_TRUE(b.archive->append_audit(change("sixth"), &why)) << why;
        b.entries = all_entries(*b.archive);
        EXPECT_EQ(b.entries.size(), 6u);
        return b;
    };

    {
        // The control: with nothing touched, verify finds no fault, so the faults in the cases
        // below come from their tampering.
        Built untouched = build();
        ASSERT_TRUE(untouched.archive);
        const AuditCheck check = verified(*untouched.archive);
        EXPECT_EQ(check.entries, 6);
        EXPECT_EQ(check.faults, std::vector<std::string>{});
    }

    // Both members are functions of the built archive, because reading ids and entry hashes are
    // known only once it exists.
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(const Built&)> tamper;
        std::function<std::vector<std::string>(const Built&)> faults;
    };
    // For faults that do not depend on the archive. The list is captured by value, since the
    // returned function outlives this call.
    const auto fixed = [](std::vector<std::string> faults) {
        return [faults](const Built&) { return faults; };
    };
    // The field changes leave the stored hashes as they were. Each case expects its own entry
    // named and no others: deleting entry 2 must not also blame entry 3, whose link now points at
    // nothing, and an insertion must not blame the entries moved up behind it.
    const Case cases[] = {
        {"a changed field", [](const Built&) { return std::vector<std::string>{"UPDATE audit SET detail = 'x' WHERE seq = 3"}; },
         fixed({"entry 3 has been changed"})},
        {"a changed user", [](const Built&) { return std::vector<std::string>{"UPDATE audit SET os_user = 'bob' WHERE seq = 1"}; },
         fixed({"entry 1 has been changed"})},
        {"a deleted entry", [](const Built&) { return std::vector<std::string>{"DELETE FROM audit WHERE seq = 2"}; },
         fixed({"entry 2 is missing"})},
        {"an inserted entry linked to the one before",
         [](const Built& b) { return forged_at_3(b.entries[1].hash); }, fixed({"entry 3 was inserted"})},
        {"an inserted entry linked to nothing", [](const Built&) { return forged_at_3(kNoPrevious); },
         fixed({"entry 3 was inserted"})},
        {"a signature's meaning",
         [](const Built&) { return std::vector<std::string>{"UPDATE audit SET meaning = 'Approved' WHERE seq = 5"}; },
         fixed({"entry 5 has been changed"})},
        {"a signature's image hash",
         [](const Built&) {
             // One change, two faults: the entry no longer matches its own hashes, and the image
             // hash it now names belongs to no reading.
             return std::vector<std::string>{"UPDATE audit SET reading_sha256 = '" + kNoPrevious + "' WHERE seq = 5"};
         },
         fixed({"entry 5 has been changed", "signature 5: the reading it signs is no longer in the archive"})},
        {"an archived image",
         [](const Built& b) {
             // No entry of the trail is touched here, only the image bytes; the reading's sha256
             // column still holds the old hash.
             return std::vector<std::string>{"UPDATE readings SET image = (SELECT image FROM readings WHERE id = " +
                                             std::to_string(b.otherReading) + ") WHERE id = " +
                                             std::to_string(b.signedReading)};
         },
         [](const Built& b) {
             // The damaged image is reported twice, once for the signature that covers it and once
             // for the reading itself, in that order. The id comes from the archive that was
             // built.
             const std::string r = std::to_string(b.signedReading);
             return std::vector<std::string>{"signature 5: the image of reading " + r + " no longer matches its hash",
                                             "reading " + r + ": its image no longer matches its hash"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new archive for each case, so that one tampering cannot show up among the next one's
        // faults.
        Built b = build();
        ASSERT_TRUE(b.archive);
        ASSERT_EQ(b.entries.size(), 6u);
        // The SQL goes in by the archive's url while b.archive stays open, so verify has to find
        // the change in the tables and not rely on what it read before.
        test::archive_exec(b.url, c.tamper(b));
        const AuditCheck check = verified(*b.archive);
        // The whole list is compared, order included, so an extra fault fails the case just as a
        // missing one does.
        EXPECT_EQ(check.faults, c.faults(b));
    }
}

TEST_P(AuditStore, SyncCopiesTheEntriesTheOtherLacksOntoItsChainOnce) {
    test::TempFolder folder;
    std::string why;
    // The local side is a SQLite file on every run; only the shared side changes with the engine
    // under test.
    auto local = open_archive((folder.path / "local.sqlite").string(), &why);
    ASSERT_TRUE(local) << why;
    auto shared = open_fresh();
    // Gives the shared archive an entry of its own, so the copied entries cannot keep their seq or
    // links: local entry 1 has to become entry 2 there.
    ASSERT_TRUE(shared->store(mission_image({.serialLast = 0x20}), local_origin("kt43x"), &why)) << why;
    const auto one = local->store(mission_image({}), local_origin("kt43xctl"), &why);
    ASSERT_TRUE(one) << why;
    ASSERT_TRUE(local->store(mission_image({.samples = 130}), local_origin("kt43xctl"), &why)) << why;
    ASSERT_TRUE(local->append_audit(change("set the clock"), &why)) << why;
    ASSERT_TRUE(local->sign(one->mission, one->reading, "Released", "", local_actor("kt43xctl"), &why)) << why;
    const auto localBefore = all_entries(*local);
    ASSERT_EQ(localBefore.size(), 4u);

    const auto first = local->sync_to(*shared, &why, 3);
    ASSERT_TRUE(first) << why;
    // Two images go up, but four entries: one for each reading, the clock change and the
    // signature.
    EXPECT_EQ(first->uploaded, 2);
    EXPECT_EQ(first->entries, 4);
    const auto there = all_entries(*shared);
    ASSERT_EQ(there.size(), 5u);  // its own reading's, then the four, in their order, not one more per upload
    expect_one_chain(there);
    for (std::size_t i = 0; i < localBefore.size(); ++i) {
        // The content hash stays the same across archives while seq and link change, so it shows
        // that the same entry arrived. The shared archive's own entry shifts the index by one.
        EXPECT_EQ(there[i + 1].contentHash, localBefore[i].contentHash);
        EXPECT_EQ(there[i + 1].detail, localBefore[i].detail);
    }
    const AuditCheck check = verified(*shared);
    EXPECT_EQ(check.entries, 5);
    EXPECT_EQ(check.faults, std::vector<std::string>{});

    // A repeated sync must recognise what it copied before, although those entries have another
    // seq and link on the shared side.
    const auto second = local->sync_to(*shared, &why, 3);
    ASSERT_TRUE(second) << why;
    EXPECT_EQ(second->uploaded, 0);
    EXPECT_EQ(second->entries, 0);
    EXPECT_EQ(all_entries(*shared).size(), 5u);
    const auto localAfter = all_entries(*local);
    ASSERT_EQ(localAfter.size(), localBefore.size());
    // The entry hashes are compared one by one, so this also shows that syncing did not relink or
    // rewrite the local trail.
    for (std::size_t i = 0; i < localAfter.size(); ++i) EXPECT_EQ(localAfter[i].hash, localBefore[i].hash);
}

INSTANTIATE_TEST_SUITE_P(Engines, AuditStore, test::kArchiveEngines, test::engine_name);

// Version 1's tables as it made them, with a mission in them.
TEST(AuditMigration, AnArchiveOfSchema1GainsTheTrailAndKeepsItsMissions) {
    test::TempFolder folder;
    const std::string file = (folder.path / "v1.sqlite").string();
    const DeviceMemoryImage image = mission_image({});
    const ReadingFacts facts = reading_facts(image);
    {
        // A connection of its own name, inside a block: Qt wants every QSqlDatabase and QSqlQuery
        // on a connection gone before removeDatabase is called for it, and both objects end with
        // this block.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version-1");
        db.setDatabaseName(QString::fromStdString(file));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* s : {
                 "CREATE TABLE schema_version (version INTEGER NOT NULL)",
                 "CREATE TABLE missions (id INTEGER PRIMARY KEY, model TEXT NOT NULL, serial TEXT NOT NULL, "
                 "start_stamp TEXT NOT NULL, sample_rate INTEGER NOT NULL, start_time TEXT, first_sample TEXT, "
                 "last_sample TEXT, samples BIGINT NOT NULL, minimum DOUBLE PRECISION, maximum DOUBLE PRECISION, "
                 "mean DOUBLE PRECISION, mkt DOUBLE PRECISION, high_alarm INTEGER NOT NULL, low_alarm INTEGER NOT "
                 "NULL, user_memory TEXT NOT NULL, search_text TEXT NOT NULL, readings INTEGER NOT NULL, "
                 "latest_reading BIGINT, latest_sha256 TEXT, last_read TEXT, UNIQUE (model, serial, start_stamp, "
                 "sample_rate))",
                 "CREATE INDEX missions_start ON missions (start_time)",
                 "CREATE INDEX missions_serial ON missions (serial)",
                 "CREATE TABLE readings (id INTEGER PRIMARY KEY, mission BIGINT NOT NULL REFERENCES missions (id), "
                 "sha256 TEXT NOT NULL, image BLOB NOT NULL, read_utc TEXT NOT NULL, utc_offset INTEGER NOT NULL, "
                 "station TEXT NOT NULL, os_user TEXT NOT NULL, program TEXT NOT NULL, samples BIGINT NOT NULL, "
                 "UNIQUE (mission, sha256))",
                 "CREATE INDEX readings_sha256 ON readings (sha256)",
                 "INSERT INTO schema_version (version) VALUES (1)",
             })
            ASSERT_TRUE(q.exec(s)) << s;
        // The mission already names reading 1 as its latest and counts one reading, so the row
        // inserted next must have that id and the same sha256. Columns left out here, such as
        // start_time, stay null.
        ASSERT_TRUE(q.prepare("INSERT INTO missions (id, model, serial, start_stamp, sample_rate, samples, "
                              "high_alarm, low_alarm, user_memory, search_text, readings, latest_reading, "
                              "latest_sha256, last_read) VALUES (1, ?, ?, ?, ?, ?, 0, 0, '', '', 1, 1, ?, "
                              "'2026-03-15T14:10:00Z')"));
        q.addBindValue(QString(model_name(facts.key.model)));
        q.addBindValue(QString::fromStdString(facts.key.serial));
        q.addBindValue(QString::fromStdString(facts.key.startStamp));
        q.addBindValue(facts.key.sampleRate);
        q.addBindValue(static_cast<qlonglong>(facts.summary.samples));
        q.addBindValue(QString::fromStdString(facts.sha256));
        ASSERT_TRUE(q.exec());
        // There is no column list, so the ten values have to follow the order of the CREATE TABLE
        // above: id, mission, sha256, image and so on to samples.
        ASSERT_TRUE(q.prepare("INSERT INTO readings VALUES (1, 1, ?, ?, '2026-03-15T14:10:00Z', 60, 'bench-3', "
                              "'ann', 'kt43x', ?)"));
        q.addBindValue(QString::fromStdString(facts.sha256));
        // The length is passed because the image may contain zero bytes, where a plain C string
        // would end. A QByteArray is bound as a blob.
        q.addBindValue(QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
        q.addBindValue(static_cast<qlonglong>(facts.summary.samples));
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("version-1");

    std::string why;
    // Opening is all it takes: no separate upgrade step is called before the new version and the
    // trail are checked.
    auto archive = open_archive(file, &why);
    ASSERT_TRUE(archive) << why;
    // MAX reads the newest version whether the table keeps one row or gains one with each upgrade.
    EXPECT_EQ(test::archive_rows(file, "SELECT MAX(version) FROM schema_version"),
              (std::vector<std::vector<std::string>>{{std::to_string(kSchemaVersion)}}));
    const auto rows = archive->missions({}, &why);
    ASSERT_TRUE(rows) << why;
    ASSERT_EQ(rows->size(), 1u);
    const auto held = archive->image(1, 1, &why);
    ASSERT_TRUE(held) << why;
    EXPECT_TRUE(*held == image);
    // The upgrade makes up no entries for readings it already held. The trail starts with the next
    // new reading, which becomes its only entry.
    EXPECT_EQ(all_entries(*archive).size(), 0u);
    ASSERT_TRUE(archive->store(mission_image({.samples = 130}), local_origin("kt43x"), &why)) << why;
    EXPECT_EQ(all_entries(*archive).size(), 1u);
    // The old reading has no entry in the trail, and verify must not count that as a fault.
    const AuditCheck check = verified(*archive);
    EXPECT_EQ(check.entries, 1);
    EXPECT_EQ(check.faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace kt43x::archive
