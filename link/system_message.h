// The system's text for an error number.
#pragma once

#include <string>
#include <system_error>

namespace kt43x {

// strerror's text without its shared buffer: the serial threads may fail at the same time.
inline std::string system_message(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace kt43x
