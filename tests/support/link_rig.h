// Test links: one wired to a trace that stands for the serial port and the
// clock, one on a manual clock, and one with an answering port behind it.
#pragma once

#include "link/link.h"
#include "support/answering_port.h"
#include "support/link_trace.h"
#include "support/link_waits.h"
#include "support/manual_clock.h"

namespace kt43x::test {

// A debug channel with no viewer behind it.
struct QuietChannel : DebugChannel {
    QuietChannel() : DebugChannel("/nonexistent/kt43x-test") {}
};

struct LinkRig {
    LinkTrace trace;
    QuietChannel quiet;
    Link link{trace, quiet};
    LinkRig() {
        fill_builtin_image(link.transport.builtin_image());
        fail_on_device_not_found(link.queue);
    }

    // Frames go to the trace, as to an open serial port.
    void to_port() {
        link.transport.route_to(DataSource::Kind::SerialPort);
        link.transport.attach_serial(&trace);
    }
};

// Frames go to a recorder that answers from its image (empty until the test fills it).
struct PortRig : LinkRig {
    AnsweringPort port;
    PortRig() { port.plug_into(link.transport); }

    std::vector<std::string> drain() { return writes_until_dry(link.queue, port); }
};

// A link on a clock that moves only when told or to the engine's deadlines,
// its frames going nowhere until the test routes them.
struct ManualLinkRig {
    ManualClock clock;
    QuietChannel quiet;
    Link link{clock, quiet};
    ManualLinkRig() { fail_on_device_not_found(link.queue); }
};

}  // namespace kt43x::test
