/*
 * Holds one callback in a function-local static, created on first use, and hands it traced lines
 * once set.
 */
#include "trace.h"

namespace ui {

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> s;
    return s;
}
}  // namespace

void setTraceSink(std::function<void(const QString&)> s) { sink() = std::move(s); }

void trace(const QString& line) {
    if (sink()) sink()(line);
}

}  // namespace ui
