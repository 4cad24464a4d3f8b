// The mission control page's threshold warnings on a session bus of the
// test's own, with a notification service that records what it is told.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLabel>
#include <QObject>
#include <cstdio>
#include <regex>

#include "pages/common/desktop_notifier.h"
#include "pages/mission/mission_page.h"
#include "support/debug_viewer.h"
#include "support/event_pump.h"
#include "support/image_fixtures.h"
#include "support/page_rig.h"
#include "support/notification_service.h"
#include "support/private_session_bus.h"
#include "support/temp_folder.h"
#include "widgets/live_trend_ctrl.h"

namespace kt43x {
namespace {

using test::NotificationService;
using test::NotifyCall;

// Sets temperatures on a simulated recorder and checks which threshold crossings the page reports
// to the desktop, over a private session bus, and to the debug channel. A register image feeds the
// port, the page reads it on its timer ticks, and the notifier in the page's context passes a
// warning on to both listeners. A reading warns when it enters the zone above or below the
// thresholds, not while it stays there. Calls over the bus arrive later, so the tests pump events
// before counting them, whereas debug lines are fetched from the viewer directly.
DeviceMemoryImage recorder_at(double celsius) {
    DeviceMemoryImage image = test::kt430_mission_image();
    image[reg::kControl] = 0x00;
    image[reg::kStatus] = 0x00;
    // The register counts in half degrees, so the thresholds and the polled temperatures in these
    // tests are multiples of 0.5.
    image[reg::kLowThreshold] = temperature_code(2.0);
    image[reg::kHighThreshold] = temperature_code(8.0);
    image[reg::kTemperature] = temperature_code(celsius);
    return image;
}

// The page on a recorder whose temperature the test sets, its warnings going
// to a notifier on the private bus and a debug channel a viewer hears.
struct WarnedPageRig : test::PageRig<CPageFiveDialog> {
    // The order of these members matters: the viewer and the channel need the folder's path, and
    // the notifier is built on the channel.
    test::TempFolder folder;
    test::DebugViewer viewer{folder.path.string()};
    DebugChannel channel{folder.path.string()};
    DesktopNotifier notifier;

    explicit WarnedPageRig(QDBusConnection bus)
        : test::PageRig<CPageFiveDialog>(recorder_at(5.0), RecorderModel::KT430), notifier(channel, bus) {
        // Must come before open(): the page takes its copy of the context when it is built and
        // would miss a notifier set later.
        context.notifier = &notifier;
        open();
    }
    // Polls the recorder at the temperature until the trend's latest reading is the one set.
    void pollAt(double celsius) {
        // Only the recorder's register changes here, and the page learns of it by reading over the
        // port. If the trend already ends on this temperature the loop below makes no tick, so the
        // tests change the temperature from one call to the next.
        port.image[reg::kTemperature] = temperature_code(celsius);
        char latest[32];
        std::snprintf(latest, sizeof latest, "latest %.1f C at", celsius);
        auto* trend = ctrl<CLiveTrendCtrl>(mission_ctrl::kLiveTrend);
        // One poll takes several ticks. The limit of 200 turns a page that stops reading into a
        // failed check instead of an endless loop.
        for (int i = 0; i < 200 && !trend->accessibleDescription().contains(latest); ++i) page->OnTimer();
        EXPECT_TRUE(trend->accessibleDescription().contains(latest))
            << trend->accessibleDescription().toStdString();
    }
    // The fixture's serial number, as 16 hex digits.
    std::string recorder() { return "KT430 01020A0B0C0D0E0F"; }
    // The warning lines the viewer heard so far.
    std::vector<std::string> warningLines() {
        // Reading empties the viewer, so each call returns only the warnings since the call
        // before. Other debug messages are taken out and dropped.
        std::vector<std::string> lines;
        while (auto m = viewer.next(0))
            if (m->text.rfind("Warning, ", 0) == 0) lines.push_back(m->text);
        return lines;
    }
};

// The time of a poll differs from run to run, so only its shape at the end of the text is checked.
const std::regex kAtTime(".* at \\d\\d:\\d\\d:\\d\\d");

TEST(MissionPageWarnings, NotifyTheDesktopOncePerCrossing) {
    test::PrivateSessionBus bus;
    NotificationService service;
    service.serveOn(bus.connect("service"));
    WarnedPageRig rig(bus.connect("program"));

    // 5.0 is in range and 23.5 gives the first warning. 24.0 and 23.5 stay above and 6.0 returns,
    // all silently. 1.5 gives the second, 1.0 and 5.0 are silent, and 9.0 gives the third.
    const double polls[] = {5.0, 23.5, 24.0, 23.5, 6.0, 1.5, 1.0, 5.0, 9.0};
    for (double celsius : polls) rig.pollAt(celsius);
    ASSERT_TRUE(test::pump_until([&] { return service.calls.size() >= 3; })) << service.calls.size();

    const struct {
        std::string summary, body_start;
    } expected[] = {
        {rig.recorder() + ": above the high threshold", "23.5 C is above the high threshold of 8.0 C at "},
        {rig.recorder() + ": below the low threshold", "1.5 C is below the low threshold of 2.0 C at "},
        {rig.recorder() + ": above the high threshold", "9.0 C is above the high threshold of 8.0 C at "},
    };
    ASSERT_EQ(service.calls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const NotifyCall& c = service.calls[i];
        EXPECT_EQ(c.app, "kt43x");
        // Zero asks for a new notification in place of an update to an earlier one, so the three
        // warnings stand side by side.
        EXPECT_EQ(c.replaces, 0u);
        EXPECT_EQ(c.icon, "");
        EXPECT_EQ(c.summary.toStdString(), expected[i].summary);
        EXPECT_EQ(c.body.toStdString().rfind(expected[i].body_start, 0), 0u) << c.body.toStdString();
        EXPECT_TRUE(std::regex_match(c.body.toStdString(), kAtTime)) << c.body.toStdString();
        EXPECT_TRUE(c.actions.isEmpty());
        EXPECT_TRUE(c.hints.isEmpty());
        EXPECT_EQ(c.timeout, -1);
    }
    const auto lines = rig.warningLines();
    ASSERT_EQ(lines.size(), std::size(expected));
    // The debug line joins the summary and body of the matching call, time included, so both
    // listeners must get the same text in the same order.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "Warning, " + service.calls[i].summary.toStdString() + ". " +
                                service.calls[i].body.toStdString());
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(MissionPageWarnings, WithTheSettingOffOnlyTheDebugChannelHears) {
    test::PrivateSessionBus bus;
    NotificationService service;
    service.serveOn(bus.connect("service"));
    WarnedPageRig rig(bus.connect("program"));
    rig.notifier.setDesktop(false);

    // The return to 5.0 ends the first stay above, which lets the second 23.5 count as a new
    // crossing.
    for (double celsius : {5.0, 23.5, 5.0, 23.5}) rig.pollAt(celsius);
    const auto lines = rig.warningLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("Warning, " + rig.recorder() + ": above the high threshold. 23.5 C is above", 0),
                  0u)
            << line;

    // The switch back shows the next crossing, and only that one: the earlier ones went nowhere.
    rig.notifier.setDesktop(true);
    rig.pollAt(5.0);
    rig.pollAt(1.5);
    ASSERT_TRUE(test::pump_until([&] { return !service.calls.empty(); }));
    // The list has been kept since the start of the test, so a single call also shows that the two
    // crossings with the setting off were neither sent nor held back for later.
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].summary.toStdString(), rig.recorder() + ": below the low threshold");
}

TEST(MissionPageWarnings, WithoutAServiceNothingBreaks) {
    test::PrivateSessionBus bus;
    NotificationService service;
    QDBusConnection serviceBus = bus.connect("service");
    WarnedPageRig rig(bus.connect("program"));

    // No reading in range comes before this one: a first poll that is already above counts as a
    // crossing.
    rig.pollAt(23.5);
    rig.pollAt(5.0);
    EXPECT_EQ(rig.warningLines().size(), 1u);
    EXPECT_EQ(rig.ctrl<QLabel>(mission_ctrl::kStatus)->text(), "Idle");
    EXPECT_EQ(rig.prompter.unexpected, 0);

    // A service that comes later hears the next crossing.
    service.serveOn(serviceBus);
    rig.pollAt(23.5);
    ASSERT_TRUE(test::pump_until([&] { return !service.calls.empty(); }));
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].summary.toStdString(), rig.recorder() + ": above the high threshold");
    EXPECT_EQ(rig.warningLines().size(), 1u);
}

TEST(MissionPageWarnings, AnImageWarnsOfNothing) {
    test::PrivateSessionBus bus;
    NotificationService service;
    service.serveOn(bus.connect("service"));
    WarnedPageRig rig(bus.connect("program"));
    DeviceMemoryImage& builtin = rig.link.transport.builtin_image();
    builtin[reg::kHighThreshold] = temperature_code(8.0);
    builtin[reg::kTemperature] = temperature_code(23.5);
    rig.link.transport.route_to(DataSource::Kind::BuiltinImage);
    for (int i = 0; i < 100; ++i) rig.page->OnTimer();
    // Proves that the page did read the image's 23.5 C, well above 8.0. Without this the missing
    // warnings could just mean that nothing was refreshed.
    EXPECT_TRUE(rig.page->accessibleDescription().endsWith(", 23.5 C"))
        << rig.page->accessibleDescription().toStdString();
    EXPECT_TRUE(rig.warningLines().empty());

    // The recorder on the line again: its first poll above warns, and is the only call.
    rig.port.plug_into(rig.link.transport);
    // The page already showed 23.5 C from the image, yet this poll must warn: a reading from an
    // image does not count as having crossed.
    rig.pollAt(23.5);
    ASSERT_TRUE(test::pump_until([&] { return !service.calls.empty(); }));
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].summary.toStdString(), rig.recorder() + ": above the high threshold");
}

}  // namespace
}  // namespace kt43x

