// kt43xctl start-mission --at and --sync-clock: one first sample for several
// recorders, on each recorder's own clock or on the host's, against emulated
// recorders whose clocks run.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "audit_trail_rig.h"
#include "link/device_memory.h"
#include "link/image_file.h"
#include "support/emu_process.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// A fresh KT430 whose clock starts at CLOCK and runs SPEED times as fast as the host's.
struct TickingRecorder {
    emu::test::EmuProcess emulator;
    std::string port = emulator.first_line();
    std::string archive;

    TickingRecorder(const std::string& clock, int speed, std::string archiveUrl)
        : emulator({KT43X_EMU, "--model", "KT430", "--clock", clock, "--speed", std::to_string(speed),
                    "--baud", "0"}),
          archive(std::move(archiveUrl)) {}
    ~TickingRecorder() {
        emulator.say("quit");
        emulator.wait();
    }
    TickingRecorder(const TickingRecorder&) = delete;
    TickingRecorder& operator=(const TickingRecorder&) = delete;

    test::CommandResult ctl(const Args& args) const {
        Args line = {KT43XCTL, "--port", port, "--settle", "0", "--archive", archive};
        line.insert(line.end(), args.begin(), args.end());
        return test::run_command(line);
    }
    json info() const {
        const auto r = ctl({"info", "--json"});
        return r.exit_code == 0 ? json::parse(r.out) : json::object();
    }
    // The register page once the first sample is in, or nothing after a generous bound.
    std::optional<json> after_first_sample() const {
        for (int i = 0; i < 600; ++i) {
            const json now = info();
            if (now.value("mission_samples", 0) >= 1) return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }
};

// The recorder's start stamp as info shows it.
std::string stamp_text(const std::tm& t) {
    return timestamp_text_12h(
        DeviceDateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, 0});
}

std::string ending(const std::string& out) {
    const std::size_t last = out.rfind('\n', out.size() - 2);
    return out.substr(last == std::string::npos ? 0 : last + 1);
}

TEST(CtlStartTime, TheFirstSamplesFallOnTheSameMinuteOfEachRecordersOwnClock) {
    test::AuditTrailRig trail;
    // Clocks three minutes apart, both short of the start; each started early in a minute, as a start's
    // writes take a few of these fast recorder seconds.
    TickingRecorder early("2026-12-25T21:03:02", 20, trail.url);
    TickingRecorder late("2026-12-25T21:06:02", 20, trail.url);
    ASSERT_FALSE(early.port.empty());
    ASSERT_FALSE(late.port.empty());
    for (const TickingRecorder* recorder : {&late, &early}) {
        const auto r = recorder->ctl({"start-mission", "--at", "2026-12-25 21:07", "--rate", "1"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(r.out.starts_with("Mission started: every 1 min, delay ")) << r.out;
        EXPECT_TRUE(r.out.ends_with(", first sample at 2026-12-25 21:07 on the recorder's clock\n")) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    for (const TickingRecorder* recorder : {&early, &late}) {
        const auto held = recorder->after_first_sample();
        ASSERT_TRUE(held) << "no first sample";
        EXPECT_EQ((*held)["mission_start"], "12/25/2026 09:07:00pm");
        EXPECT_EQ((*held)["sample_rate"], 1);
    }
    EXPECT_EQ(trail.actions(), (std::vector<std::string>{"start mission", "start mission"}));
}

TEST(CtlStartTime, SyncClockPutsTheFirstSamplesOnTheSameHostMinute) {
    test::AuditTrailRig trail;
    // Neither clock near the host's; set-clock confirms within 2 recorder seconds, so not too fast a run.
    TickingRecorder ahead("2031-06-01T10:00:00", 5, trail.url);
    TickingRecorder behind("2029-02-03T04:05:06", 5, trail.url);
    ASSERT_FALSE(ahead.port.empty());
    ASSERT_FALSE(behind.port.empty());
    // A minute at least 20 s ahead of the host's clock, whatever its second.
    const std::time_t start = std::time(nullptr) + 80;
    std::tm first{};
    localtime_r(&start, &first);
    char at[32];
    std::strftime(at, sizeof at, "%Y-%m-%d %H:%M", &first);
    // The rate does not move the first sample: it comes at the delay's end either way.
    for (const auto& [recorder, rate] : {std::pair{&ahead, "1"}, std::pair{&behind, "10"}}) {
        const auto r = recorder->ctl({"start-mission", "--sync-clock", "--at", at, "--rate", rate});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(r.out.starts_with("Clock set to ")) << r.out;
        EXPECT_EQ(ending(r.out).find("Mission started: every " + std::string(rate) + " min, delay "), 0u)
            << r.out;
        EXPECT_TRUE(r.out.ends_with(", first sample at " + std::string(at) + " on the recorder's clock\n"))
            << r.out;
    }
    for (const TickingRecorder* recorder : {&ahead, &behind}) {
        const auto held = recorder->after_first_sample();
        ASSERT_TRUE(held) << "no first sample";
        EXPECT_EQ((*held)["mission_start"], stamp_text(first));
    }
    // Each change its own entry: the clock, then the start.
    EXPECT_EQ(trail.actions(),
              (std::vector<std::string>{"clock", "start mission", "clock", "start mission"}));
}

// A KT430 at rest whose clock stands at 2026-12-25 21:10:07.
struct StoppedClock {
    test::TempFolder folder;
    std::string served = (folder.path / "served.img").string();
    StoppedClock() {
        DeviceMemoryImage image = test::kt430_mission_image();
        image[reg::kControl] = control::kRollover;
        image[reg::kStatus] = 0x00;
        EXPECT_EQ(save_image_file(served, image), 0);
    }
    std::unique_ptr<test::StillRecorder> recorder(const std::string& archive) const {
        return std::make_unique<test::StillRecorder>(served, Args{"--clock", "2026-12-25T21:10:07"},
                                                     Args{"--settle", "0", "--archive", archive});
    }
};

TEST(CtlStartTime, TheDelayCountsFromTheRecordersClock) {
    test::AuditTrailRig trail;
    StoppedClock stopped;
    auto rig = stopped.recorder(trail.url);
    ASSERT_FALSE(rig->port.empty());
    const auto r = rig->ctl({"start-mission", "--at", "2026-12-25 21:30", "--rate", "10"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "Mission started: every 10 min, delay 19 min, low 10.0C, high 30.0C, roll-over off, first sample at "
        "2026-12-25 21:30 on the recorder's clock\n");
    const DeviceMemoryImage m = rig->memory();
    EXPECT_EQ(m[reg::kSampleDelayLow] | m[reg::kSampleDelayHigh] << 8, 19);
}

TEST(CtlStartTime, RefusedInOneLineBeforeAnyWrite) {
    test::AuditTrailRig trail;
    StoppedClock stopped;
    const DeviceMemoryImage untouched = stopped.recorder(trail.url)->memory();
    const struct {
        Args args;
        std::string err;  // the whole line, or its start where it shows the host's clock
        bool whole = true;
    } cases[] = {
        {{"--at", "2026-12-25 21:10"},
         "kt43xctl: --at 2026-12-25 21:10 is past or too near: the recorder's clock reads "
         "2026-12-25 21:10:07, so the first sample can come at 2026-12-25 21:11 at the earliest\n"},
        {{"--at", "2026-12-24 23:59"},
         "kt43xctl: --at 2026-12-24 23:59 is past or too near: the recorder's clock reads "
         "2026-12-25 21:10:07, so the first sample can come at 2026-12-25 21:11 at the earliest\n"},
        {{"--at", "2027-02-09 09:27"},
         "kt43xctl: --at 2027-02-09 09:27 is further ahead than the sample delay reaches: "
         "the recorder's clock reads 2026-12-25 21:10:07, so the first sample can come at "
         "2027-02-09 09:26 at the latest\n"},
        {{"--at", "2026-12-25 21:30", "--delay", "5"}, "kt43xctl: --delay excludes --at\n"},
        {{"--at", "2026-12-25 21:30", "--external"}, "kt43xctl: --at excludes --external\n"},
        {{"--sync-clock"}, "kt43xctl: --sync-clock requires --at\n"},
        {{"--at", "2026-12-25 21:3"},
         "kt43xctl: --at takes the first sample's minute as YYYY-MM-DD HH:MM of 2000-2099, not "
         "2026-12-25 21:3\n"},
        {{"--at", "2026-12-25T21:30"},
         "kt43xctl: --at takes the first sample's minute as YYYY-MM-DD HH:MM of 2000-2099, not "
         "2026-12-25T21:30\n"},
        // Against the host's clock, which the recorder's would be set to: refused before the clock is
        // written.
        {{"--sync-clock", "--at", "2000-01-01 00:00"},
         "kt43xctl: --at 2000-01-01 00:00 is past or too near: the host's clock reads ",
         false},
    };
    for (const auto& c : cases) {
        auto rig = stopped.recorder(trail.url);
        ASSERT_FALSE(rig->port.empty());
        Args args = {"start-mission", "--rate", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = rig->ctl(args);
        EXPECT_EQ(r.exit_code, 1) << c.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        if (c.whole) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_EQ(rig->memory(), untouched) << c.err;
    }
    EXPECT_TRUE(trail.actions().empty());
}

}  // namespace
}  // namespace kt43x
