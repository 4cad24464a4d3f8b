// What every test link needs so that a recorder that stops answering fails
// the test in seconds instead of running it away.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/link.h"
#include "support/bounded_call.h"

namespace kt43x::test {

// A rig's recorder answers every read, so "Device Not Found" is a fault: it
// fails the test and answers Exit, after which nothing drives the engine and
// every wait on it ends.
inline void fail_on_device_not_found(CommandQueue& queue) {
    queue.set_device_not_found_handler([] {
        ADD_FAILURE() << "Device Not Found: the recorder gave no valid answer three times";
        return DeviceNotFoundAnswer::ExitProgram;
    });
}

// Engine steps until the queue has run dry, the time passing to each deadline
// between them; false when the steps ran out or the link gave up on the recorder.
inline bool run_queue_dry(CommandQueue& queue, int max_steps = 2000) {
    const bool dry = steps_until([&] { return queue.pending_commands() == 0 || queue.closing(); },
                                 [&] {
                                     queue.engine_tick();
                                     if (const std::uint32_t wait = queue.engine_wait_ms())
                                         queue.clock().pause(wait);
                                 },
                                 max_steps);
    return dry && !queue.closing();
}

// Real time: ticks every period, as a page's timer does, until done() holds;
// false after most ticks (or twice their time) or once the link gave up.
inline bool ticks_until(CommandQueue& queue, const std::function<void()>& tick, const std::function<bool()>& done,
                        int most = 300, std::chrono::milliseconds period = std::chrono::milliseconds(100)) {
    const auto tick_and_wait = [&] {
        tick();
        std::this_thread::sleep_for(period);
    };
    const bool held =
        steps_until([&] { return done() || queue.closing(); }, tick_and_wait, most, 2 * most * period);
    return held && !queue.closing();
}

}  // namespace kt43x::test
