// The KT430 datalog page against kt43x-emu, over the real serial transport at
// 9600-baud pacing, serving the default image of a finished mission.
#include <gtest/gtest.h>

#include <chrono>

#include "link/image_file.h"
#include "pages/datalog/datalog_page.h"
#include "support/emu_process.h"
#include "support/link_waits.h"
#include "support/scripted_prompter.h"
#include "widgets/oscope_ctrl.h"

namespace kt43x {
namespace {

TEST(DatalogEndToEnd, ThePageShowsTheMissionTheEmulatorHolds) {
    DeviceMemoryImage image{};
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT430, image), 0);
    emu::test::EmuProcess emulator(
        {KT43X_EMU, "--image", KT43X_DEFAULT_KT430, "--speed", "0", "--baud", "9600"});
    DebugChannel quiet("/nonexistent/kt43x-test");
    {
        Link link(SystemClock::instance(), quiet);
        test::fail_on_device_not_found(link.queue);
        link.transport.route_to(DataSource::Kind::SerialPort);
        const std::string port = emulator.first_line();
        ASSERT_FALSE(port.empty());
        ASSERT_EQ(link.transport.InitComPort(port), 1);
        test::ScriptedPrompter prompter;
        Session session{.model = RecorderModel::KT430};
        PageContext context{link.queue, session};
        oscope::sharedView() = {};
        CPageThreeDialog page(context);
        page.OnInitDialog();
        page.setEnabled(true);
        page.Activate();
        ASSERT_TRUE(test::ticks_until(
            link.queue, [&] { page.OnTimer(); }, [&] { return page.control().has_decoded(); }, 1500,
            std::chrono::milliseconds(10)));

        const Mission expected = datalog::decode_datalog(image, RecorderModel::KT430);
        EXPECT_EQ(page.graph().series(), datalog::datalog_series(expected, {}).values);
        EXPECT_EQ(datalog::export_lines(page.control().mission(), page.options()),
                  datalog::export_lines(expected, {}));
        EXPECT_EQ(prompter.unexpected, 0);
    }
    emulator.say("quit");
    emulator.wait();
}

}  // namespace
}  // namespace kt43x
