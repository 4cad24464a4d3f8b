// Runs a call that must not block on a thread of its own.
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

}  // namespace kt43x::test
