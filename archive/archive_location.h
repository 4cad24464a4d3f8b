// Where the mission archive lives: an SQLite file or a PostgreSQL database,
// from the tool's --archive, the environment's KT43X_ARCHIVE, the profile's
// "Archive" key, or the default file in the user's data folder.
#pragma once

#include "archive_layer.h"

#include <optional>
#include <string>

namespace kt43x::archive {

struct ArchiveLocation {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    std::string path;  // SQLite: the file
    // PostgreSQL, as libpq reads the URL; empty parts are libpq's defaults.
    std::string host, user, database;
    int port = 0;
    std::string options;  // further libpq keywords, "key=value;..." as the QPSQL driver takes them
    std::string shown;    // for messages: the URL as given (it never holds a password)
};

// A path, "sqlite:PATH", or "postgresql://[user@]host[:port]/db[?host=SOCKETDIR&port=N&...]".
// A URL with a password is refused: libpq reads it from ~/.pgpass or PGPASSWORD.
std::optional<ArchiveLocation> parse_archive_location(const std::string& url, std::string* why);

// $XDG_DATA_HOME/kt43x/archive.sqlite, or ~/.local/share/kt43x/archive.sqlite.
std::string default_archive_path();

// The first given: the tool's option, KT43X_ARCHIVE, the profile's key; else the default file.
std::string chosen_archive_url(const std::string& option, const std::string& profileValue = {});

}  // namespace kt43x::archive
