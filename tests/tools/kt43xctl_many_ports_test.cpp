// kt43xctl on three emulated recorders at once: one run per port, its lines
// behind the port, its JSON with the port added, and a failed port named.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "still_recorder.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using nlohmann::json;

// getline drops the newline, and a newline at the end of the text opens no further line, so
// "a\nb\n" gives two lines and empty text gives none. A blank line inside the text stays as an
// empty string and counts.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// info's serial, "31 00 ... A1 ", as the 16 hex digits the archive keys on.
std::string hex16(std::string spaced) {
    // The argument is a copy, so the spaces go from it and not from the caller's string.
    std::erase(spaced, ' ');
    return spaced;
}

// Empty output gives an empty string, since back() on an empty vector is undefined; the comparison
// in the test then fails with its message.
std::string last_line(const std::string& text) {
    const auto lines = lines_of(text);
    return lines.empty() ? std::string() : lines.back();
}

// Three KT431s, each with a serial of its own; the second spoiled by the given emulator options.
struct ThreeRecorders {
    // Declared ahead of archive and recorders on purpose: members are built in this order, and
    // archive takes its path from folder. Destruction runs the other way, so the recorders end
    // before the folder does.
    test::TempFolder folder;
    std::string archive = (folder.path / "archive.sqlite").string();
    std::vector<std::unique_ptr<test::StillRecorder>> recorders;
    // Reading it with [] and an unknown port adds an empty serial, which then matches none of the
    // three and fails the comparison.
    std::map<std::string, std::string> serial_of;  // by port

    explicit ThreeRecorders(const std::vector<std::string>& second_options = {}) {
        for (const char* serial : {"31000000000000A1", "31000000000000A2", "31000000000000A3"}) {
            std::vector<std::string> options = {"--serial", serial};
            // The size is read before push_back, so it is 1 just while the second recorder is
            // being made. That recorder is port(1).
            if (recorders.size() == 1)
                options.insert(options.end(), second_options.begin(), second_options.end());
            recorders.push_back(std::make_unique<test::StillRecorder>(
                KT43X_DEFAULT_KT431, options, std::vector<std::string>{"--settle", "0"}));
            // A constructor cannot use ASSERT, which returns from the function. An empty port is
            // noted as a failure and the building goes on.
            EXPECT_FALSE(recorders.back()->port.empty());
            serial_of[recorders.back()->port] = serial;
        }
    }
    // Counts from 0 in the order of making; at() throws for an index outside the three.
    std::string port(int i) const { return recorders.at(i)->port; }
    // Repeats --port before each port, so three recorders give six words.
    std::vector<std::string> port_options() const {
        std::vector<std::string> options;
        for (const auto& r : recorders) options.insert(options.end(), {"--port", r->port});
        return options;
    }
    // The comment, the blank line and the indented comment lie between the ports, so a run on this
    // file gives three results just when the tool skips them. The temporary stream closes at the
    // end of its statement, and the file is complete before its path is returned.
    std::string ports_file() const {
        const std::string path = (folder.path / "ports.txt").string();
        std::ofstream(path) << "# the cold store\n"
                            << port(0) << "\n\n"
                            << port(1) << "\n  # spare\n"
                            << port(2) << "\n";
        return path;
    }
    // kt43xctl with the archive and no settle, the source options, then the command.
    test::CommandResult ctl(const std::vector<std::string>& source,
                            const std::vector<std::string>& command) const {
        std::vector<std::string> line = {KT43XCTL, "--archive", archive};
        line.insert(line.end(), source.begin(), source.end());
        line.insert(line.end(), {"--settle", "0"});
        line.insert(line.end(), command.begin(), command.end());
        return test::run_command(line);
    }
};

TEST(CtlManyPorts, InfoJsonGivesOneObjectPerRecorderWithItsPort) {
    ThreeRecorders rig;
    // The same three ports twice, first as repeated options and then as a list file; source[0],
    // the option's name, tells the two apart in a failure message.
    const std::vector<std::string> sources[] = {rig.port_options(), {"--ports-from", rig.ports_file()}};
    for (const auto& source : sources) {
        const auto r = rig.ctl(source, {"info", "--json"});
        ASSERT_EQ(r.exit_code, 0) << source[0] << ": " << r.err;
        const auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 3u) << r.out;
        // Three lines alone could come from one recorder printed three times. The set drops
        // repeats, so its size of 3 shows that the lines belong to different ports.
        std::set<std::string> ports;
        for (const auto& line : lines) {
            const auto j = json::parse(line);
            ASSERT_TRUE(j.contains("port")) << line;
            ports.insert(j["port"]);
            // info prints the serial with spaces between the bytes, while serial_of holds it
            // without them.
            EXPECT_EQ(hex16(j["serial"]), rig.serial_of[j["port"]]) << line;
            EXPECT_EQ(j["model"], "KT431");
        }
        EXPECT_EQ(ports.size(), 3u) << source[0];
    }
}

TEST(CtlManyPorts, ArchiveStoresEachRecordersReadingInTheOneArchive) {
    ThreeRecorders rig;
    const auto r = rig.ctl(rig.port_options(), {"archive"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const auto& [port, serial] : rig.serial_of) {
        // Each recorder's line is searched for by its port and not taken by index, so the order in
        // which the runs report does not matter.
        const std::string start = port + ": archived mission ";
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            // rfind with position 0 looks at the start of the line alone, which makes it a test
            // for a prefix.
            return l.rfind(start, 0) == 0 &&
                   l.find("(KT431 " + serial + ", 400 samples)") != std::string::npos;
        });
        EXPECT_NE(found, lines.end()) << port << "\n" << r.out;
    }
    // Each line of the error output must begin with a known port and ": ". A line without ": " is
    // looked up whole, since find gives npos, and fails. No error output at all passes.
    for (const auto& line : lines_of(r.err))
        EXPECT_TRUE(rig.serial_of.count(line.substr(0, line.find(": ")))) << line;

    // A second run, with no port, reads the archive back. The set compares which serials are
    // stored, not how many readings each has.
    const auto list = test::run_command({KT43XCTL, "--archive", rig.archive, "archive", "list", "--json"});
    ASSERT_EQ(list.exit_code, 0) << list.err;
    std::set<std::string> archived;
    for (const auto& line : lines_of(list.out)) archived.insert(json::parse(line)["serial"]);
    EXPECT_EQ(archived, (std::set<std::string>{"31000000000000A1", "31000000000000A2", "31000000000000A3"}));
}

TEST(CtlManyPorts, SetClockNowSetsEveryRecorder) {
    ThreeRecorders rig;
    const auto r = rig.ctl(rig.port_options(), {"set-clock", "now"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const auto& recorder : rig.recorders) {
        const std::string start = recorder->port + ": Clock set to ";
        const auto said = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        // Has to stop the test here, as said is dereferenced next and end() must not be.
        ASSERT_NE(said, lines.end()) << recorder->port << "\n" << r.out;
        // The 19 characters after the prefix are a date and time to the second, the length of
        // 2026-06-01T08:00:30. The comparison is exact, so the recorder's clock must still show
        // the set time when info() reads it.
        EXPECT_EQ(recorder->info()["clock"], said->substr(start.size(), 19)) << recorder->port;
    }
}

// The second recorder hangs up part way through the read; the other two finish.
TEST(CtlManyPorts, AFailedPortIsNamedAtTheEndAndTheOthersComplete) {
    const std::vector<std::string> hangup = {"--fault", "hangup:0.05", "--seed", "7"};
    const std::string failure = "reading the serial device failed: it went away";
    // Each form gets a new rig and with it an empty archive. With a shared one the second round
    // would meet readings stored by the first, and "new" could not be relied on to be true.
    for (const bool with_json : {false, true}) {
        ThreeRecorders rig(hangup);
        const std::string failed = rig.port(1);
        const auto r = rig.ctl(rig.port_options(), with_json ? std::vector<std::string>{"archive", "--json"}
                                                             : std::vector<std::string>{"archive"});
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_EQ(last_line(r.err), "kt43xctl: 1 of 3 ports failed: " + failed + " (exit 1)") << r.err;
        // The newline in front makes the port's message start a line, with at least one line
        // before it; the newline behind makes it end there.
        EXPECT_NE(r.err.find("\n" + failed + ": kt43xctl: " + failure + "\n"), std::string::npos) << r.err;
        const auto lines = lines_of(r.out);
        // With --json the failed port still gets a line, an object with its error, so there are 3
        // lines. In text it shows on the error output alone, which leaves 2.
        ASSERT_EQ(lines.size(), with_json ? 3u : 2u) << r.out;
        for (const auto& line : lines) {
            if (!with_json) {
                EXPECT_EQ(line.rfind(failed, 0), std::string::npos) << line;
                EXPECT_NE(line.find(": archived mission "), std::string::npos) << line;
                continue;
            }
            const auto j = json::parse(line);
            if (j["port"] == failed) {
                // Compares the whole object, so a further key beside port and error fails too.
                EXPECT_EQ(j, (json{{"port", failed}, {"error", failure}}));
            } else {
                EXPECT_EQ(j["new"], true) << line;
                EXPECT_EQ(j["serial"], rig.serial_of[j["port"]]) << line;
            }
        }
    }
}

// One port, however it is named, gives what the tool always gave.
TEST(CtlManyPorts, OnePortGivesTheOutputWithoutAPrefix) {
    test::StillRecorder recorder(KT43X_DEFAULT_KT431);
    test::TempFolder folder;
    // The list holds a comment and one port: the number of ports found decides about the prefix,
    // not the option that gave them.
    const std::string list = (folder.path / "one.txt").string();
    std::ofstream(list) << "# only one\n" << recorder.port << "\n";
    const auto direct = test::run_command({KT43XCTL, "--port", recorder.port, "--settle", "0", "info"});
    const auto listed = test::run_command({KT43XCTL, "--ports-from", list, "--settle", "0", "info"});
    ASSERT_EQ(direct.exit_code, 0) << direct.err;
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(direct.out.find(recorder.port), std::string::npos) << direct.out;
    EXPECT_EQ(direct.out.rfind("model: KT431\n", 0), 0u) << direct.out;
    // Both runs read the same recorder, so what info prints has to stay the same from one run to
    // the next for the outputs to match byte for byte.
    EXPECT_TRUE(listed.out == direct.out);
    EXPECT_TRUE(listed.err == direct.err);
}

TEST(CtlManyPorts, AListOfPortsThatCannotBeUsedIsRefusedInOneLine) {
    test::TempFolder folder;
    const std::string comments = (folder.path / "comments.txt").string();
    std::ofstream(comments) << "# none yet\n\n";
    // Never created, so that opening it fails.
    const std::string missing = (folder.path / "missing.txt").string();
    // The reason is a part of the message, searched for and not compared whole. /dev/null and
    // /dev/zero serve as two port names, which makes a run on several ports; the expected refusal
    // is about the options, not about reading them.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--ports-from", missing, "info"},
         "cannot read the ports from " + missing + ": No such file or directory"},
        {{"--ports-from", folder.path.string(), "info"}, "Is a directory"},
        {{"--ports-from", comments, "info"}, comments + " names no port"},
        {{"--port", "/dev/null", "--port", "/dev/zero", "--builtin", "info"}, "--builtin"},
        {{"--port", "/dev/null", "--port", "/dev/zero", "--image", comments, "info"}, "--image"},
        {{"--ports-from", comments, "--archived", "1", "info"}, "--archived"},
        {{"--builtin", "--settle", "0", "info"}, "--settle requires --port"},
        // One file for several recorders: the last run would overwrite the others.
        {{"--port", "/dev/null", "--port", "/dev/zero", "dump", comments + ".img"}, "dump writes one file"},
        {{"--port", "/dev/null", "--port", "/dev/zero", "export", "datalog", "-o", comments + ".txt"},
         "export writes one file"},
        {{"--port", "/dev/null", "--port", "/dev/zero", "report", "datalog", "-o", "-"}, "report writes one file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {KT43XCTL};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = test::run_command(argv);
        EXPECT_EQ(r.exit_code, 1) << c.reason;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err.rfind("kt43xctl: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // One newline in all, together with the prefix at the start, means the refusal is a single
        // line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace kt43x
