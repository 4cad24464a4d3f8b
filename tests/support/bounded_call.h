// Waits with a bound: a call that must not block, run on a thread of its
// own; a condition that should come true soon; steps until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace kt43x::test {

// False when the call is still running after a generous guard; `release`
// then frees it so that the test can end.
inline bool returns_without_blocking(const std::function<void()>& call,
                                     const std::function<void()>& release) {
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread worker([&] {
        call();
        done.set_value();
    });
    const bool returned = finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) release();
    worker.join();
    return returned;
}

// Waits a generous while for a condition that should come true soon.
template <class Done>
bool eventually(Done done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Steps until done() holds; false once max_steps steps or the time guard have
// passed, so a wait on a link that stopped answering ends in seconds.
inline bool steps_until(const std::function<bool()>& done, const std::function<void()>& step, int max_steps,
                        std::chrono::milliseconds guard = std::chrono::seconds(20)) {
    const auto give_up = std::chrono::steady_clock::now() + guard;
    for (int i = 0; i < max_steps && std::chrono::steady_clock::now() < give_up; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

}  // namespace kt43x::test
