/*
 * Supplies real time from the standard library: a monotonic millisecond count and a sleep that
 * blocks the calling thread.
 */
#include "link_clock.h"

#include <chrono>
#include <thread>

namespace kt43x {

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

std::uint32_t SystemClock::tick_count() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so after 4294967295 comes 0; compare ticks by difference,
    // not by size.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::pause(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace kt43x
