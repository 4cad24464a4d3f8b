// The system's texts are printf formats; this gives them as strings.
#pragma once

#include <cstdio>
#include <string>

namespace report {

template <typename... Values>
std::string Printf(const char* format, Values... values) {
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

}  // namespace report
