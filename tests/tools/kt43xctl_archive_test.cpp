// kt43xctl and the archive: storing a recorder's or a file's memory, the
// archive's own commands, archived readings as a source, and syncing to the
// PostgreSQL server the test starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "link/image_file.h"
#include "support/emu_process.h"
#include "support/file_text.h"
#include "support/pg_server.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using nlohmann::json;
using test::file_text;

// A folder with one archive in it, and kt43xctl run on that archive. The folder is declared first
// because the archive's path is built from it.
struct ArchiveRig {
    test::TempFolder folder;
    std::string archive = (folder.path / "archive.sqlite").string();

    // The tool and its archive go ahead of the caller's arguments, so a test writes only what
    // follows them. An empty url means the rig's own archive; another one, such as a server's,
    // takes its place for that call.
    test::CommandResult ctl(std::vector<std::string> args, const std::string& url = {}) {
        args.insert(args.begin(), {KT43XCTL, "--archive", url.empty() ? archive : url});
        return test::run_command(args);
    }
    std::string file(const std::string& name) { return (folder.path / name).string(); }
};

// The list prints one JSON object to a line, so each line is parsed by itself. A line that is not
// JSON throws, which fails the test.
std::vector<json> json_lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// Follows one image through the archive: stored as new, recognised when it comes again, listed,
// and written back out byte for byte. A second recorder's image shows that numbering goes on
// across recorders and that the serial filter keeps them apart.
TEST(CtlArchive, AnImageIsArchivedOnceAndComesBackAsItWas) {
    ArchiveRig rig;
    auto first = rig.ctl({"--image", KT43X_DEFAULT_KT431, "archive", "--json"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const auto stored = json::parse(first.out);
    EXPECT_EQ(stored["new"], true);
    EXPECT_EQ(stored["mission"], 1);
    EXPECT_EQ(stored["reading"], 1);
    EXPECT_EQ(stored["serial"], "3100000000000001");
    EXPECT_EQ(stored["samples"], 400);
    const auto again = rig.ctl({"--image", KT43X_DEFAULT_KT431, "archive"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    // rfind with position 0 asks whether the text starts with this; what follows on the line is
    // left open.
    EXPECT_EQ(again.out.rfind("mission 1 reading 1 (KT431 3100000000000001, 400 samples) was already archived", 0),
              0u)
        << again.out;
    const auto kt430 = rig.ctl({"--image", KT43X_DEFAULT_KT430, "archive"});
    ASSERT_EQ(kt430.exit_code, 0) << kt430.err;
    // The repeated KT431 image used up no number, so this one is mission 2 and reading 2.
    EXPECT_EQ(kt430.out.rfind("archived mission 2 reading 2 (KT430 3000000000000001, 300 samples)", 0), 0u)
        << kt430.out;

    const auto list = rig.ctl({"archive", "list", "--json"});
    ASSERT_EQ(list.exit_code, 0) << list.err;
    const auto rows = json_lines(list.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
        for (const char* key : {"mission", "serial", "model", "start", "samples", "sample_rate", "readings", "sha256",
                                "minimum_c", "maximum_c", "mean_c", "mkt_c", "high_alarm", "low_alarm"})
            EXPECT_TRUE(row.contains(key)) << key;
    // Picks the row by its mission number, so the test does not depend on the order of the list.
    const auto& kt431 = rows[0]["mission"] == 1 ? rows[0] : rows[1];
    // The same hash must come from storing, from the list and from show further down, as it
    // identifies the reading in all three.
    EXPECT_EQ(kt431["sha256"], stored["sha256"]);
    EXPECT_EQ(kt431["start"], "2024-03-15T08:01");
    EXPECT_EQ(kt431["sample_rate"], 5);
    EXPECT_EQ(kt431["readings"], 1);
    const auto bySerial = rig.ctl({"archive", "list", "--serial", "3000000000000001"});
    ASSERT_EQ(bySerial.exit_code, 0) << bySerial.err;
    EXPECT_EQ(bySerial.out.rfind("mission 2: KT430 3000000000000001 start 2024-03-15T08:01, 300 samples every 10 min",
                                 0),
              0u)
        << bySerial.out;
    // One line end means one row: the KT431 mission was filtered out.
    EXPECT_EQ(std::count(bySerial.out.begin(), bySerial.out.end(), '\n'), 1);

    const auto back = rig.ctl({"archive", "image", "1", "-o", rig.file("back.img")});
    ASSERT_EQ(back.exit_code, 0) << back.err;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole images.
    EXPECT_TRUE(file_text(rig.file("back.img")) == file_text(KT43X_DEFAULT_KT431));
    const auto show = rig.ctl({"archive", "show", "1", "--json"});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    const auto shown = json::parse(show.out);
    ASSERT_EQ(shown["readings"].size(), 1u);
    EXPECT_EQ(shown["readings"][0]["program"], "kt43xctl");
    EXPECT_EQ(shown["readings"][0]["sha256"], stored["sha256"]);
}

// Every read-only command gives on an archived reading what it gives on its image.
TEST(CtlArchive, AnArchivedReadingIsASourceLikeItsImage) {
    ArchiveRig rig;
    // The first image in an empty archive becomes mission 1, reading 1, which the commands below
    // name as 1:1.
    ASSERT_EQ(rig.ctl({"--image", KT43X_DEFAULT_KT431, "archive"}).exit_code, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"info", "--json"},
        {"stats", "--unit", "C", "--json"},
        {"read-pages", "0", "191"},
        {"export", "datalog", "--unit", "C", "-o", "-"},
        {"export", "datalog", "--channel", "adc2", "--format", "csv", "-o", "-"},
        {"export", "histogram", "-o", "-"},
        {"export", "alarms", "-o", "-"},
    };
    for (const auto& command : commands) {
        auto archived = command;
        // The source option has to stand before the command, so it goes in at the front. The two
        // runs differ in nothing else, and their outputs must be equal to the byte.
        archived.insert(archived.begin(), {"--archived", "1:1"});
        auto image = command;
        image.insert(image.begin(), {"--image", KT43X_DEFAULT_KT431});
        const auto a = rig.ctl(archived), i = rig.ctl(image);
        ASSERT_EQ(a.exit_code, 0) << command[0] << ": " << a.err;
        ASSERT_EQ(i.exit_code, 0) << command[0] << ": " << i.err;
        EXPECT_TRUE(a.out == i.out) << command[0] << " " << command[1];
    }
    // A mission number without a reading is accepted as a source too. The report is checked for
    // its exit code and for a size above 1000 bytes, not compared with one made from the image.
    const auto report = rig.ctl({"--archived", "1", "report", "datalog", "-o", rig.file("r.pdf")});
    EXPECT_EQ(report.exit_code, 0) << report.err;
    EXPECT_GT(std::filesystem::file_size(rig.file("r.pdf")), 1000u);
}

// Each row fails for a different cause: a bad archive URL or file, a bad argument, a number that
// is not in the archive, or a write to an archived reading. All of them must fail in the same
// manner, which the loop checks.
TEST(CtlArchive, SaysWhyInOneLineAndExitsNonZero) {
    ArchiveRig rig;
    // Mission 1 with its single reading has to exist, so that 1:9 fails for the reading and the
    // two writes fail for being writes, not for a missing mission.
    ASSERT_EQ(rig.ctl({"--image", KT43X_DEFAULT_KT430, "archive"}).exit_code, 0);
    std::ofstream(rig.file("notes.txt")) << "no archive\n";
    // An empty url runs the row on the rig's own archive; reason is a part of the expected
    // message, not the whole of it.
    struct Case {
        std::vector<std::string> args;
        std::string url;
        std::string reason;
    };
    const Case cases[] = {
        {{"archive", "list"}, "postgresql://lab:pw@db/kt43x", "~/.pgpass or PGPASSWORD"},
        {{"archive", "list"}, "mysql://db/x", "bad archive URL"},
        {{"archive", "list"}, rig.file("notes.txt"), "not an SQLite file"},
        {{"--image", KT43X_DEFAULT_KT430, "archive"}, rig.file("notes.txt/a.sqlite"), "cannot make the archive's folder"},
        {{"archive", "list", "--serial", "12"}, "", "16 hex digits"},
        {{"archive", "list", "--since", "2024-13-01"}, "", "is not a day"},
        {{"archive", "show", "7"}, "", "no mission 7"},
        {{"archive", "show", "one"}, "", "is a number"},
        {{"archive", "image", "1:9", "-o", "x.img"}, "", "has no reading 9"},
        {{"archive", "image", "1:", "-o", "x.img"}, "", "MISSION or MISSION:READING"},
        {{"--archived", "5", "info"}, "", "no mission 5"},
        {{"--archived", "1", "set-clock", "now"}, "", "takes no writes"},
        {{"--archived", "1", "dump", "x.img"}, "", "takes no writes"},
        {{"info"}, "", "needs a source"},
    };
    for (const auto& c : cases) {
        const auto r = rig.ctl(c.args, c.url);
        EXPECT_EQ(r.exit_code, 1) << c.reason;
        // The message starts with the program's name, holds the reason and is one line long.
        EXPECT_EQ(r.err.rfind("kt43xctl: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The first row's URL carries a password, and a message that quoted the URL whole would
        // contain "pw@".
        EXPECT_EQ(r.err.find("pw@"), std::string::npos) << r.err;
    }
    // Two rows pointed the tool at this file, once as an archive and once as a folder; neither may
    // change it.
    EXPECT_EQ(file_text(rig.file("notes.txt")), "no archive\n");
}

// A running mission keeps running: archiving reads every page and writes none.
TEST(CtlArchive, ARecorderOnAMissionIsReadWithoutAWrite) {
    test::TempFolder folder;
    DeviceMemoryImage running{};
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT431, running), 0);
    // Sets the mission bit in the image the emulator starts from, so the recorder is on a mission
    // when it is read.
    running[reg::kStatus] |= status::kMissionInProgress;
    const std::string start = (folder.path / "running.img").string(), end = (folder.path / "end.img").string();
    ASSERT_EQ(save_image_file(start, running), 0);
    emu::test::EmuProcess emulator({KT43X_EMU, "--image", start, "--speed", "0", "--baud", "0", "--write-image", end});
    // The emulator's first line is the port to connect to; waiting for it also makes sure the
    // emulator is up before the tool runs.
    const std::string port = emulator.first_line();
    ASSERT_FALSE(port.empty());
    const std::string archive = (folder.path / "archive.sqlite").string();
    const auto r = test::run_command({KT43XCTL, "--archive", archive, "--port", port, "--settle", "0", "archive"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("archived mission 1 reading 1 (KT431 3100000000000001, 400 samples)", 0), 0u) << r.out;
    const std::string back = (folder.path / "back.img").string();
    // Takes the reading back out of the archive alone, without the port.
    ASSERT_EQ(test::run_command({KT43XCTL, "--archive", archive, "archive", "image", "1", "-o", back}).exit_code, 0);
    emulator.say("quit");
    // The emulator's final image is loaded only after it has ended, when it can no longer be
    // writing it.
    ASSERT_EQ(emulator.wait(), 0);
    DeviceMemoryImage after{}, archived{};
    ASSERT_EQ(load_image_file(end, after), 0);
    ASSERT_EQ(load_image_file(back, archived), 0);
    EXPECT_TRUE(after[reg::kStatus] & status::kMissionInProgress);
    // Whole images are compared, so one byte changed on the recorder fails here, and one byte read
    // or stored wrongly fails on the next line.
    EXPECT_EQ(after, running);
    EXPECT_EQ(archived, running);
}

// Syncs twice to show that the second run sends nothing, then uses the server as an archive in its
// own right, and last stops it to show that a failed sync leaves the local archive alone.
TEST(CtlArchive, SyncsAWorkstationsArchiveToTheServerOnce) {
    test::PgServer server;
    ASSERT_TRUE(server.running()) << server.why();
    const std::string url = server.url("site");
    ArchiveRig rig;
    for (const char* image : {KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431})
        ASSERT_EQ(rig.ctl({"--image", image, "archive"}).exit_code, 0);
    // Lists an archive as its sorted hashes, so two archives can be compared by content whatever
    // order or numbers they give their missions.
    const auto hashes = [&](const std::string& where) {
        const auto r = rig.ctl({"archive", "list", "--json"}, where);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::vector<std::string> all;
        for (const auto& row : json_lines(r.out)) all.push_back(row["sha256"]);
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto local = hashes(rig.archive);
    ASSERT_EQ(local.size(), 2u);

    const auto first = rig.ctl({"archive", "sync", "--to", url});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    // Each of the two archive commands above left a reading and an audit entry, hence 2 and 2.
    EXPECT_EQ(first.out, "uploaded 2 readings and 2 audit entries to " + url + "; 0 readings were there already\n");
    const auto second = rig.ctl({"archive", "sync", "--to", url});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    // Readings already on the server are counted and not sent again, and the audit entries are not
    // repeated either.
    EXPECT_EQ(second.out, "uploaded 0 readings and 0 audit entries to " + url + "; 2 readings were there already\n");
    EXPECT_EQ(hashes(url), local);
    // Straight into the server, and read back from it.
    const auto direct = rig.ctl({"--image", KT43X_DEFAULT_KT430, "archive", "--json"}, url);
    ASSERT_EQ(direct.exit_code, 0) << direct.err;
    // The server already has this image from the sync, so storing it directly is no new reading.
    EXPECT_EQ(json::parse(direct.out)["new"], false);
    const auto info = rig.ctl({"--archived", "1", "info"}, url);
    EXPECT_EQ(info.exit_code, 0) << info.err;

    server.stop();
    // Taken after the server has stopped and just before the failing sync, so the comparison below
    // covers that one command.
    const std::string before = file_text(rig.archive);
    const auto down = rig.ctl({"archive", "sync", "--to", url});
    EXPECT_EQ(down.exit_code, 1);
    EXPECT_NE(down.err.find("cannot reach the archive " + url), std::string::npos) << down.err;
    EXPECT_EQ(std::count(down.err.begin(), down.err.end(), '\n'), 1) << down.err;
    // The failed sync must leave the archive file the same to the byte, with no record of the
    // attempt in it.
    EXPECT_TRUE(file_text(rig.archive) == before);
    // The local archive must also still open and list both readings.
    EXPECT_EQ(hashes(rig.archive), local);
}

}  // namespace
}  // namespace kt43x
