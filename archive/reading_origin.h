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
    std::string fullName;      // of osUser, for the audit trail; the readings table does not keep it
};

// This station, now.
ReadingOrigin local_origin(const std::string& program);

// The effective user's account: the login name (the uid where it has none)
// and the full name, its GECOS field up to the first comma.
struct LocalAccount {
    std::string user, fullName;
};
LocalAccount local_account();
std::string local_station();  // the host name

}  // namespace kt43x::archive
