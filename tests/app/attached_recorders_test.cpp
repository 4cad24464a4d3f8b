// Recorders read as they are attached: which devices count as new, and an
// emulated recorder on a pseudo-terminal appearing under a device folder of
// the test's own, read into a real archive with a notification on a private
// session bus, and never written to.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <filesystem>
#include <regex>

#include "app/attached_recorders.h"
#include "app/select_source_dialog.h"
#include "archive/reading_facts.h"
#include "link/image_file.h"
#include "shell_rig.h"
#include "support/archive_folder.h"
#include "support/debug_viewer.h"
#include "support/dialog_ctrl.h"
#include "support/event_pump.h"
#include "support/image_fixtures.h"
#include "support/notification_service.h"
#include "support/private_session_bus.h"
#include "support/device_folder.h"
#include "support/pty_pair.h"
#include "tools/still_recorder.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Follows a device from its appearance in a folder to its reading in the archive, first in parts
// and then whole. Two tests take the parts alone: comparing one list of devices with the last, and
// listing a folder of links. The rig then joins a watch to a fake device folder, a private bus and
// a fresh archive. Its order of calls matters: starting the watch takes note of what is present,
// attach adds a link and forces a look, and settle runs events until the reads have ended. The
// last test follows the setting from the dialog through the profile to the window.
SerialDeviceName usb(const std::string& name, const std::string& device) { return {name, device, false}; }

TEST(AttachedDevices, ArrivalsAreTheDevicesNewSinceTheLastLook) {
    const auto a = usb("/dev/ttyUSB0", "/dev/ttyUSB0"), b = usb("/dev/ttyACM0", "/dev/ttyACM0");
    // This name shares its device, /dev/ttyACM0, with b, and arrivals go by the device rather than
    // the path. In the fourth look b's path is gone and this one is new, yet nothing has arrived.
    const SerialDeviceName bById{"/dev/serial/by-id/usb-Acme-if00", "/dev/ttyACM0", true};
    const struct {
        const char* what;
        std::vector<SerialDeviceName> present, arrived;
    } looks[] = {
        {"the first look only takes note", {a}, {}},
        {"a second device comes", {a, b}, {b}},
        {"nothing changed", {a, b}, {}},
        {"a by-id name of a device already there", {a, bById}, {}},
        {"one goes", {bById}, {}},
        {"and comes back", {a, bById}, {a}},
        {"all go", {}, {}},
        {"two names of one new device come together", {bById, b}, {bById}},
    };
    // One object goes through all the looks, so each row depends on the row before it and their
    // order cannot change. Device a is missing from the fifth look, so the sixth reports it again.
    AttachedDevices devices;
    for (const auto& look : looks) EXPECT_EQ(devices.arrived(look.present), look.arrived) << look.what;
}


// Pseudo-terminals stand behind the links, so each link but the dangling one leads to a real
// device. The adapter is linked twice and must be listed once, by its by-id name; ttyS0 and the
// dangling ttyUSB1 must not be listed at all.
TEST(AttachedDevices, OnlyUsbAdaptersAndModemsCountAndNothingIsOpened) {
    test::PtyPair adapter, modem, fixed;
    test::DeviceFolder fake;
    fs::create_symlink(adapter.path, fake.by_id / "usb-FTDI_FT232R-if00-port0");
    fs::create_symlink(adapter.path, fake.dev / "ttyUSB0");
    fs::create_symlink(modem.path, fake.dev / "ttyACM0");
    fs::create_symlink(fixed.path, fake.dev / "ttyS0");
    fs::create_symlink(fake.root.path / "gone", fake.dev / "ttyUSB1");  // its adapter has been unplugged
    const auto names = attachable_devices(fake.roots());
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(n.path);
    EXPECT_EQ(paths, (std::vector<std::string>{(fake.by_id / "usb-FTDI_FT232R-if00-port0").string(),
                                               (fake.dev / "ttyACM0").string()}));
    // The device is the link's final target, which is what lets two names of one adapter be
    // recognised as one.
    EXPECT_EQ(names[0].device, fs::canonical(adapter.path).string());
}

// A watch over a device folder of the test's own, its notifications on a
// private bus, its debug lines to a viewer, its readings into a fresh archive.
struct AttachRig {
    test::ShellRig shell;
    test::PrivateSessionBus bus;
    test::NotificationService service;
    test::DeviceFolder fake;
    test::TempFolder folder;
    test::DebugViewer viewer{folder.path.string()};
    DebugChannel channel{folder.path.string()};
    test::ArchiveFolder archiveFolder;
    archive::ArchiveWriter writer{archiveFolder.url};
    DesktopNotifier notifier;
    std::string inUse;
    // Declared after all that it is handed, so it is destroyed before the writer, the notifier,
    // the channel and the string its callback reads.
    std::unique_ptr<CAttachedRecorders> watch;

    AttachRig() : notifier(channel, bus.connect("watch")) { service.serveOn(bus.connect("service")); }
    // Kept out of the constructor so that a test can link devices first and have them count as
    // already there.
    void startWatch() {
        watch = std::make_unique<CAttachedRecorders>(writer, notifier, channel, [this] { return inUse; },
                                                     fake.roots());
        watch->scanTimer().stop();  // the test looks by hand
        // With no settling time a read is under way once OnScanTimer returns, which the tests
        // check straight after attach.
        watch->setSettleMs(0);
    }
    void attach(const std::string& terminal, const std::string& name) {
        fs::create_symlink(terminal, fake.dev / name);
        watch->OnScanTimer();
    }
    std::vector<std::string> heard;  // the debug lines, taken as they come so that none is dropped

    // Every read under way has ended and its archive answer is in.
    bool settle(std::size_t notifications) {
        return test::pump_until(
            [&] {
                debugLines();
                // The end of a read and its notification reach the test separately, so both are
                // waited for. With 0 only the reads count; as more than the number asked for also
                // ends the wait, tests check the exact count afterwards.
                return watch->readsUnderWay() == 0 && service.calls.size() >= notifications;
            },
            30s);
    }
    // Takes what is waiting without blocking and returns all lines heard so far, not just the new
    // ones.
    const std::vector<std::string>& debugLines() {
        while (auto m = viewer.next(0)) heard.push_back(m->text);
        return heard;
    }
};

TEST(AttachedRecorders, ReadsARecorderAttachedIntoTheArchiveWithoutWritingToIt) {
    AttachRig rig;
    const DeviceMemoryImage served = test::kt431_mission_image();
    test::StillRecorder recorder(served);
    ASSERT_FALSE(recorder.port.empty());
    rig.startWatch();
    rig.attach(recorder.port, "ttyUSB3");
    EXPECT_EQ(rig.watch->readsUnderWay(), 1u);
    ASSERT_TRUE(rig.settle(1));

    ASSERT_EQ(rig.service.calls.size(), 1u);
    // The expected serial and sample count are worked out from the served image, so a changed
    // fixture needs no change here.
    const std::string serial = archive::reading_facts(served).key.serial;
    EXPECT_EQ(rig.service.calls[0].summary.toStdString(), "KT431 " + serial + " read into the archive");
    // Messages name the link in the device folder, not the pseudo-terminal it points to.
    const std::string path = (rig.fake.dev / "ttyUSB3").string();
    EXPECT_EQ(rig.service.calls[0].body.toStdString(),
              "Mission 1, reading 1, " + std::to_string(archive::reading_facts(served).summary.samples) +
                  " samples, from " + path + ".");
    const auto images = rig.archiveFolder.images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], served);
    EXPECT_EQ(recorder.memory(), served) << "the recorder was written to";

    // It is read once: later looks find it known.
    rig.watch->OnScanTimer();
    EXPECT_EQ(rig.watch->readsUnderWay(), 0u);
    const auto lines = rig.debugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Attached: " + path + ", reading it"), lines.end());
}

TEST(AttachedRecorders, LeavesAloneWhatWasThereTheWindowsPortAndWhatDoesNotAnswer) {
    AttachRig rig;
    test::PtyPair before, windows, silent;
    fs::create_symlink(before.path, rig.fake.dev / "ttyUSB0");
    rig.startWatch();
    rig.watch->OnScanTimer();
    EXPECT_EQ(rig.watch->readsUnderWay(), 0u) << "there at the start";

    // Set after the watch has started: the callback reads the string when asked, so the new value
    // holds for the next look.
    rig.inUse = (rig.fake.dev / "ttyUSB1").string();
    rig.attach(windows.path, "ttyUSB1");
    EXPECT_EQ(rig.watch->readsUnderWay(), 0u) << "the window's own port";

    // Nobody answers on this line: three attempts at the first page, then nothing.
    rig.attach(silent.path, "ttyACM0");
    EXPECT_EQ(rig.watch->readsUnderWay(), 1u);
    ASSERT_TRUE(rig.settle(0));
    EXPECT_TRUE(rig.service.calls.empty());
    EXPECT_TRUE(rig.archiveFolder.images().empty());
    const auto lines = rig.debugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Attached: no recorder answered on " + (rig.fake.dev / "ttyACM0").string()),
              lines.end());
}

TEST(AttachedRecorders, ARecorderUnpluggedMidReadIsNamedAndNothingIsArchived) {
    AttachRig rig;
    const std::string served = (rig.folder.path / "served.img").string();
    ASSERT_EQ(save_image_file(served, test::kt430_mission_image()), 0);
    // The terminal closes at a page answer, as when the adapter is pulled out.
    test::StillRecorder recorder(served, {"--fault", "hangup:0.05", "--seed", "7"});
    ASSERT_FALSE(recorder.port.empty());
    rig.startWatch();
    rig.attach(recorder.port, "ttyUSB0");
    ASSERT_TRUE(rig.settle(1));

    ASSERT_EQ(rig.service.calls.size(), 1u);
    const std::string path = (rig.fake.dev / "ttyUSB0").string();
    EXPECT_EQ(rig.service.calls[0].summary.toStdString(), "Recorder on " + path + " not read");
    const std::regex body("It stopped answering after ([0-9]+) of 192 pages; nothing was archived\\.");
    std::smatch pages;
    // The match results keep iterators into this string, so it must be a named object that
    // outlives them.
    const std::string text = rig.service.calls[0].body.toStdString();
    ASSERT_TRUE(std::regex_match(text, pages, body)) << text;
    // The count must lie between 1 and 191: some pages had come, but not all, so this is neither a
    // silent line nor a finished read.
    EXPECT_GT(std::stoi(pages[1]), 0);
    EXPECT_LT(std::stoi(pages[1]), 192);
    EXPECT_TRUE(rig.archiveFolder.images().empty());
}

TEST(AttachedRecorders, TheSettingMakesTheWatch) {
    const struct {
        bool on;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        // A new rig for each pass, so the choice stored by the first pass cannot tick the box at
        // the start of the second.
        test::ShellRig rig;
        CSelectSourceDlg dialog(false, "", true);
        auto* box = test::ctrl<QCheckBox>(dialog, CSelectSourceDlg::kReadWhenAttached);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Read recorders when they are attached");
        EXPECT_FALSE(box->isChecked()) << "off unless chosen";
        box->setChecked(c.on);
        test::ctrl<QPushButton>(dialog, 1)->click();
        EXPECT_EQ(rig.profileValue("ReadWhenAttached").toBool(), c.on);
        // A second dialog shows that the choice was stored and is read back, not just kept in the
        // first dialog's box.
        CSelectSourceDlg again(false, "", true);
        EXPECT_EQ(test::ctrl<QCheckBox>(again, CSelectSourceDlg::kReadWhenAttached)->isChecked(), c.on);
        CKT43xDlg window(rig.link);
        EXPECT_EQ(window.attachedRecorders() != nullptr, c.on);
    }
}

}  // namespace
}  // namespace kt43x
