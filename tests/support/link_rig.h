// A link wired to a trace that stands for the serial port and the clock.
#pragma once

#include "link/link.h"
#include "support/link_trace.h"
#include "support/link_waits.h"

namespace kt43x::test {

struct LinkRig {
    LinkTrace trace;
    DebugChannel quiet{"/nonexistent/kt43x-test"};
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

}  // namespace kt43x::test
