// kt43xctl against a recorder that the test plays on a pseudo-terminal, one
// that keeps only some of the writes or says more than it was asked.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "support/image_fixtures.h"
#include "support/pty_pair.h"
#include "support/run_command.h"

namespace kt43x {
namespace {

// What the recorder stores for a register write: the value, another one, or nothing.
using WritePolicy = std::function<std::optional<std::uint8_t>(std::uint8_t address, std::uint8_t value)>;

// Plays a recorder on the master side of a pseudo-terminal, in a thread of its own, while ctl()
// runs the real kt43xctl against path(). serve() cuts the arriving bytes into commands: a write
// goes through the WritePolicy before it reaches the memory image, and a page read is answered
// from that same image, followed by any configured extra bytes. What the tool reads back therefore
// shows what the policy kept. Once the thread runs, it alone touches the image, so stop_ is the
// only flag that has to be atomic.
class PlayedRecorder {
public:
    PlayedRecorder(DeviceMemoryImage memory, WritePolicy policy, std::vector<std::uint8_t> after_answer = {})
        : memory_(memory), policy_(std::move(policy)), after_answer_(std::move(after_answer)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~PlayedRecorder() {
        // The flag must be set before the join, or serve() would never leave its loop. The join
        // itself is required: destroying a std::thread that is still joinable ends the process.
        stop_ = true;
        thread_.join();
    }
    const std::string& path() const { return pty_.path; }
    test::CommandResult ctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {KT43XCTL, "--port", path()});
        return test::run_command(args);
    }

private:
    void serve() {
        std::vector<std::uint8_t> pending;
        while (!stop_) {
            pollfd fd{pty_.master, POLLIN, 0};
            // The 10 ms timeout bounds how long the destructor waits, since stop_ is looked at
            // only between polls.
            if (poll(&fd, 1, 10) <= 0) continue;
            std::uint8_t buffer[256];
            const ssize_t n = read(pty_.master, buffer, sizeof buffer);
            if (n > 0) pending.insert(pending.end(), buffer, buffer + n);
            while (!pending.empty()) {
                const std::uint8_t code = pending.front();
                const bool three = code == 0x22 || code == 0x33;
                // A read may deliver only part of a three-byte command; the bytes stay in pending
                // until the rest arrives.
                if (three && pending.size() < 3) break;
                if (code == 0x33) {
                    // The address comes high byte first: 0x02 0x00 is 512, which with 32-byte
                    // pages is page 16.
                    auto answer = test::page_answer(memory_, (pending[1] * 256 + pending[2]) / kPageSize);
                    answer.insert(answer.end(), after_answer_.begin(), after_answer_.end());
                    pty_.send(answer);
                } else if (code == 0x22) {
                    // An empty result leaves the old byte in place, and the tool gets no sign of
                    // that until it reads the page again.
                    if (const auto kept = policy_(pending[1], pending[2])) memory_[pending[1]] = *kept;
                }
                // Codes other than the two handled above are dropped as single bytes without an
                // answer.
                pending.erase(pending.begin(), pending.begin() + (three ? 3 : 1));
            }
        }
    }

    test::PtyPair pty_;
    DeviceMemoryImage memory_;
    WritePolicy policy_;
    std::vector<std::uint8_t> after_answer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Replaces the whole status byte, so the fixture's flag for a running mission goes too.
DeviceMemoryImage at_rest() {
    DeviceMemoryImage image = test::kt430_mission_image();  // clock 2026-03-15 14:05:09
    image[reg::kStatus] = status::kMemoryCleared;
    return image;
}

std::optional<std::uint8_t> keep(std::uint8_t, std::uint8_t value) { return value; }

TEST(CtlPlayedRecorder, SetClockChecksWhatTheRecorderKept) {
    const auto time_only = [](std::uint8_t address, std::uint8_t value) -> std::optional<std::uint8_t> {
        if (address <= reg::kClockHours) return value;
        return std::nullopt;
    };
    // The offset is added to the raw register byte. That works here because the seconds are set to
    // 00, so an offset of 3 is stored as 03 with no carry.
    const auto seconds_later = [](int seconds) -> WritePolicy {
        return [seconds](std::uint8_t address, std::uint8_t value) -> std::optional<std::uint8_t> {
            return address == reg::kClockSeconds ? value + seconds : value;
        };
    };
    const std::string refused = "kt43xctl: the recorder's clock reads ";
    struct Case {
        const char* recorder;
        WritePolicy policy;
        std::string err;  // empty: set
    };
    // Two seconds of difference pass and three fail, which pins the tolerance from both sides.
    // This clock does not run, so ignored writes leave exactly the fixture's time to be reported.
    const Case cases[] = {
        {"keeps every write", keep, ""},
        {"is two seconds on", seconds_later(2), ""},
        {"ignores the writes", [](std::uint8_t, std::uint8_t) { return std::optional<std::uint8_t>(); },
         refused + "2026-03-15 14:05:09 after it was set to 2030-01-01 00:00:00\n"},
        {"keeps the time only", time_only,
         refused + "2026-03-15 00:00:00 after it was set to 2030-01-01 00:00:00\n"},
        {"is three seconds on", seconds_later(3),
         refused + "2030-01-01 00:00:03 after it was set to 2030-01-01 00:00:00\n"},
    };
    for (const auto& c : cases) {
        PlayedRecorder recorder(at_rest(), c.policy);
        const auto r = recorder.ctl({"set-clock", "2030-01-01 00:00:00"});
        if (c.err.empty()) {
            EXPECT_EQ(r.exit_code, 0) << c.recorder << ": " << r.err;
            EXPECT_EQ(r.out, "Clock set to 2030-01-01 00:00:00\n") << c.recorder;
        } else {
            EXPECT_EQ(r.exit_code, 1) << c.recorder;
            EXPECT_TRUE(r.out.empty()) << c.recorder << ": " << r.out;
            EXPECT_EQ(r.err, c.err) << c.recorder;
        }
    }
}

TEST(CtlPlayedRecorder, RawReadFailsOnAnOverlongAnswer) {
    const auto answer = test::page_answer(at_rest(), 0);
    struct Case {
        std::vector<std::uint8_t> after;
        int exit_code;
        std::string err;
    };
    // The lengths in the messages are the 34 bytes of a normal answer plus the extra ones: 34 + 1
    // = 35 and 34 + 3 = 37.
    const Case cases[] = {
        {{}, 0, ""},
        {{0x00}, 1, "kt43xctl: answer overlong: 35 bytes instead of 34\n"},
        {{0x55, 0xAA, 0x01}, 1, "kt43xctl: answer overlong: 37 bytes instead of 34\n"},
    };
    for (const auto& c : cases) {
        PlayedRecorder recorder(at_rest(), keep, c.after);
        const auto r = recorder.ctl({"raw-read", "0"});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.after.size();
        EXPECT_EQ(r.err, c.err);
        char first[4];
        std::snprintf(first, sizeof first, "%02X ", answer[0]);
        EXPECT_TRUE(r.out.starts_with(first)) << r.out;
        // Every byte takes three characters, two digits and a separator or the final newline: 34
        // bytes give 102, and one extra byte gives 105. An overlong answer is thus still printed
        // in full, though the command fails.
        EXPECT_EQ(r.out.size(), 3 * (answer.size() + c.after.size())) << r.out;
    }
}

}  // namespace
}  // namespace kt43x
