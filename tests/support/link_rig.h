// A link wired to a trace that stands for the serial port and the clock.
#pragma once

#include "link/link.h"
#include "support/link_trace.h"

namespace kt43x::test {

struct LinkRig {
    LinkTrace trace;
    DebugChannel quiet{"/nonexistent/kt43x-test"};
    Link link{trace, quiet};
    LinkRig() { fill_builtin_image(link.builtin_image()); }

    // Frames go to the trace, as to an open serial port.
    void to_port() {
        link.set_source_mode(SourceMode::Device);
        link.set_auto_poll(true);
        link.attach_serial(&trace);
    }
};

}  // namespace kt43x::test
