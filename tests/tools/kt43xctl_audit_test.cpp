// kt43xctl and the audit trail: every command that writes to the emulated
// recorder enters one change, by this OS user now; refused writes enter
// none; an archive that cannot be opened stops the write; signatures of
// archived readings, and `audit verify` on an intact and a changed trail.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "audit_trail_rig.h"
#include "mission/clock_alarm.h"
#include "mission/recorder_changes.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/unusable_archives.h"

namespace kt43x {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// After a mission, neither running nor armed.
DeviceMemoryImage at_rest(DeviceMemoryImage image) {
    // Overwriting the whole control register leaves roll-over as its one set option, and a zero
    // status means no mission runs. Commands that a running mission would refuse, such as
    // set-clock and clear-memory, go through on this image, while stop-mission is refused.
    image[reg::kControl] = control::kRollover;
    image[reg::kStatus] = 0x00;
    return image;
}

// "YYYY-MM-DDTHH:MM:SS", as the entries' times begin.
std::string utc_now() {
    // Whole seconds in UTC, year first and of fixed width, so comparing two of these strings as
    // text orders them in time.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%FT%T", &utc);
    return text;
}

// Two upper-case digits with a leading zero, the spelling an entry's detail uses: 5 gives "0x05"
// and 'C' gives "0x43".
std::string hex(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// Looks up the effective user id, so under a changed effective user the test expects that
// account's name rather than the login name.
std::string os_user() { return getpwuid(geteuid())->pw_name; }
std::string full_name() {
    // The full name is the part of the account's comment field before its first comma: "Lab
    // User,Room 4" gives "Lab User". Without a comma, find returns npos and substr keeps the whole
    // text.
    const std::string gecos = getpwuid(geteuid())->pw_gecos;
    return gecos.substr(0, gecos.find(','));
}

// `info` prints the serial number in groups parted by blanks, while the audit entries hold it
// without them, so the blanks go before the two are compared.
std::string serial_of(const json& info) {
    std::string serial = info["serial"];
    std::erase(serial, ' ');
    return serial;
}

TEST(CtlAudit, EveryWriteToARecorderIsOneEntryByThisUserNow) {
    struct Sent {
        std::uint8_t address;
        std::optional<std::uint8_t> value;  // none: as the recorder holds it after
    };
    // Each case names the registers whose change must appear in the entry. Clock and alarm bytes
    // are BCD, so the year 2030 is 0x30. User memory starts at 0x40: the twelfth character of
    // "Cold store 3" lands at 0x4B and a zero byte follows at 0x4C. The thresholds 2 and 8 lie 6
    // apart and their bytes 84 and 96 lie 12 apart, two counts to a unit.
    const struct {
        const char* name;
        DeviceMemoryImage image;
        Args args;
        const char* action;
        const char* model;
        std::vector<Sent> sent;
        // When false, the entry must show "?" in place of the old byte, even though the test
        // itself knows it from the image.
        bool before_known = true;
    } cases[] = {
        {"set-clock",
         at_rest(test::kt430_mission_image()),
         {"set-clock", "2030-01-02 03:04:05"},
         action::kClock,
         "KT430",
         {{reg::kClockSeconds, 0x05}, {reg::kClockDay, 0x02}, {reg::kClockMonth, 0x01}, {reg::kClockYear, 0x30}}},
        {"set-alarm",
         at_rest(test::kt430_mission_image()),
         {"set-alarm", "07:30:00", "Mon", "4"},
         action::kClockAlarm,
         "KT430",
         {{reg::kAlarmMinutes, 0x30}, {reg::kAlarmHours, 0x07}, {reg::kAlarmDayOfWeek, 0x01}}},
        {"usermem write",
         at_rest(test::kt430_mission_image()),
         {"usermem", "write", "Cold store 3"},
         action::kUserMemory,
         "KT430",
         {{0x40, 'C'}, {0x4B, '3'}, {0x4C, 0x00}}},
        {"set-adc-thresholds",
         at_rest(test::kt431_mission_image()),
         {"set-adc-thresholds", "0.6:1.4:0.3:1.6:0:2.04"},
         action::kAnalogThresholds,
         "KT431",
         {{0x23, {}}, {0x24, {}}, {0x25, {}}, {0x26, {}}, {0x27, {}}, {0x28, {}}}},
        {"start-mission",
         at_rest(test::kt430_mission_image()),
         {"start-mission", "--rate", "10", "--low", "2", "--high", "8"},
         action::kStartMission,
         "KT430",
         {{reg::kLowThreshold, 84}, {reg::kHighThreshold, 96}, {reg::kSampleRate, 10}}},
        {"start-mission --external",
         at_rest(test::kt431_mission_image()),
         {"start-mission", "--external", "--rate", "5"},
         action::kExternalStart,
         "KT431",
         {{reg::kSampleRate, 5}, {reg::kSampleDelayLow, 0}}},
        {"stop-mission",
         test::kt430_mission_image(),
         {"stop-mission"},
         action::kStopMission,
         "KT430",
         {{reg::kStatus, 0x00}, {reg::kControl, {}}}},
        {"clear-memory", at_rest(test::kt430_mission_image()), {"clear-memory"}, action::kClearMemory, "KT430",
         {{reg::kControl, control::kRollover | control::kClearMemoryEnable}}},
        // The dump reads nothing ahead of its stop: what the registers held is unknown.
        {"dump", test::kt431_mission_image(), {"dump", ""}, action::kStopMission, "KT431",
         {{reg::kStatus, 0x00}}, false},
    };
    // One trail serves the whole table while each case gets its own recorder. Entries therefore
    // pile up, and the count has to grow by exactly one from case to case.
    test::AuditTrailRig trail;
    std::size_t entered = 0;
    for (const auto& c : cases) {
        auto rig = trail.recorder(c.image);
        ASSERT_FALSE(rig->port.empty()) << c.name;
        const std::string serial = serial_of(rig->info());
        auto args = c.args;
        // The table holds an empty file name for dump, because the folder exists only once the
        // trail has been made. The path goes into the copy of the arguments, as the table is
        // const.
        if (args[0] == "dump") args[1] = (trail.folder.path / "dump.img").string();
        // The two clock readings bracket the command, so the entry's time has to fall between
        // them, both ends included.
        const std::string before = utc_now();
        const auto r = rig->ctl(args);
        const std::string after = utc_now();
        EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
        // Read after the command has ended: these bytes are what the last part of each recorded
        // change must show.
        const DeviceMemoryImage held = rig->memory();

        const auto entries = trail.entries();
        // Fatal on a wrong count, since back() would otherwise pick an entry of an earlier case,
        // or none on an empty trail. A command that entered two changes fails here as well.
        ASSERT_EQ(entries.size(), entered + 1) << c.name << ": " << entries.dump();
        entered = entries.size();
        const auto& e = entries.back();
        EXPECT_EQ(e["action"], c.action) << c.name;
        EXPECT_EQ(e["outcome"], "confirmed") << c.name;
        EXPECT_EQ(e["model"], c.model) << c.name;
        EXPECT_EQ(e["serial"], serial) << c.name;
        EXPECT_EQ(e["user"], os_user()) << c.name;
        EXPECT_EQ(e["full_name"], full_name()) << c.name;
        EXPECT_EQ(e["program"], "kt43xctl") << c.name;
        const std::string time = e["time"];
        EXPECT_TRUE(time.ends_with("Z")) << time;
        // The first 19 characters are "YYYY-MM-DDTHH:MM:SS". Cutting there drops whatever follows
        // the seconds, so the text has the same form as utc_now() gives.
        EXPECT_GE(time.substr(0, 19), before) << c.name;
        EXPECT_LE(time.substr(0, 19), after) << c.name;
        const std::string detail = e["detail"];
        for (const auto& s : c.sent) {
            // Without a fixed value, the byte held afterwards stands for the byte sent. Such a
            // case checks the address, the old byte and that the written and final bytes agree,
            // but not which value was chosen.
            const std::uint8_t value = s.value.value_or(held[s.address]);
            // A change reads "address old>written>held afterwards". For the user memory case the
            // first one is 0x40, then the image's old byte, then 0x43>0x43 for the letter C.
            const std::string change =
                hex(s.address) + " " + (c.before_known ? hex(c.image[s.address]) : "?") + ">" + hex(value) + ">" +
                hex(held[s.address]);
            // A substring search, because the detail may list more registers than the case names.
            EXPECT_NE(detail.find(change), std::string::npos) << c.name << ": " << change << " in " << detail;
        }
    }
    // The nine cases leave nine entries, so the expected line is "9 entries, chain intact".
    const auto verify = trail.ctl({"audit", "verify"});
    EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
    EXPECT_EQ(verify.out, std::to_string(entered) + " entries, chain intact\n");
}

TEST(CtlAudit, ARefusedWriteEntersNothing) {
    // The first two commands meet a running mission, the third meets none to stop, and the last is
    // sent to a model that lacks the feature. Each is well formed, so the refusal comes from the
    // recorder's state or model.
    const struct {
        DeviceMemoryImage image;
        Args args;
        std::string err;
    } cases[] = {
        {test::kt430_mission_image(), {"set-clock", "2030-01-01 00:00:00"}, kMissionInProgressText},
        {test::kt430_mission_image(), {"clear-memory"}, kMissionInProgressText},
        {at_rest(test::kt430_mission_image()), {"stop-mission"}, "no mission is in progress, so there is none to stop"},
        {at_rest(test::kt430_mission_image()),
         {"set-adc-thresholds", "0.6:1.4:0.3:1.6:0:2.04"},
         "the recorder is a KT430, which has no analog thresholds"},
    };
    test::AuditTrailRig trail;
    for (const auto& c : cases) {
        auto rig = trail.recorder(c.image);
        const auto r = rig->ctl(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.args[0];
        EXPECT_EQ(r.err, "kt43xctl: " + c.err + "\n") << c.args[0];
        // Compares the whole memory and not just the registers the command would write, so a write
        // that was started and then refused would show.
        EXPECT_EQ(rig->memory(), c.image) << c.args[0];
    }
    EXPECT_TRUE(trail.entries().empty());
}

TEST(CtlAudit, AnArchiveThatCannotBeOpenedStopsTheWrite) {
    // A KT431 at rest would accept these commands: it has analog thresholds and no mission in
    // progress. The failure can then come only from the archive.
    const DeviceMemoryImage image = at_rest(test::kt431_mission_image());
    const std::vector<Args> commands = {{"set-clock", "now"},
                                        {"set-alarm", "07:30:00", "Mon", "4"},
                                        {"usermem", "write", "x"},
                                        {"set-adc-thresholds", "0.6:1.4:0.3:1.6:0:2.04"},
                                        {"start-mission", "--rate", "1"},
                                        {"clear-memory"},
                                        {"dump", "dump.img"}};
    for (const auto& unusable : test::unusable_archives()) {
        for (const auto& command : commands) {
            // A new folder and recorder for each pair of archive and command, so neither a file
            // nor a changed register carries over to the next pair.
            test::TempFolder folder;
            test::StillRecorder rig(image, {"--settle", "0", "--archive", unusable.url(folder.path)});
            auto args = command;
            if (args[0] == "dump") args[1] = (folder.path / args[1]).string();
            const auto r = rig.ctl(args);
            EXPECT_EQ(r.exit_code, 1) << unusable.name << ", " << args[0];
            EXPECT_TRUE(r.out.empty()) << r.out;
            // The message has to give the reason that belongs to this kind of unusable archive,
            // then end by saying nothing was sent, and the count of line ends below holds it to a
            // single line.
            EXPECT_NE(r.err.find(unusable.why), std::string::npos) << r.err;
            EXPECT_TRUE(r.err.ends_with(": no change was sent\n")) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(rig.memory(), image) << unusable.name << ", " << args[0];
        }
    }
}

// An archived KT431 reading, signed.
struct SignedReading : test::AuditTrailRig {
    std::string sha256;
    // Stores the default KT431 image through the program and keeps the hash it reports; the tests
    // run `sign` themselves. The check is EXPECT because gtest's fatal assertions return from the
    // function, which a constructor does not allow.
    SignedReading() {
        const auto stored = ctl({"--image", KT43X_DEFAULT_KT431, "archive", "--json"});
        EXPECT_EQ(stored.exit_code, 0) << stored.err;
        sha256 = json::parse(stored.out)["sha256"];
    }
};

TEST(CtlAudit, ASignatureIsListedAndTheChainHolds) {
    SignedReading trail;
    // Archiving the reading has already entered a change, so the signature is measured against
    // this count and has an entry before it to link to.
    const auto before = trail.entries().size();
    const auto r = trail.ctl({"--archived", "1", "sign", "--meaning", "Approved", "--comment", "checked"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("signed mission 1 reading 1, sha256 " + trail.sha256 + ": Approved by ")) << r.out;
    EXPECT_TRUE(r.out.ends_with(": checked\n")) << r.out;

    const auto entries = trail.entries();
    ASSERT_EQ(entries.size(), before + 1);
    const auto& signature = entries.back();
    EXPECT_EQ(signature["action"], action::kSignature);
    EXPECT_EQ(signature["meaning"], "Approved");
    EXPECT_EQ(signature["comment"], "checked");
    EXPECT_EQ(signature["reading_sha256"], trail.sha256);
    EXPECT_EQ(signature["user"], os_user());
    EXPECT_EQ(signature["serial"], "3100000000000001");
    // This link makes the chain: an entry carries the hash of the one before it. Index size - 2 is
    // valid because the trail was not empty before signing.
    EXPECT_EQ(signature["previous_hash"], entries[entries.size() - 2]["hash"]);

    const auto lines = trail.ctl({"audit", "list", "--serial", "3100000000000001"});
    ASSERT_EQ(lines.exit_code, 0) << lines.err;
    EXPECT_NE(lines.out.find(" signature Approved, start "), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("sha256 " + trail.sha256 + ", comment \"checked\""), std::string::npos) << lines.out;

    const auto verify = trail.ctl({"audit", "verify"});
    EXPECT_EQ(verify.exit_code, 0) << verify.err;
    EXPECT_EQ(verify.out, std::to_string(entries.size()) + " entries, chain intact\n");
}

TEST(CtlAudit, SignRefusesAnotherSourceAndAnUnknownMeaning) {
    SignedReading trail;
    const auto before = trail.entries();
    // The refusals cover an image file as the source, no source at all, a meaning outside the
    // three accepted ones and a reading number that is not a number.
    const struct {
        Args args;
        std::string err;
    } cases[] = {
        {{"--image", KT43X_DEFAULT_KT431, "sign", "--meaning", "Reviewed"},
         "sign signs an archived reading: choose it with --archived MISSION[:READING]"},
        {{"sign", "--meaning", "Reviewed"}, "sign signs an archived reading: choose it with --archived MISSION[:READING]"},
        {{"--archived", "1", "sign", "--meaning", "Checked"}, "--meaning takes Reviewed, Approved or Released, not Checked"},
        {{"--archived", "1:x", "sign", "--meaning", "Reviewed"},
         "a reading is MISSION or MISSION:READING, numbers as archive list shows them, not \"1:x\""},
    };
    for (const auto& c : cases) {
        const auto r = trail.ctl(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, "kt43xctl: " + c.err + "\n");
    }
    // Comparing the entries in full, hashes included, shows that the refusals neither added an
    // entry nor altered one.
    EXPECT_EQ(trail.entries(), before);
}

TEST(CtlAudit, VerifyNamesAnEntryChangedBehindTheProgram) {
    SignedReading trail;
    auto rig = trail.recorder(at_rest(test::kt430_mission_image()));
    ASSERT_EQ(rig->ctl({"set-clock", "2030-01-01 00:00:00"}).exit_code, 0);
    ASSERT_EQ(trail.ctl({"--archived", "1", "sign", "--meaning", "Reviewed"}).exit_code, 0);
    const auto entries = trail.entries();
    // The archived reading, the clock change and the signature, in that order. The entry to be
    // changed is the middle one, with a neighbour on both sides, and the fixed count makes index 1
    // valid.
    ASSERT_EQ(entries.size(), 3u);
    const auto& clock = entries[1];
    ASSERT_EQ(clock["action"], action::kClock);

    // Plain SQL on the file, as anyone who may write it could.
    {
        // QCoreApplication keeps a reference to argc and uses argv while it lives, so both are
        // declared ahead of it. The name is a writable array because argv takes char* and not
        // const char*.
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        {
            // The inner block ends the database handle and the query before removeDatabase runs.
            // Qt warns that a connection is still in use if a handle or query outlives it.
            auto db = QSqlDatabase::addDatabase("QSQLITE", "behind the program");
            db.setDatabaseName(QString::fromStdString(trail.url));
            ASSERT_TRUE(db.open());
            QSqlQuery update(db);
            // Rewrites the detail alone. The entry's stored hash and the previous_hash of the
            // signature after it stay as they were, so they no longer fit the text.
            ASSERT_TRUE(update.prepare("UPDATE audit SET detail = 'nothing' WHERE seq = ?"));
            update.addBindValue(clock["seq"].get<int>());
            ASSERT_TRUE(update.exec());
            // An UPDATE that matches no row still succeeds, so the row count is what proves the
            // entry was changed.
            ASSERT_EQ(update.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase("behind the program");
    }
    const auto verify = trail.ctl({"audit", "verify"});
    EXPECT_NE(verify.exit_code, 0);
    EXPECT_EQ(verify.out.find("chain intact"), std::string::npos) << verify.out;
    // Takes the first line alone, as more may follow it. That line must name the changed entry by
    // its seq, not by its position in the list.
    const std::string first = verify.out.substr(0, verify.out.find('\n'));
    EXPECT_EQ(first, "entry " + std::to_string(clock["seq"].get<int>()) + " has been changed") << verify.out;
    EXPECT_FALSE(verify.err.empty());
}

}  // namespace
}  // namespace kt43x
