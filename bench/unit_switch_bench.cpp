// The display switches of the datalog and histogram pages over kt43x-emu at
// 9600-baud pacing on the pages' 10 ms tick: once the page has read its
// mission, the time from a click on the unit (or a KT431's channel or
// histogram source) to the page showing it, title and read-outs with the
// graph repainted: the median and the longest of 20 switches, the longest
// against the limit.
#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/data_source.h"
#include "link/debug_channel.h"
#include "link/link.h"
#include "pages/datalog/datalog_page.h"
#include "pages/histogram/histogram_page.h"
#include "support/emu_process.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace {

using namespace kt43x;
using Clock = std::chrono::steady_clock;

// Compared with <=, so a longest switch of exactly 100 ms still passes.
constexpr double kLimitMs = 100.0;
// An even number, so each of the two buttons is clicked ten times.
constexpr int kSwitches = 20;
constexpr int kTickMs = 10;
// Counted afresh by each TickUntil call: the first read and every switch have 30 seconds of their
// own.
constexpr auto kGiveUp = std::chrono::seconds(30);

// What a bench measures on one page: how to make it, when its first read is
// in, the two buttons switched between, and whether it shows the one clicked.
struct PageSwitch {
    const char* name;
    const char* image;
    RecorderModel model;
    std::function<std::unique_ptr<CTabPageDialog>(PageContext&)> make;
    std::function<bool(CTabPageDialog&)> read;
    // Even switches click buttons[0], odd ones buttons[1]. If the page already showed buttons[0]
    // after its read, the first switch would have nothing to wait for and its time would say
    // little.
    int buttons[2];
    // Has to be false while the other button's unit is still up, or the wait ends before the page
    // has changed.
    std::function<bool(CTabPageDialog&, int button)> shown;
    std::function<COScopeCtrl&(CTabPageDialog&)> graph;
};

std::string Text(QWidget& page, int id) { return ui::findCtrl<CValueLabel>(&page, id)->text().toStdString(); }

bool EndsWith(const std::string& text, char letter) { return !text.empty() && text.back() == letter; }

// Ticks the page every 10 ms until the condition holds; false when it did not in time.
bool TickUntil(CTabPageDialog& page, Link& link, const std::function<bool()>& done) {
    // The deadline is looked at between ticks, so one long tick can overrun it; a result that tick
    // brought still counts, because done() is asked first.
    const auto end = Clock::now() + kGiveUp;
    while (!done()) {
        if (link.queue.closing() || Clock::now() > end) return false;
        page.OnTimer();
        // Asked again after the tick so that no closing pause is added to the measured time.
        if (!done()) link.transport.clock().pause(kTickMs);
    }
    return true;
}

// The switches' times in milliseconds; nothing when the page never read or showed one.
std::optional<std::vector<double>> SwitchTimesMs(const PageSwitch& s) {
    // Speed 0 stops the emulated clock, so the mission does not grow between switches, while
    // answers are still paced at 9600 baud.
    emu::test::EmuProcess emulator({KT43X_EMU, "--image", s.image, "--speed", "0", "--baud", "9600"});
    const std::string port = emulator.first_line();
    DebugChannel quiet("/nonexistent");
    std::optional<std::vector<double>> times;
    {
        // The block ends the link before the emulator is told to quit. Its locals go in reverse
        // order: the page first, then the context and session it was made with, then the link.
        Link link(SystemClock::instance(), quiet);
        link.queue.set_device_not_found_handler([] { return DeviceNotFoundAnswer::ExitProgram; });
        if (port.empty() || open_data_source(link.transport, DataSource::serial_port(port)) != 1)
            return std::nullopt;
        Session session{.model = s.model};
        session.channel_states = {true, true, s.model == RecorderModel::KT431, false};
        PageContext context{link.queue, session};
        const auto page = s.make(context);
        page->OnInitDialog();
        // click() does nothing on a disabled button, and a disabled page disables its children.
        page->setEnabled(true);
        page->resize(579, 434);
        page->show();
        page->Activate();
        if (TickUntil(*page, link, [&] { return s.read(*page); })) {
            // From here a value means the page was read. A switch that never shows resets it, so a
            // partial series is not reported.
            times.emplace();
            for (int i = 0; i < kSwitches && times; ++i) {
                const int button = s.buttons[i % 2];
                // Taken before the click, so work the page does inside its click handler counts
                // too.
                const auto start = Clock::now();
                ui::findCtrl<QAbstractButton>(page.get(), button)->click();
                if (!TickUntil(*page, link, [&] { return s.shown(*page, button); })) {
                    times.reset();
                    break;
                }
                // repaint() paints at once where update() would post an event, which keeps the
                // drawing inside the measured time.
                s.graph(*page).repaint();
                times->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        }
    }
    emulator.say("quit");
    emulator.wait();
    return times;
}

// An unchecked cast: a row's make has to build a page derived from the class its other functions
// cast to.
CDatalogPage& Datalog(CTabPageDialog& page) { return static_cast<CDatalogPage&>(page); }
CHistogramPage& Histogram(CTabPageDialog& page) { return static_cast<CHistogramPage&>(page); }

// The lambdas capture nothing, so the returned rows do not depend on this function's locals.
std::vector<PageSwitch> Switches() {
    using namespace datalog_ctrl;
    const auto datalogRead = [](CTabPageDialog& p) { return Datalog(p).control().has_decoded(); };
    // Would hold at once if Activate() left no refresh requested, so the wait relies on that
    // request.
    const auto histogramRead = [](CTabPageDialog& p) { return !Histogram(p).RefreshRequested(); };
    // Without the trailing return type the deduced type would drop the reference.
    const auto datalogGraph = [](CTabPageDialog& p) -> COScopeCtrl& { return Datalog(p).graph(); };
    const auto histogramGraph = [](CTabPageDialog& p) -> COScopeCtrl& { return Histogram(p).Graph(); };
    // The title and the read-outs in the unit clicked.
    const auto datalogUnit = [](CTabPageDialog& p, int button) {
        // For kCelsius the title must be "Temperature (C)" and the read-out must end in C; one of
        // them alone does not count as shown.
        const char letter = button == kCelsius ? 'C' : 'F';
        return Datalog(p).graph().settings().yUnits == std::string("Temperature (") + letter + ")" &&
               EndsWith(Text(p, kHighest), letter);
    };
    const auto datalogChannel = [](CTabPageDialog& p, int button) {
        // Temperature is expected in Fahrenheit here, so this row must not change the page's unit.
        const bool volts = button == kChannels[1];
        return Datalog(p).graph().settings().yUnits == (volts ? "Voltage (V)" : "Temperature (F)") &&
               EndsWith(Text(p, kHighest), volts ? 'V' : 'F');
    };
    const auto histogramUnit = [](CTabPageDialog& p, int button) {
        // The histogram carries its unit on the x axis, the datalog graph on the y axis.
        const char letter = button == histogram_ctrl::kCelsius ? 'C' : 'F';
        return Histogram(p).Graph().settings().xUnits == std::string("Temperature (") + letter + ")" &&
               EndsWith(Text(p, histogram_ctrl::kBinLine), letter);
    };
    const auto histogramSource = [](CTabPageDialog& p, int button) {
        const bool volts = button == histogram_ctrl::kAdc1;
        // The title is plain "Voltage" here, without the "(V)" of the datalog page.
        return Histogram(p).Graph().settings().xUnits == (volts ? "Voltage" : "Temperature (F)") &&
               EndsWith(Text(p, histogram_ctrl::kBinLine), volts ? 'V' : 'F');
    };
    return {
        {"datalog page, KT430, C and F",
         KT43X_DEFAULT_KT430,
         RecorderModel::KT430,
         [](PageContext& c) { return std::make_unique<CPageThreeDialog>(c); },
         datalogRead,
         {kCelsius, kFahrenheit},
         datalogUnit,
         datalogGraph},
        {"datalog page, KT431, temperature and ADC 1",
         KT43X_DEFAULT_KT431,
         RecorderModel::KT431,
         [](PageContext& c) { return std::make_unique<CPageEightDialog>(c); },
         datalogRead,
         {kChannels[1], kChannels[0]},
         datalogChannel,
         datalogGraph},
        {"histogram page, KT430, C and F",
         KT43X_DEFAULT_KT430,
         RecorderModel::KT430,
         [](PageContext& c) { return std::make_unique<CPageSevenDialog>(c); },
         histogramRead,
         {histogram_ctrl::kCelsius, histogram_ctrl::kFahrenheit},
         histogramUnit,
         histogramGraph},
        {"histogram page, KT431, temperature and ADC channel 1",
         KT43X_DEFAULT_KT431,
         RecorderModel::KT431,
         [](PageContext& c) { return std::make_unique<CPageNineDialog>(c); },
         histogramRead,
         {histogram_ctrl::kAdc1, histogram_ctrl::kTemperature},
         histogramSource,
         histogramGraph},
    };
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, since its constructor picks the platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    bool within = true;
    for (const PageSwitch& s : Switches()) {
        auto times = SwitchTimesMs(s);
        if (!times) {
            std::printf("%s over kt43x-emu at 9600 baud: the page did not read or show the switch\n", s.name);
            // A failed row fails the bench, but the remaining rows still run.
            within = false;
            continue;
        }
        std::sort(times->begin(), times->end());
        // With 20 sorted times this is index 10, the upper of the two middle values.
        const double median = (*times)[times->size() / 2], longest = times->back();
        // Judged on the unrounded time: 100.004 ms prints as 100.00 and is still OVER.
        const bool ok = longest <= kLimitMs;
        std::printf(
            "%s over kt43x-emu at 9600 baud: click to shown, median %.2f ms, longest %.2f ms of %d "
            "(limit %.0f ms: %s)\n",
            s.name, median, longest, kSwitches, kLimitMs, ok ? "within" : "OVER");
        within = within && ok;
    }
    return within ? 0 : 1;
}
