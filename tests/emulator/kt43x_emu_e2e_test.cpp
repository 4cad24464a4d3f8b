// Runs the real kt43x-emu and talks to it over its pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "emulator/fault_injector.h"
#include "link/device_memory.h"
#include "link/image_file.h"
#include "mission/datalog_series.h"
#include "support/emu_process.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x::emu {
namespace {

using test::EmuProcess;
using test::TerminalClient;

const std::string kEmu = KT43X_EMU_PROGRAM;
const std::string kImagesDir = KT43X_DEFAULT_IMAGES_DIR;

// A page read is 0x33 and then the byte address, high byte first. Page 191 starts at 191 * 32 =
// 6112 = 0x17E0, which gives 33 17 E0.
std::vector<std::uint8_t> read_frame(int page) {
    const int address = page * 32;
    return {0x33, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF)};
}

// Each call writes the same in.img, so a second image in the same folder replaces the first. The
// check is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
// value.
std::string write_image(const kt43x::test::TempFolder& folder, const DeviceMemoryImage& image) {
    const std::string path = (folder.path / "in.img").string();
    EXPECT_EQ(save_image_file(path, image), 0);
    return path;
}

TEST(Kt43xEmu, AnswersPageReadsAndWritesItsImageOnExit) {
    // The same bytes must arrive at both baud settings; pacing may change when they come, not what
    // they are.
    for (const char* baud : {"0", "9600"}) {
        kt43x::test::TempFolder folder;
        const DeviceMemoryImage image = kt43x::test::kt430_mission_image();
        const std::string link = (folder.path / "ttyKT").string();
        const std::string out = (folder.path / "out.img").string();
        // Speed 0 keeps the clock registers on page 0 from moving, so answers and the written
        // image can be compared byte for byte with the image loaded here.
        EmuProcess emu({kEmu, "--image", write_image(folder, image), "--baud", baud, "--speed", "0", "--link",
                        link, "--write-image", out});
        // The first line names the terminal. Waiting for it also orders the start: the link is
        // looked up right after, so it has to exist by the time the line is printed.
        const std::string slave = emu.first_line();
        ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
        ASSERT_EQ(std::filesystem::read_symlink(link), slave);

        TerminalClient client(link);
        ASSERT_TRUE(client.is_open());
        // Page 0 holds the clock and status registers. Page 191 covers 0x17E0 to 0x17FF, the end
        // of the datalog.
        for (int page : {0, 16, 191}) {
            client.send(read_frame(page));
            EXPECT_EQ(client.receive(34), kt43x::test::page_answer(image, page))
                << "page " << page << " baud " << baud;
        }
        client.send({0x22, 0x40, 0x4B});  // user memory byte 0
        // Nothing is read between the write and this request. Page 2 starts at 2 * 32 = 0x40, so
        // its answer shows the written byte, and any extra reply to the write would shift the 34
        // bytes and fail the comparison.
        client.send(read_frame(2));
        DeviceMemoryImage changed = image;
        changed[0x40] = 0x4B;
        EXPECT_EQ(client.receive(34), kt43x::test::page_answer(changed, 2));

        // The image is written on exit, so wait() has to return before out.img is loaded.
        emu.say("quit");
        EXPECT_EQ(emu.wait(), 0);
        DeviceMemoryImage written{};
        ASSERT_EQ(load_image_file(out, written), 0);
        EXPECT_EQ(written, changed);  // the clock stood still at speed 0
        // symlink_status looks at the link itself. Following it would also report nothing for a
        // leftover link whose terminal is gone.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    }
}

TEST(Kt43xEmu, ServesTheNextClientAfterOneCloses) {
    kt43x::test::TempFolder folder;
    const DeviceMemoryImage image = kt43x::test::patterned_image();
    EmuProcess emu({kEmu, "--image", write_image(folder, image), "--baud", "0", "--speed", "0"});
    const std::string slave = emu.first_line();
    // The client lives for one round only, so the terminal is closed and reopened twice while the
    // same emulator keeps running.
    for (int client_number = 0; client_number < 3; ++client_number) {
        TerminalClient client(slave);
        ASSERT_TRUE(client.is_open());
        client.send(read_frame(64 + client_number));
        EXPECT_EQ(client.receive(34), kt43x::test::page_answer(image, 64 + client_number)) << client_number;
    }
    emu.send_signal(SIGTERM);
    EXPECT_EQ(emu.wait(), 0);
}

TEST(Kt43xEmu, ExternalStartBySignalOrStandardInput) {
    for (const bool by_signal : {true, false}) {
        EmuProcess emu({kEmu, "--baud", "0", "--clock", "2024-03-15T10:00:00"});
        TerminalClient client(emu.first_line());
        // Arm: start enable on, then the sample rate.
        client.send({0x22, 0x0E, 0x10, 0x22, 0x0D, 0x01});
        // A signal or a line on standard input doesn't travel through the terminal and could
        // overtake the arming bytes. Waiting for this answer shows that the writes sent before it
        // have been handled.
        client.send(read_frame(0));
        ASSERT_EQ(client.receive(34).size(), 34u);
        if (by_signal)
            emu.send_signal(SIGUSR1);
        else
            emu.say("start");
        bool started = false;
        // The start takes effect at some later moment, so page 0 is polled up to 500 times with 10
        // ms pauses, about five seconds in all.
        for (int attempt = 0; attempt < 500 && !started; ++attempt) {
            client.send(read_frame(0));
            const auto page = client.receive(34);
            ASSERT_EQ(page.size(), 34u);
            // Page 0 begins at address 0, so a register's address is also its index in the answer.
            started = page[reg::kStatus] & status::kMissionInProgress;
            if (!started) usleep(10000);
        }
        EXPECT_TRUE(started) << (by_signal ? "SIGUSR1" : "start");
        emu.send_signal(SIGINT);
        EXPECT_EQ(emu.wait(), 0);
    }
}

TEST(Kt43xEmu, InjectedFaultsFollowTheSeed) {
    kt43x::test::TempFolder folder;
    const DeviceMemoryImage image = kt43x::test::patterned_image();
    const std::vector<std::string> faults = {"silence:0.2", "crc:0.2", "stray:0.2", "short:0.2"};
    std::vector<std::string> args = {
        kEmu, "--image", write_image(folder, image), "--baud", "0", "--speed", "0", "--seed", "11"};
    // The twin gets the same faults in the same order and the same seed, 11, as the command line.
    // A change on one side only makes the two sequences part.
    std::vector<FaultSetting> settings;
    for (const auto& f : faults) {
        args.insert(args.end(), {"--fault", f});
        settings.push_back(parse_fault(f));
    }
    // The same generator on this side tells what must arrive, byte for byte.
    FaultInjector twin(settings, 11);
    std::vector<std::uint8_t> expected;
    int spoiled = 0;
    EmuProcess emu(args);
    TerminalClient client(emu.first_line());
    // The twin has to be asked once for each answer, in the order the emulator sends them. It
    // alters the answer in place and may change its length, so the bytes are gathered and compared
    // as one run instead of page by page.
    for (int page = 0; page < 40; ++page) {
        client.send(read_frame(page));
        auto answer = kt43x::test::page_answer(image, page);
        spoiled += twin.apply(answer).has_value();
        expected.insert(expected.end(), answer.begin(), answer.end());
    }
    // Without a fair share of spoiled answers among the 40, the comparison below would say little
    // about faults.
    EXPECT_GT(spoiled, 10);
    EXPECT_EQ(client.receive(expected.size()), expected);
    emu.say("quit");
    EXPECT_EQ(emu.wait(), 0);
}

// With hangup at 1 the very first answer sets it off: the client gets no byte, and the program
// ends with code 0 without a quit or a signal.
TEST(Kt43xEmu, HangupFaultClosesTheTerminalAndEnds) {
    kt43x::test::TempFolder folder;
    const std::string out = (folder.path / "out.img").string();
    EmuProcess emu({kEmu, "--baud", "0", "--fault", "hangup:1", "--write-image", out});
    TerminalClient client(emu.first_line());
    client.send(read_frame(0));
    EXPECT_TRUE(client.receive_until_hangup().empty());
    EXPECT_EQ(emu.wait(), 0);
    // The image is still written when a hangup ends the run.
    EXPECT_EQ(test_image_file(out), 0);
}

TEST(Kt43xEmu, RefusesBadOptionsWithOneLine) {
    kt43x::test::TempFolder folder;
    const std::string short_image = (folder.path / "short.img").string();
    // The temporary stream closes at the end of this statement, so the 100 bytes are on disk
    // before the emulator opens the file.
    std::ofstream(short_image) << std::string(100, '\0');
    // Each case spoils one thing: a file of the wrong size or none at all, an unknown fault, a
    // sine with too few numbers, a day that doesn't exist, a rate of 0, and a mission run with no
    // image to write.
    const std::vector<std::vector<std::string>> cases = {
        {kEmu, "--image", short_image},
        {kEmu, "--image", (folder.path / "missing.img").string()},
        {kEmu, "--fault", "noise:0.5"},
        {kEmu, "--profile", "sine:1:2"},
        {kEmu, "--clock", "2024-02-30T10:00:00"},
        {kEmu, "--run-mission", "0:10", "--write-image", (folder.path / "x.img").string()},
        {kEmu, "--run-mission", "10:10"},
    };
    for (const auto& args : cases) {
        const auto result = kt43x::test::run_command(args);
        EXPECT_NE(result.exit_code, 0) << args[1] << " " << args[2];
        EXPECT_TRUE(result.out.empty()) << args[1];
        EXPECT_FALSE(result.err.empty()) << args[1];
        // The first newline must be the last character, which means exactly one line. Empty text
        // would pass here, since npos equals 0 - 1, so the check for emptiness above is needed.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

// The counter takes three bytes, and the span's fixed length of 3 must match the count given.
std::uint32_t samples_of(const DeviceMemoryImage& m) {
    return decode_counter24(std::span<const std::uint8_t, 3>(&m[reg::kMissionSamples], 3));
}

TEST(Kt43xEmu, RunMissionWritesAnImageWithoutATerminal) {
    kt43x::test::TempFolder folder;
    const std::string out = (folder.path / "m.img").string();
    const auto result =
        kt43x::test::run_command({kEmu, "--model", "KT430", "--clock", "2024-01-01T00:00:00", "--rollover",
                                  "--run-mission", "1:2100", "--write-image", out});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.out.empty());
    DeviceMemoryImage m{};
    ASSERT_EQ(load_image_file(out, m), 0);
    // The counter goes on past the 2048 one-byte records that fit in the datalog.
    EXPECT_EQ(samples_of(m), 2100u);
    EXPECT_EQ(m[reg::kControl], control::kRollover);
    // The clock is set to midnight, and the mission starts at the next minute.
    EXPECT_EQ(mission_start_text(memory_page(m, 0)), "01/01/2024 12:01:00am");
}

TEST(Kt43xEmu, RolledOverKt431LogDecodesOldestFirst) {
    // A rising temperature over 600 one-minute samples of four-channel
    // records: 512 fit, so the kept ones are samples 89 to 600, still rising.
    kt43x::test::TempFolder folder;
    const std::string out = (folder.path / "m.img").string();
    // At 12 degrees an hour, ten hours climb from -40 to about 80, short of the ramp's end at 87,
    // so the values rise throughout.
    const auto result = kt43x::test::run_command(
        {kEmu, "--model", "KT431", "--clock", "2024-01-01T00:00:00", "--channels", "temp,adc1,adc2,adc3",
         "--profile", "ramp:-40:87:12", "--rollover", "--run-mission", "1:600", "--write-image", out});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    DeviceMemoryImage image{};
    ASSERT_EQ(load_image_file(out, image), 0);
    const Mission d = datalog::decode_datalog(image, RecorderModel::KT431);
    const auto values = datalog::datalog_series(d, {TemperatureUnit::Celsius}).values;
    EXPECT_TRUE(d.summary.rollOver);
    ASSERT_EQ(values.size(), 512u);
    // Sample numbers count from 1: 600 - 512 + 1 = 89.
    EXPECT_EQ(datalog::sample_number(d, 0), 89u);
    // Equal neighbours are allowed, and needed: a minute adds 0.2 degrees while a temperature code
    // is 0.5 degrees wide.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "oldest first, time order kept";
    // The bound is -24 degrees, the ramp after 80 minutes. Sample 89 comes at 88 minutes, near
    // -22.4, which leaves room for rounding to a code.
    EXPECT_GT(values.front(), -40.0 + 12.0 * 80 / 60) << "the first 88 samples rolled away";
    // Index 511 is sample 600, taken 599 minutes after the first one.
    EXPECT_EQ(datalog::sample_time(d, 511), minutes_after(d.summary.start, 599));
}

TEST(Kt43xEmu, DefaultImagesHoldFinishedMissions) {
    struct Case {
        const char* file;
        RecorderModel model;
    };
    for (const Case c : {Case{"KT430.img", RecorderModel::KT430}, Case{"KT431.img", RecorderModel::KT431}}) {
        DeviceMemoryImage m{};
        ASSERT_EQ(load_image_file((std::filesystem::path(kImagesDir) / c.file).string(), m), 0) << c.file;
        // The end pointer lies one past 0x2A, so 0x2A itself is searched too. A KT430 image must
        // be all zero here.
        const bool any_analog = std::any_of(&m[0x20], &m[0x2A] + 1, [](std::uint8_t b) { return b != 0; });
        EXPECT_EQ(any_analog, c.model == RecorderModel::KT431) << c.file;
        EXPECT_GE(samples_of(m), 200u) << c.file;
        EXPECT_FALSE(m[reg::kStatus] & status::kMissionInProgress) << c.file;
        EXPECT_TRUE(m[reg::kStatus] & status::kHighAlarm) << c.file;
        EXPECT_TRUE(m[reg::kStatus] & status::kLowAlarm) << c.file;
        EXPECT_TRUE(decode_mission_start(memory_page(m, 0))) << c.file;
        int filled_bins = 0;
        // A bin is two bytes, and either one being nonzero marks it as used.
        for (int bin = 0; bin < 64; ++bin) filled_bins += (m[0x800 + 2 * bin] | m[0x801 + 2 * bin]) != 0;
        EXPECT_GE(filled_bins, 5) << c.file;
        // Records 0 (low) and the first high record of the model are in use.
        const int first_high = c.model == RecorderModel::KT430 ? 12 : 6;
        // The fourth byte of an alarm record counts the samples of its excursion. The high group
        // follows 12 low records on a KT430 and 6 on a KT431, so its first count is at 0x253 or
        // 0x23B.
        EXPECT_NE(m[0x220 + 3], 0) << c.file;
        EXPECT_NE(m[0x220 + 4 * first_high + 3], 0) << c.file;
    }
    DeviceMemoryImage kt431{};
    ASSERT_EQ(load_image_file((std::filesystem::path(kImagesDir) / "KT431.img").string(), kt431), 0);
    // An exact comparison: the third analog channel must be off.
    EXPECT_EQ(kt431[reg::kChannelEnable], channel::kTemperature | channel::kAnalog1 | channel::kAnalog2);
}

}  // namespace
}  // namespace kt43x::emu
