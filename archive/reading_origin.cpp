/*
 * Gathers a read's origin from the system clock, the host name and the account database.
 * local_origin takes the clock once and derives both the UTC time and the offset from it, so the
 * two describe the same instant.
 */
#include "reading_origin.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <QSysInfo>
#include <cerrno>
#include <vector>

namespace kt43x::archive {

LocalAccount local_account() {
    const uid_t uid = geteuid();
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggestion; the buffer then starts at 4096 bytes.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    // The suggested size is only a hint: a long GECOS field needs more.
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_name) return {std::to_string(uid), {}};
    // The entry's strings point into buffer, so they are copied before it goes.
    LocalAccount account{found->pw_name, found->pw_gecos ? found->pw_gecos : ""};
    // "Lab Bench,Room 5" becomes "Lab Bench"; without a comma the whole field stays.
    account.fullName = account.fullName.substr(0, account.fullName.find(','));
    return account;
}

std::string local_station() { return QSysInfo::machineHostName().toStdString(); }

ReadingOrigin local_origin(const std::string& program) {
    const QDateTime now = QDateTime::currentDateTime();
    const LocalAccount account = local_account();
    ReadingOrigin origin;
    origin.readUtc = now.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toStdString();
    origin.utcOffsetMinutes = now.offsetFromUtc() / 60;
    origin.station = local_station();
    origin.osUser = account.user;
    origin.program = program;
    origin.fullName = account.fullName;
    return origin;
}

}  // namespace kt43x::archive
