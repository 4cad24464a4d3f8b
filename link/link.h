// The device link: the transport and the command queue that works over it.
// The program has one process-wide instance; tests build their own. Pages and
// tools talk to the queue; only the window and the tools' start-up route the
// transport.
#pragma once

#include "command_queue.h"
#include "link_transport.h"

namespace kt43x {

struct Link {
    static Link& instance();

    explicit Link(LinkClock& clock = SystemClock::instance(), DebugChannel& debug = DebugChannel::instance())
        : transport(clock, debug) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    LinkTransport transport;
    CommandQueue queue{transport};
};

}  // namespace kt43x
