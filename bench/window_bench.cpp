// The window's event loop while the engine works a real line: kt43x-emu on a
// pseudo-terminal at 9600-baud pacing, the engine stepped on a 10 ms timer as
// the pages step it, and a 1 ms probe timer that notes the longest gap. Three
// phases: opening the port (its settle and the first read), setting the clock,
// writing the user memory. The limit is a wait of 50 ms in each.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "link/link.h"
#include "link/link_requests.h"
#include "support/emu_process.h"

namespace {

using namespace kt43x;

constexpr double kLimitMs = 50.0;

// Runs the event loop until done() holds, with the engine on its tick; the longest wait of the loop in ms.
double longest_wait(Link& link, const std::function<void()>& start, const std::function<bool()>& done) {
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer probe, engine, guard;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QObject::connect(&engine, &QTimer::timeout, [&] {
        link.queue.engine_tick();
        if (done()) QCoreApplication::quit();
    });
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::quit(); });
    clock.start();
    probe.start(1);
    engine.start(10);
    guard.start(30000);
    QTimer::singleShot(0, start);
    QCoreApplication::exec();
    if (!done()) std::fprintf(stderr, "window_bench: the phase did not finish\n");
    // The probe's own period is no wait.
    return std::max<double>(0, longest / 1e6 - 1.0);
}

bool report(const char* phase, double wait_ms) {
    const bool within = wait_ms <= kLimitMs;
    std::printf("%-28s longest wait %6.1f ms (limit %.0f ms: %s)\n", phase, wait_ms, kLimitMs,
                within ? "within" : "OVER");
    std::fflush(stdout);
    return within;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    emu::test::EmuProcess emulator(
        {KT43X_EMU, "--image", KT43X_DEFAULT_KT431, "--speed", "0", "--baud", "9600"});
    const std::string port = emulator.first_line();
    bool all_within = true;
    {
        DebugChannel quiet("/nonexistent");
        Link link(SystemClock::instance(), quiet);
        link.queue.set_device_not_found_handler([] { return DeviceNotFoundAnswer::ExitProgram; });
        PageRead registers(page::kRegisters, page::kRegisters);
        bool opened = false;
        const double open_wait = longest_wait(
            link,
            [&] {
                opened = !port.empty() && open_data_source(link.transport, DataSource::serial_port(port)) == 1;
                if (opened) registers.queue(link.queue);
            },
            [&] { return !opened || registers.done() || link.queue.closing(); });
        if (!opened || !registers.done()) {
            std::fprintf(stderr, "window_bench: cannot read the emulator's terminal\n");
            return 1;
        }
        all_within &= report("port opens and settles", open_wait);

        const CalendarRecord when{2026, 12, 5, 25, 13, 30, 0, 0};
        all_within &=
            report("clock is set", longest_wait(
                                       link, [&] { queue_write_rtc(link.queue, when); },
                                       [&] { return link.queue.pending_commands() == 0 || link.queue.closing(); }));

        std::array<std::uint8_t, kPageSize> text{};
        std::copy_n("Bench line", 10, text.begin());
        all_within &= report("user memory is written",
                             longest_wait(
                                 link, [&] { queue_write_user_memory(link.queue, text); },
                                 [&] { return link.queue.pending_commands() == 0 || link.queue.closing(); }));
    }  // the port closes before the emulator goes
    emulator.say("quit");
    emulator.wait();
    return all_within ? 0 : 1;
}
