// "Other Port...": the serial devices that answer, the choice among them,
// and the profile that offers it again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <fstream>

#include "app/other_port_dialog.h"
#include "app/profile.h"
#include "app/serial_port_list.h"
#include "shell_rig.h"
#include "support/device_folder.h"
#include "support/pty_pair.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;
using test::ShellRig;


// Gives each device entry its own reason to be listed or left out. ttyACM0 and ttyS0 both lead to
// pseudo-terminals, yet only the first is expected, so a ttyS name has to pass a further check.
TEST(SerialPortList, ListsTheDevicesThatAnswer) {
    test::PtyPair adapter, acm, notUart, console;
    test::DeviceFolder fake;
    fs::create_symlink(adapter.path, fake.by_id / "usb-FTDI_FT232R_A50285BI-if00-port0");
    fs::create_symlink(adapter.path, fake.dev / "ttyUSB0");  // the same adapter: listed once, by id
    fs::create_symlink(acm.path, fake.dev / "ttyACM0");
    fs::create_symlink(notUart.path, fake.dev / "ttyS0");               // a tty but no UART behind it
    fs::create_symlink(console.path, fake.dev / "console");             // not a serial device name
    fs::create_symlink(fake.root.path / "gone", fake.dev / "ttyUSB1");  // nothing there
    // An ordinary file under a serial name: the name alone is not enough. The temporary stream
    // closes at the end of the statement, so the file is complete before the listing.
    std::ofstream(fake.dev / "ttyUSB2") << "not a tty";
    fs::create_symlink(fake.root.path / "gone", fake.by_id / "usb-Unplugged-port0");

    // The order is part of the result: names from the by-id folder come before those from the
    // device folder.
    EXPECT_EQ(list_serial_ports(fake.roots()),
              (std::vector<std::string>{(fake.by_id / "usb-FTDI_FT232R_A50285BI-if00-port0").string(),
                                        (fake.dev / "ttyACM0").string()}));
    // Folders that do not exist give an empty list, not an error.
    EXPECT_EQ(list_serial_ports({(fake.root.path / "none").string(), (fake.root.path / "none").string()}),
              std::vector<std::string>{});
}

// The pseudo-terminal outlives the link, so the port closes before its line hangs up.
struct OtherPortShell {
    test::PtyPair recorder;
    test::DeviceFolder fake;
    ShellRig rig;
    // Built from fake, so it has to be declared after it: members are initialized in declaration
    // order. The constructor body then makes the link at this path.
    std::string link = (fake.by_id / "usb-Prolific_PL2303-if00-port0").string();
    OtherPortShell() { fs::create_symlink(recorder.path, link); }
};

std::function<int(QDialog&)> clickOtherPort(const SerialPortRoots& roots) {
    // Captures the roots by value, because the answer runs later, when the temporary passed by the
    // caller is gone.
    return [roots](QDialog& dialog) {
        // The cast to a reference throws if some other dialog comes up, so a wrong sequence cannot
        // pass unnoticed. The roots are set before the click, which would otherwise look through
        // the machine's own devices.
        dynamic_cast<CSelectInterfaceDlg&>(dialog).setPortRoots(roots);
        return test::click({1006, CSelectInterfaceDlg::kOtherPortButton})(dialog);
    };
}

// Follows one port from the list to the open link, into the profile, and back out as the
// previously used port of a new dialog.
TEST(OtherPort, ChosenPortOpensAndIsOfferedNextTime) {
    OtherPortShell shell;
    CKT43xDlg window(shell.rig.link);
    QStringList offered;
    // Two answers for nested dialogs: the first clicks Other Port in the interface choice, and
    // that click opens the list which the second one answers.
    shell.rig.prompter.dialogAnswers = {clickOtherPort(shell.fake.roots()), [&](QDialog& dialog) {
                                            auto& other = dynamic_cast<COtherPortDlg&>(dialog);
                                            for (int i = 0; i < other.list()->count(); ++i)
                                                offered << other.list()->item(i)->text();
                                            // Accepts without selecting a row, so the only device
                                            // must already be the chosen one.
                                            other.accept();
                                            return other.result();
                                        }};
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_EQ(offered, QStringList{QString::fromStdString(shell.link)});
    EXPECT_TRUE(window.portOpen());
    // Port number 3 stands for a port given by path; the path itself is stored under its own key.
    EXPECT_EQ(shell.rig.profileValue("Port").toInt(), 3);
    EXPECT_EQ(shell.rig.profileValue("OtherPort").toString().toStdString(), shell.link);

    ASSERT_EQ(profile::previousPort(), 3);
    CSelectInterfaceDlg next(profile::previousPort());
    // The long name is shortened in the middle; the tooltip and screen readers get all of it.
    const QLabel* previous = ui::findCtrl<QLabel>(&next, 1065);
    EXPECT_TRUE(previous->text().startsWith("usb-")) << previous->text().toStdString();
    EXPECT_TRUE(previous->text().endsWith(" Previously Used")) << previous->text().toStdString();
    EXPECT_EQ(previous->toolTip().toStdString(), shell.link);
    EXPECT_EQ(previous->accessibleDescription(), "usb-Prolific_PL2303-if00-port0 Previously Used");
    next.OnReadFromDevice();
    ui::findCtrl<QPushButton>(&next, 3)->click();
    const auto source = next.source();
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->path, shell.link);
    EXPECT_EQ(source->port, 3);
}

// With no device there is one message and the list never opens, so the scripted answer is left
// over. With one device the list opens, uses up the answer and shows no message. Either way the
// interface dialog ends up without a source.
TEST(OtherPort, NothingToOfferOrNothingChosenKeepsTheDialogOpen) {
    test::DeviceFolder fake;
    ShellRig rig;
    for (bool anyPort : {false, true}) {
        test::PtyPair port;
        if (anyPort) fs::create_symlink(port.path, fake.dev / "ttyUSB0");
        rig.prompter.messages.clear();
        // Returns the result of a dialog nobody accepted, which for a QDialog is 0, the same as
        // Rejected.
        rig.prompter.dialogAnswers = {[](QDialog& dialog) { return dialog.result(); }};  // Cancel
        CSelectInterfaceDlg dialog(0);
        dialog.setPortRoots(fake.roots());
        clickOtherPort(fake.roots())(dialog);
        EXPECT_EQ(dialog.choice(), CSelectInterfaceDlg::kCancelled);
        EXPECT_FALSE(dialog.source().has_value());
        EXPECT_EQ(rig.prompter.messages.size(), anyPort ? 0u : 1u);
        EXPECT_EQ(rig.prompter.dialogAnswers.empty(), anyPort);
        if (!anyPort) {
            EXPECT_EQ(rig.prompter.messages[0].caption, "Other Port");
        }
        // Takes the link away before the pseudo-terminal closes at the end of the pass. In the
        // pass that made no link, remove just returns false.
        fs::remove(fake.dev / "ttyUSB0");
    }
}

TEST(OtherPort, TheListFollowsTheDevicesWhileItIsOpen) {
    test::DeviceFolder fake;
    test::PtyPair first, second, later;
    fs::create_symlink(first.path, fake.dev / "ttyUSB0");
    fs::create_symlink(second.path, fake.dev / "ttyUSB1");
    // The dialog gets this function as well as its first result and calls it again on each list
    // tick, so changes to the folder show up in the list.
    const auto lister = [roots = fake.roots()] {
        QStringList ports;
        for (const auto& port : list_serial_ports(roots)) ports << QString::fromStdString(port);
        return ports;
    };
    COtherPortDlg dialog(lister(), lister);
    const auto shown = [&] {
        QStringList items;
        for (int i = 0; i < dialog.list()->count(); ++i) items << dialog.list()->item(i)->text();
        return items;
    };
    const QString usb0 = QString::fromStdString((fake.dev / "ttyUSB0").string());
    const QString usb1 = QString::fromStdString((fake.dev / "ttyUSB1").string());
    const QString acm0 = QString::fromStdString((fake.dev / "ttyACM0").string());
    // Chooses ttyUSB1, the device that is unplugged further down.
    dialog.list()->setCurrentRow(1);

    fs::create_symlink(later.path, fake.dev / "ttyACM0");
    dialog.OnListTimer();
    // By name ttyACM0 would come before ttyUSB0, but it is appended, so the rows already on screen
    // keep their places.
    EXPECT_EQ(shown(), (QStringList{usb0, usb1, acm0})) << "a device plugged in comes at the end";
    EXPECT_EQ(dialog.port(), usb1) << "the choice stays";

    fs::remove(fake.dev / "ttyUSB1");
    dialog.OnListTimer();
    EXPECT_EQ(shown(), (QStringList{usb0, acm0}));
    EXPECT_FALSE(dialog.port().isEmpty()) << "a device still there is chosen";
    EXPECT_NE(dialog.port(), usb1);
}

// Port 3 means nothing without its path, so previousPort gives 0, no previous port, until
// OtherPort is stored too.
TEST(OtherPort, PortThreeWithoutAPathIsNoPreviousPort) {
    ShellRig rig;
    rig.setProfile("Port", 3);
    EXPECT_EQ(profile::previousPort(), 0);
    rig.setProfile("OtherPort", "/dev/ttyUSB3");
    EXPECT_EQ(profile::previousPort(), 3);
    EXPECT_EQ(profile::portDevice(3), "/dev/ttyUSB3");
}

}  // namespace
}  // namespace kt43x
