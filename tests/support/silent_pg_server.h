// A PostgreSQL server that takes connections and never answers: a listening
// Unix socket named as the server's (.s.PGSQL.PORT) in a folder of its own,
// which never accepts. Its URL gives libpq 2 s to connect, as the last
// connect_timeout (libpq takes the last value of a key).
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace kt43x::test {

struct SilentPgServer {
    TempFolder folder;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bool listening = false;

    SilentPgServer() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (folder.path / ".s.PGSQL.5432").string();
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, 16) == 0;
    }
    ~SilentPgServer() {
        if (fd >= 0) ::close(fd);
    }
    SilentPgServer(const SilentPgServer&) = delete;
    SilentPgServer& operator=(const SilentPgServer&) = delete;

    std::string url() const {
        return "postgresql://kt43x@/kt43x?host=" + folder.path.string() + "&port=5432&connect_timeout=2";
    }
};

}  // namespace kt43x::test
