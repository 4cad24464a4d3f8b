// Who read a mission, where and when: the station's host name, the OS user,
// the program, and the read time in UTC with the station's UTC offset.
#pragma once

#include "archive_layer.h"

#include <string>

namespace kt43x::archive {

struct ReadingOrigin {
    std::string readUtc;       // "YYYY-MM-DDTHH:MM:SSZ"
    int utcOffsetMinutes = 0;  // of the station at the read
    std::string station, osUser;
    std::string program;       // "kt43x" or "kt43xctl"
};

// This station, now.
ReadingOrigin local_origin(const std::string& program);

}  // namespace kt43x::archive
