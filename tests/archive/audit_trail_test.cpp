// The trail's entries on their own: what the hashes cover, the signature's
// line and who the local actor is.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <functional>

#include "archive/audit_trail.h"
#include "archive/reading_origin.h"

namespace kt43x::archive {
namespace {

// Sets each content field the table below changes except outcome, which the cases set themselves.
// The two hashes are left for seal_entry to fill, and previousHash is a plain run of one letter,
// so no earlier entry is needed.
AuditEntry sample_entry() {
    AuditEntry e;
    e.seq = 7;
    e.timeUtc = "2026-12-25T19:41:11.250Z";
    e.actor = {"ann", "Ann Smith", "bench-3", "kt43xctl"};
    e.model = "KT431";
    e.serial = "0123456789ABCDEF";
    e.action = action::kSignature;
    e.detail = "reading 2 of mission 1";
    e.startStamp = "0102030405";
    e.sampleRate = 10;
    e.readingSha256 = std::string(64, 'a');
    e.meaning = "Reviewed";
    e.comment = "checked";
    e.previousHash = std::string(64, 'b');
    return e;
}

// Seals one base entry, then seals copies that differ from it in a single respect and compares
// both hashes. A content field added to AuditEntry needs its own row here, or its hashing goes
// unchecked.
TEST(AuditSeal, EveryContentFieldIsInTheContentHashAndTheChainFieldsOnlyInTheHash) {
    AuditEntry base = sample_entry();
    seal_entry(base);
    EXPECT_EQ(base.contentHash.size(), 64u);
    EXPECT_EQ(base.hash.size(), 64u);
    // An equal entry built afresh must seal to the same hash. If a clock or random value got into
    // the seal, every comparison below would differ for the wrong reason.
    AuditEntry again = sample_entry();
    seal_entry(again);
    EXPECT_EQ(again.hash, base.hash);

    struct Case {
        const char* name;
        std::function<void(AuditEntry&)> change;
        // True where the change must show in contentHash; false for the chain fields, which may
        // alter the outer hash alone.
        bool content;
    };
    const Case cases[] = {
        {"time", [](AuditEntry& e) { e.timeUtc[22] = '1'; }, true},
        {"user", [](AuditEntry& e) { e.actor.osUser = "bob"; }, true},
        {"full name", [](AuditEntry& e) { e.actor.fullName = ""; }, true},
        {"station", [](AuditEntry& e) { e.actor.station = "bench-4"; }, true},
        {"program", [](AuditEntry& e) { e.actor.program = "kt43x"; }, true},
        {"model", [](AuditEntry& e) { e.model = "KT430"; }, true},
        {"serial", [](AuditEntry& e) { e.serial[15] = 'E'; }, true},
        {"action", [](AuditEntry& e) { e.action = action::kReadingArchived; }, true},
        {"outcome", [](AuditEntry& e) { e.outcome = "confirmed"; }, true},
        {"detail", [](AuditEntry& e) { e.detail += "."; }, true},
        {"start", [](AuditEntry& e) { e.startStamp = "0102030406"; }, true},
        {"rate", [](AuditEntry& e) { e.sampleRate = 1; }, true},
        {"image hash", [](AuditEntry& e) { e.readingSha256[0] = 'c'; }, true},
        {"meaning", [](AuditEntry& e) { e.meaning = "Approved"; }, true},
        {"comment", [](AuditEntry& e) { e.comment.clear(); }, true},
        // One field's end moved into the next must not serialise alike.
        {"field bounds", [](AuditEntry& e) { e.meaning = "Reviewedc"; e.comment = "hecked"; }, true},
        {"empty and moved", [](AuditEntry& e) { e.outcome = e.detail; e.detail.clear(); }, true},
        {"seq", [](AuditEntry& e) { e.seq = 8; }, false},
        {"previous hash", [](AuditEntry& e) { e.previousHash[0] = 'c'; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new sample, so changes do not pile up from row to row.
        AuditEntry changed = sample_entry();
        c.change(changed);
        seal_entry(changed);
        // Compares two bools, so a false row demands that contentHash stayed equal. With seq 8
        // instead of 7 the content hash must match the base.
        EXPECT_EQ(changed.contentHash != base.contentHash, c.content);
        // The outer hash must move in every row, so it has to depend on the content as well as on
        // seq and previousHash.
        EXPECT_NE(changed.hash, base.hash);
    }
}

TEST(AuditSignatureLine, NamesMeaningSignerTimeAndComment) {
    struct Case {
        std::string fullName, comment, line;
    };
    // The stored 19:41:11.250Z is printed without its fraction. An empty full name leaves the bare
    // account name without brackets, and an empty comment drops the colon too.
    const Case cases[] = {
        {"Ann Smith", "checked", "Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC: checked"},
        {"", "checked", "Reviewed by ann on 2026-12-25 19:41:11 UTC: checked"},
        {"Ann Smith", "", "Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC"},
    };
    for (const Case& c : cases) {
        AuditEntry e = sample_entry();
        e.actor.fullName = c.fullName;
        e.comment = c.comment;
        EXPECT_EQ(signature_line(e), c.line);
    }
}

TEST(AuditActor, IsTheEffectiveUsersAccountOnThisHost) {
    // The effective user counts, not the real one; the two differ when a program runs with another
    // account's rights.
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays and host ends properly even
    // if the name is cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const Actor actor = local_actor("kt43xctl");
    EXPECT_EQ(actor.osUser, pw->pw_name);
    // The full name ends at the first comma: "Ann Smith,Room 1" gives "Ann Smith". Without a comma
    // find returns npos and substr keeps the whole text.
    EXPECT_EQ(actor.fullName, gecos.substr(0, gecos.find(',')));
    EXPECT_EQ(actor.fullName.find(','), std::string::npos);
    EXPECT_EQ(actor.station, host);
    EXPECT_EQ(actor.program, "kt43xctl");
    // A reading's origin must name the same person and station as the trail does. The program is
    // not compared, since the two calls pass different ones.
    const ReadingOrigin origin = local_origin("kt43x");
    EXPECT_EQ(origin.osUser, actor.osUser);
    EXPECT_EQ(origin.fullName, actor.fullName);
    EXPECT_EQ(origin.station, actor.station);
}

TEST(AuditSignatureMeaning, OnlyTheThreeMeanings) {
    for (const char* meaning : kSignatureMeanings) EXPECT_TRUE(is_signature_meaning(meaning)) << meaning;
    // The match is exact: a lower-case initial, a trailing space or an empty text is refused.
    for (const char* other : {"", "reviewed", "Looked at", "Approved "}) EXPECT_FALSE(is_signature_meaning(other));
}

TEST(AuditChangeEntry, CarriesTheChangeAndTheActorAtAMillisecondUtcTime) {
    // The row holds a register and three values, which come out in the detail as the address
    // followed by the values joined with ">".
    const RecorderChange change{"thresholds", RecorderModel::KT431, "01020A0B0C0D0E0F",
                                {{reg::kLowThreshold, 0x54, 0x50, 0x50}}, Confirmation::Confirmed};
    const Actor actor{"ann", "Ann Smith", "station-1", "kt43xctl"};
    const AuditEntry entry = change_entry(change, actor);
    EXPECT_EQ(entry.action, "thresholds");
    EXPECT_EQ(entry.model, "KT431");
    EXPECT_EQ(entry.serial, "01020A0B0C0D0E0F");
    EXPECT_EQ(entry.outcome, "confirmed");
    EXPECT_EQ(entry.detail, "0x0B 0x54>0x50>0x50");
    EXPECT_EQ(entry.actor.fullName, "Ann Smith");
    // 24 characters are a date, T, a time, a point, three digits and Z. The assertion stops the
    // test before the fixed positions below are read from a shorter text.
    ASSERT_EQ(entry.timeUtc.size(), 24u) << entry.timeUtc;
    // Rebuilds the tail from its own three digits, so the point and the Z are checked whatever the
    // current millisecond is.
    EXPECT_EQ(entry.timeUtc.substr(19), std::string(".") + entry.timeUtc.substr(20, 3) + "Z");
    EXPECT_EQ(entry.timeUtc[10], 'T');
    // A recorder whose model was not recognised gives an empty model text, not a failure.
    const RecorderChange unknown{"clock", std::nullopt, "", {}, Confirmation::NotReadBack};
    EXPECT_EQ(change_entry(unknown, actor).model, "");
    EXPECT_EQ(change_entry(unknown, actor).outcome, "not read back");
}

}  // namespace
}  // namespace kt43x::archive
