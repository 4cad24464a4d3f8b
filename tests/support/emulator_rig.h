// kt43x-emu on its pseudo-terminal and a link opened on it through the real
// serial transport, stepped in real time as the pages' timers step it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/link.h"
#include "pages/common/tab_page.h"
#include "support/emu_process.h"
#include "support/link_rig.h"
#include "support/link_waits.h"
#include "support/page_rig.h"
#include "support/scripted_prompter.h"

namespace kt43x::test {

struct EmulatorRig {
    emu::test::EmuProcess emulator;
    QuietChannel quiet;
    std::unique_ptr<Link> link = std::make_unique<Link>(SystemClock::instance(), quiet);
    ScriptedPrompter prompter;
    Session session;
    PageContext context{link->queue, session};
    std::string terminal;  // the emulator's, empty if it named none
    bool open = false;     // the link's port is open on it

    // args: the emulator's command line, KT43X_EMU first.
    explicit EmulatorRig(const std::vector<std::string>& args, std::optional<RecorderModel> model = {})
        : emulator(args) {
        session.model = model;
        fail_on_device_not_found(link->queue);
        link->transport.route_to(DataSource::Kind::SerialPort);
        terminal = emulator.first_line();
        open = !terminal.empty() && link->transport.InitComPort(terminal) == 1;
    }
    ~EmulatorRig() { quit(); }
    EmulatorRig(const EmulatorRig&) = delete;
    EmulatorRig& operator=(const EmulatorRig&) = delete;

    // Closes the port, then lets the emulator end; its exit status, or -1 once it has been told.
    int quit() {
        if (!link) return -1;
        link.reset();
        emulator.say("quit");
        return emulator.wait();
    }
    // Ticks every period, as a timer does, until the condition holds (or a generous bound).
    bool tickUntil(const std::function<void()>& tick, const std::function<bool()>& done, int most = 300,
                   std::chrono::milliseconds period = std::chrono::milliseconds(100)) {
        return ticks_until(link->queue, tick, done, most, period);
    }
};

// The rig with a page placed on it once the port is open (none otherwise).
template <class Page>
struct EmulatedPageRig : EmulatorRig {
    std::unique_ptr<Page> page;

    EmulatedPageRig(const std::vector<std::string>& args, RecorderModel model) : EmulatorRig(args, model) {
        if (!open) return;
        page = std::make_unique<Page>(context);
        place_page(*page);
    }
    using EmulatorRig::tickUntil;
    // Ticks the page's timer.
    bool tickUntil(const std::function<bool()>& done, int most = 300,
                   std::chrono::milliseconds period = std::chrono::milliseconds(100)) {
        return tickUntil([this] { page->OnTimer(); }, done, most, period);
    }
};

}  // namespace kt43x::test
