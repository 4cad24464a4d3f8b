#include "reading_origin.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <QSysInfo>

namespace kt43x::archive {

namespace {

std::string os_user() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return std::to_string(geteuid());
}

}  // namespace

ReadingOrigin local_origin(const std::string& program) {
    const QDateTime now = QDateTime::currentDateTime();
    ReadingOrigin origin;
    origin.readUtc = now.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toStdString();
    origin.utcOffsetMinutes = now.offsetFromUtc() / 60;
    origin.station = QSysInfo::machineHostName().toStdString();
    origin.osUser = os_user();
    origin.program = program;
    return origin;
}

}  // namespace kt43x::archive
