/*
 * Checks that opening a serial line sets it to 9600 baud, 8 data bits, no parity, 1 stop bit and
 * raw mode, claims it exclusively, and that releasing it undoes both. The settings are first
 * checked as a plain conversion of one termios value into another. They are then checked on a
 * pseudo-terminal that is given unsuitable settings beforehand and read before, during and after
 * the open.
 */
#include "link/serial_line.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cstring>

#include "serial_rig.h"

namespace kt43x {
namespace {

using test::PtyPair;

// Everything the recorder does not want: cooked, echoing, odd parity, two
// stop bits, both kinds of flow control, another speed.
termios unsuitable(const termios& base) {
    termios t = base;
    t.c_iflag |= ICRNL | IXON | IXOFF | INPCK | ISTRIP;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    // The data size is a field of several bits, so it is cleared before CS7 is set.
    t.c_cflag &= ~CSIZE;
    t.c_cflag |= CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
    t.c_cc[VSTART] = 0x01;
    t.c_cc[VSTOP] = 0x02;
    // Not part of what the recorder needs, so this value serves to show that unrelated settings
    // survive.
    t.c_cc[VINTR] = 0x07;
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    return t;
}

void expect_recorder_line(const termios& t) {
    const struct {
        const char* what;
        bool holds;
    } checks[] = {
        {"9600 baud in", cfgetispeed(&t) == B9600},
        {"9600 baud out", cfgetospeed(&t) == B9600},
        {"8 data bits", (t.c_cflag & CSIZE) == CS8},
        {"no parity", !(t.c_cflag & PARENB) && !(t.c_iflag & INPCK)},
        {"1 stop bit", !(t.c_cflag & CSTOPB)},
        {"no hardware flow control", !(t.c_cflag & CRTSCTS)},
        {"no XON/XOFF", !(t.c_iflag & (IXON | IXOFF | IXANY))},
        {"XON and XOFF characters", t.c_cc[VSTART] == 0x11 && t.c_cc[VSTOP] == 0x13},
        {"receiver on, modem lines ignored", (t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL)},
        {"raw input", !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (ICRNL | ISTRIP))},
        {"raw output", !(t.c_oflag & OPOST)},
    };
    for (const auto& c : checks) EXPECT_TRUE(c.holds) << c.what;
}

TEST(RecorderSettings, FixTheLineAndKeepEverythingElse) {
    const termios t = recorder_settings(unsuitable(termios{}));
    expect_recorder_line(t);
    EXPECT_EQ(t.c_cc[VINTR], 0x07);
    EXPECT_TRUE(t.c_cflag & HUPCL);
    EXPECT_TRUE(t.c_oflag & ONLCR);  // meaningless without OPOST, so left alone
}

TEST(SerialLine, OpenSetsTheRecorderLineAndReleaseRestoresTheOldOne) {
    PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    termios base{};
    ASSERT_EQ(tcgetattr(pty.slave, &base), 0);
    const termios wanted = unsuitable(base);
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &wanted), 0);
    // Read back instead of using wanted, because tcsetattr reports success even if the driver took
    // only some of the changes.
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);

    SerialLine line;
    ASSERT_TRUE(line.open(pty.path));
    termios during{};
    // Terminal settings belong to the device and not to a descriptor, so the test's own slave
    // descriptor shows what the line has set.
    ASSERT_EQ(tcgetattr(pty.slave, &during), 0);
    expect_recorder_line(during);
    int exclusive = 0;
    ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);

    line.release();
    EXPECT_EQ(line.fd(), -1);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(0, std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc));
    ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    // A second release must do no harm and leave the descriptor at -1.
    line.release();
    EXPECT_EQ(line.fd(), -1);
}

TEST(SerialLine, SecondOpenOfTheSameDeviceIsRefusedUntilTheFirstLetsGo) {
    PtyPair pty;
    SerialLine first;
    SerialLine second;
    ASSERT_TRUE(first.open(pty.path));
    EXPECT_FALSE(second.open(pty.path));
    EXPECT_EQ(second.fd(), -1);
    // Opening again through the object that holds the device is refused too, so it must be
    // released first.
    EXPECT_FALSE(first.open(pty.path));  // already open
    first.release();
    // Succeeds only if neither refused open left anything behind that still holds the device.
    EXPECT_TRUE(second.open(pty.path));
}

}  // namespace
}  // namespace kt43x
