// The window's event loop pumped by hand, with a bound, until a condition holds.
#pragma once

#include <QCoreApplication>
#include <chrono>

#include "support/bounded_call.h"

namespace kt43x::test {

// Runs the event loop until done() holds; false after the bound.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    return eventually(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        bound);
}

}  // namespace kt43x::test
