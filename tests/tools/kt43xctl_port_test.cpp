// kt43xctl against the emulated recorder through the real serial transport.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "link/image_file.h"
#include "still_recorder.h"
#include "support/pty_pair.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

// A fixed seed, so the faults fall the same way on every run.
struct PortRig : test::StillRecorder {
    explicit PortRig(const std::vector<std::string>& extra = {},
                     const std::string& image = KT43X_DEFAULT_KT431)
        : StillRecorder(image, with_seed(extra)) {}
    // Static, because it runs while the arguments of the base constructor are made, before the rig
    // itself exists.
    static std::vector<std::string> with_seed(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--seed", "7"});
        return extra;
    }
};

TEST(CtlOverSerial, DumpEqualsTheRecorderMemoryAlsoWithFaults) {
    // With the second set of faults the dump still has to succeed and match the memory byte for
    // byte, so the tool must ask again for a page that came back spoilt, neither saving it nor
    // giving up at once.
    const std::vector<std::vector<std::string>> fault_sets = {
        {},
        {"--fault", "crc:0.05", "--fault", "short:0.01", "--fault", "stray:0.01", "--fault", "silence:0.01"},
    };
    for (const auto& faults : fault_sets) {
        PortRig rig(faults);
        ASSERT_FALSE(rig.port.empty());
        const std::string dump = (rig.folder.path / "datadump.hex").string();
        const auto r = rig.ctl({"dump", dump});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        DeviceMemoryImage dumped{};
        ASSERT_EQ(load_image_file(dump, dumped), 0);
        EXPECT_EQ(dumped, rig.memory()) << faults.size() << " fault options";
    }
}

TEST(CtlOverSerial, InfoReadsTheRecorder) {
    PortRig rig;
    const auto r = rig.ctl({"info", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["model"], "KT431");
    EXPECT_EQ(j["user_memory"], "Pump line B");
}

// A shorter settle, even none, still reaches the recorder, through the engine and past it.
TEST(CtlOverSerial, ASettleOfAnyLengthReachesTheRecorder) {
    PortRig rig;
    // raw-read 2 starts at 2 * 32 = 0x40, where the user memory lies, so its first bytes are the
    // ASCII codes of the text in hex. The three commands just read, so one rig can serve them in
    // turn.
    const struct {
        std::vector<std::string> args;
        std::string out_starts;
    } cases[] = {
        {{"--settle", "0", "usermem", "read"}, "Pump line B"},
        {{"--settle", "150", "usermem", "read"}, "Pump line B"},
        {{"--settle", "0", "raw-read", "2"}, "50 75 6D 70"},  // "Pump"
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {KT43XCTL, "--port", rig.port};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = test::run_command(args);
        EXPECT_EQ(r.exit_code, 0) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << c.args.back() << ": " << r.out;
    }
}

TEST(CtlOverSerial, TheSettleIsAPortsAndANumberOfMilliseconds) {
    // Each case breaks one rule: a settle without a port, below 0, not a number, or too long.
    // /dev/null is no serial port, so a message about --settle shows that the value was checked
    // before the port was opened.
    const std::vector<std::string> cases[] = {
        {"--builtin", "--settle", "0", "info"},
        {"--port", "/dev/null", "--settle", "-1", "info"},
        {"--port", "/dev/null", "--settle", "soon", "info"},
        {"--port", "/dev/null", "--settle", "60001", "info"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv = {KT43XCTL};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = test::run_command(argv);
        EXPECT_NE(r.exit_code, 0) << args[2] << " " << args[3];
        EXPECT_EQ(r.err.rfind("kt43xctl:", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("--settle"), std::string::npos) << r.err;
    }
}

// The text after the last progress redraw: what a terminal keeps on screen.
std::string shown(const std::string& err) { return err.substr(err.rfind('\r') + 1); }

TEST(CtlOverSerial, SilentRecorderEndsWithDeviceNotFoundOnALineOfItsOwn) {
    const std::string line = "kt43xctl: Device Not Found: no valid answer to a page read after 3 attempts\n";
    struct Case {
        std::vector<std::string> command;
        std::string err;
    };
    // The progress line is a bracket, 40 cells, a bracket, a space and the page count padded to
    // three places. With no page read the cells are dots and the count is 0. The line is ended
    // before the error is printed, so the two don't run together.
    const std::vector<Case> cases = {
        {{"read-pages", "0", "0"}, line},
        {{"dump", "x.img"}, "[" + std::string(40, '.') + "]   0/192\n" + line},
    };
    for (const auto& c : cases) {
        PortRig rig({"--fault", "silence:1"});
        auto command = c.command;
        if (command[0] == "dump") command[1] = (rig.folder.path / command[1]).string();
        const auto r = rig.ctl(command);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_TRUE(r.out.empty());
        // shown() also works where no progress was drawn, as for read-pages: rfind then gives
        // npos, npos + 1 wraps to 0, and the whole text is kept.
        EXPECT_EQ(shown(r.err), c.err) << c.command[0];
    }
}

TEST(CtlOverSerial, HangUpDuringADumpEndsTheProgressLineThenSaysWhatFailed) {
    PortRig rig({"--fault", "hangup:0.05"});
    const std::string dump = (rig.folder.path / "datadump.hex").string();
    const auto r = rig.ctl({"dump", dump});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    const std::string line = "kt43xctl: reading the serial device failed: it went away\n";
    const std::string err = shown(r.err);
    // ASSERT, because the subtraction below would wrap round on a shorter text, as sizes are
    // unsigned.
    ASSERT_GT(err.size(), line.size()) << r.err;
    EXPECT_EQ(err.substr(err.size() - line.size()), line);
    // Before it the progress line, ended: some pages read, not all.
    const auto progress = err.substr(0, err.size() - line.size());
    // The length is 1 + 40 + 1 + 1 + 3 + 4 + 1 = 51: bracket, cells, bracket, space, count, "/192"
    // and line end. That puts the cells at 1 to 40 and the count at 43 to 45, which the lines
    // below rely on.
    ASSERT_EQ(progress.size(), 51u) << progress;
    EXPECT_EQ(progress.substr(progress.size() - 5), "/192\n");
    const int pages = std::stoi(progress.substr(43, 3));
    EXPECT_GT(pages, 0);
    EXPECT_LT(pages, 192);
    // The first dot comes right after the filled cells, pages * 40 / 192 rounded down: 96 pages
    // fill 20 cells, and 100 still fill 20. With fewer than 192 pages at least one dot is left to
    // find.
    EXPECT_EQ(progress.substr(1, 40).find('.'), static_cast<std::size_t>(pages * 40 / 192)) << progress;
    EXPECT_FALSE(std::filesystem::exists(dump));
}

TEST(CtlOverSerial, UsermemWriteReachesTheRecorderAndReadsBack) {
    PortRig rig;
    ASSERT_FALSE(rig.port.empty());
    // The new text has 9 characters and the old one, "Pump line B", has 11, so reading back just
    // the new one shows that the tail of the old text is gone.
    const auto write = rig.ctl({"usermem", "write", "Freezer 2"});
    ASSERT_EQ(write.exit_code, 0) << write.err;
    EXPECT_EQ(write.out, "Freezer 2\n");
    const auto read = rig.ctl({"usermem", "read"});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read.out, "Freezer 2\n");

    const std::string full(32, 'k');
    EXPECT_EQ(rig.ctl({"usermem", "write", full}).exit_code, 0);
    // 33 characters are refused, not cut to fit, while the full 32 pass, so no place is kept for a
    // terminator.
    const auto refused = rig.ctl({"usermem", "write", full + "!"});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_EQ(refused.err, "kt43xctl: TEXT has 33 characters; the user memory holds at most 32\n");
    const auto hex = rig.ctl({"usermem", "read", "--hex"});
    ASSERT_EQ(hex.exit_code, 0) << hex.err;
    std::string ks = "6B";
    for (int i = 1; i < 32; ++i) ks += " 6B";
    EXPECT_EQ(hex.out, ks + "\n");

    const auto memory = rig.memory();
    EXPECT_EQ(std::string(memory.begin() + 0x40, memory.begin() + 0x60), full);
}

// A register counts steps of 0.008 V: 0.4 V is 50, 1.6 V is 200 and 2.04 V is the top, 255. 0.5 V
// makes 62.5 and is rounded up to 63, so the tool reports 0.504 V. The values go low then high,
// channel by channel, in the argument as in the six registers from 0x23.
TEST(CtlOverSerial, SetAdcThresholdsReachTheRecorder) {
    PortRig rig;
    const auto r = rig.ctl({"set-adc-thresholds", "0.4:1.6:0:2.04:0.5:1.504"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "channel_1_low_threshold: 0.400 V\nchannel_1_high_threshold: 1.600 V\n"
              "channel_2_low_threshold: 0.000 V\nchannel_2_high_threshold: 2.040 V\n"
              "channel_3_low_threshold: 0.504 V\nchannel_3_high_threshold: 1.504 V\n");
    const auto memory = rig.memory();
    EXPECT_EQ(std::vector<int>(memory.begin() + 0x23, memory.begin() + 0x29),
              (std::vector<int>{50, 200, 0, 255, 63, 188}));
}

TEST(CtlOverSerial, SetAdcThresholdsIsRefusedDuringAMissionAndOnAKT430) {
    test::TempFolder images;
    DeviceMemoryImage running{};
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT431, running), 0);
    // Sets the status bit that makes the recorder read as being on a mission; the rest of the
    // image stays as it was.
    running[0x14] |= 0x20;
    const std::string running_path = (images.path / "running.img").string();
    ASSERT_EQ(save_image_file(running_path, running), 0);
    struct Case {
        std::vector<std::string> emulator;
        std::string image;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{}, running_path, "kt43xctl: Mission In Progress!  Action Cannot be Completed.\n"},
        {{"--model", "KT430"},
         KT43X_DEFAULT_KT431,
         "kt43xctl: the recorder is a KT430, which has no analog thresholds\n"},
    };
    for (const auto& c : cases) {
        PortRig rig(c.emulator, c.image);
        // Page 1 covers 0x20 to 0x3F and so holds the six threshold registers. Reading it before
        // and after shows that the refused command changed none of them.
        const auto before = rig.ctl({"read-pages", "1", "1"});
        const auto r = rig.ctl({"set-adc-thresholds", "0.4:1.6:0:2.04:0.5:1.5"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(rig.ctl({"read-pages", "1", "1"}).out, before.out);
    }
}

TEST(CtlOverSerial, APortThatCannotBeOpenedSaysWhy) {
    test::TempFolder folder;
    const auto at = [&](const char* name) { return (folder.path / name).string(); };
    std::ofstream(at("plain-file")) << "not a device";
    std::filesystem::create_directory(at("folder"));
    test::PtyPair busy;
    // The lock lasts as long as the descriptor in busy stays open, so busy must outlive the loop
    // below. LOCK_NB makes a lock held elsewhere fail here at once and not hang the test.
    ASSERT_EQ(flock(busy.slave, LOCK_EX | LOCK_NB), 0) << "held as another copy of the program holds it";
    struct Case {
        std::string port, why;
    };
    // A missing folder gets a message of its own that names the folder, while a missing device in
    // a folder that exists gets the system's text.
    const Case cases[] = {
        {at("ttyNone"), "No such file or directory"},
        {at("no-folder/ttyUSB0"), "the folder " + at("no-folder") + " does not exist"},
        {at("plain-file"), "not a terminal"},
        {at("folder"), "Is a directory"},
        {busy.path, "in use by another program"},
    };
    for (const auto& c : cases) {
        const auto r = test::run_command({KT43XCTL, "--port", c.port, "info"});
        EXPECT_EQ(r.exit_code, 1) << c.port;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, "kt43xctl: cannot open port " + c.port + ": " + c.why + "\n");
    }
}

}  // namespace
}  // namespace kt43x
