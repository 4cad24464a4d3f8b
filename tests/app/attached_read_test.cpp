// One attached recorder's memory read on a thread of its own, as the watch
// runs it: against kt43x-emu on a pseudo-terminal, stopped part way, and on
// a device that cannot be opened. Labelled for the thread sanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/attached_devices.h"
#include "link/image_file.h"
#include "support/emu_process.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"
#include "tools/still_recorder.h"

namespace kt43x {
namespace {

using namespace std::chrono_literals;

TEST(AttachedRead, ReadsTheWholeMemoryOnItsOwnThread) {
    const DeviceMemoryImage served = test::kt431_mission_image();
    test::StillRecorder recorder(served);
    ASSERT_FALSE(recorder.port.empty());
    test::QuietChannel quiet;
    std::atomic<bool> stop{false};
    auto read = std::async(std::launch::async, [&] { return read_attached_recorder(recorder.port, 0, stop, quiet); });
    const AttachedRead result = read.get();
    EXPECT_EQ(result.outcome, AttachedRead::Outcome::Read);
    EXPECT_EQ(result.pages, kPageCount);
    EXPECT_EQ(result.image, served);
    EXPECT_EQ(recorder.memory(), served) << "the recorder was written to";
}

TEST(AttachedRead, StopEndsAReadUnderWay) {
    // At the line's pace the whole memory takes seconds; the stop comes long before.
    test::TempFolder folder;
    const std::string served = (folder.path / "served.img").string();
    ASSERT_EQ(save_image_file(served, test::kt430_mission_image()), 0);
    emu::test::EmuProcess emulator({KT43X_EMU, "--image", served, "--speed", "0"});
    const std::string port = emulator.first_line();
    ASSERT_FALSE(port.empty());
    test::QuietChannel quiet;
    std::atomic<bool> stop{false};
    auto read = std::async(std::launch::async, [&] { return read_attached_recorder(port, 0, stop, quiet); });
    std::this_thread::sleep_for(500ms);
    stop = true;
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
    const AttachedRead result = read.get();
    EXPECT_EQ(result.outcome, AttachedRead::Outcome::BrokeOff);
    EXPECT_GT(result.pages, 0);
    EXPECT_LT(result.pages, kPageCount);
    emulator.say("quit");
    EXPECT_EQ(emulator.wait(), 0);
}

TEST(AttachedRead, ADeviceThatDoesNotOpenSaysWhy) {
    test::QuietChannel quiet;
    std::atomic<bool> stop{false};
    const AttachedRead result = read_attached_recorder("/nonexistent/ttyUSB0", 0, stop, quiet);
    EXPECT_EQ(result.outcome, AttachedRead::Outcome::NotOpened);
    EXPECT_EQ(result.pages, 0);
    EXPECT_FALSE(result.why.empty());
}

}  // namespace
}  // namespace kt43x
