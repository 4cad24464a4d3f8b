/*
 * Turns the text that names an archive into an ArchiveLocation, and picks that text when several
 * sources could give it. parse_archive_location decides by the prefix: the two PostgreSQL schemes
 * go to parse_postgresql, which cuts the URL into its parts, and what is left is an SQLite path. A
 * refusal returns nothing and puts its reason in why, if the caller gave one. chosen_archive_url
 * and default_archive_path only choose a text; they neither parse it nor touch the disk.
 */
#include "archive_location.h"

#include <QByteArray>
#include <QUrl>
#include <cstdlib>

namespace kt43x::archive {

namespace {

// Unlike the other refusals this text does not quote the URL, so the password is not repeated in
// the message.
constexpr const char* kPasswordPlace =
    "the archive URL holds a password: give it to libpq in ~/.pgpass or PGPASSWORD, never in the URL or the "
    "profile";

// Called on parts already cut out, so an encoded separator stays data: the database "a%2Fb"
// becomes "a/b" and is not split.
std::string decoded(const std::string& part) {
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(part)).toStdString();
}

std::optional<int> port_of(const std::string& text) {
    // Five digits at most keep std::stoi within int, so it cannot throw; "99999" gets through here
    // and fails the range check below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::stoi(text);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// A libpq keyword as the driver passes it on: letters and underscores only,
// and a value without the separator or quotes that would start another.
bool plain_option(const std::string& key, const std::string& value) {
    // An empty key comes from an item such as "=x".
    if (key.empty() || key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) return false;
    return value.find_first_of(";'\\ ") == std::string::npos;
}

// The parts are cut from the outside in: query, database, user, then host and port. The query's
// parameters are applied last and so override what the URL said before them.
std::optional<ArchiveLocation> parse_postgresql(const std::string& url, std::size_t schemeEnd, std::string* why) {
    const auto refuse = [&](const std::string& reason) -> std::optional<ArchiveLocation> {
        if (why) *why = reason;
        return std::nullopt;
    };
    ArchiveLocation where;
    where.engine = ArchiveLocation::Engine::PostgreSQL;
    where.shown = url;
    std::string rest = url.substr(schemeEnd);
    std::string query;
    // The query goes first because its values may hold slashes: "/db?host=/tmp" must give the
    // database "db" and the query "host=/tmp".
    if (const auto q = rest.find('?'); q != std::string::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    where.database = slash == std::string::npos ? std::string{} : decoded(rest.substr(slash + 1));
    // The last @ ends the user, so "a@b@host" gives the user "a@b".
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        const std::string userinfo = authority.substr(0, at);
        // Looked for before decoding: a user name may hold a colon written as %3A.
        if (userinfo.find(':') != std::string::npos) return refuse(kPasswordPlace);
        where.user = decoded(userinfo);
        authority.erase(0, at + 1);
    }
    std::string portText;
    // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:5433" has its ] at
    // 4, giving the host "::1" and the port text from 6 on.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return refuse("bad archive URL " + url + ": an unclosed [ in the host");
        where.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return refuse("bad archive URL " + url + ": text after the host");
            portText = authority.substr(close + 2);
        }
    } else if (const auto colon = authority.find(':'); colon != std::string::npos) {
        where.host = decoded(authority.substr(0, colon));
        portText = authority.substr(colon + 1);
    } else {
        where.host = decoded(authority);
    }
    // No port, or a bare colon after the host, leaves port 0, which stands for the default.
    if (!portText.empty()) {
        const auto port = port_of(portText);
        if (!port) return refuse("bad archive URL " + url + ": the port " + portText + " is not 1-65535");
        where.port = *port;
    }
    for (std::size_t start = 0; start < query.size();) {
        // Without a further & the item runs to the end of the query, and start then lies past it,
        // which ends the loop.
        const auto end = std::min(query.find('&', start), query.size());
        const std::string item = query.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        const auto eq = item.find('=');
        const std::string key = decoded(item.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string{} : decoded(item.substr(eq + 1));
        // The key is compared decoded, so percent signs in it do not get a password past this
        // check.
        if (key == "password" || key == "sslpassword") return refuse(kPasswordPlace);
        if (key == "host") {
            where.host = value;
        } else if (key == "port") {
            const auto port = port_of(value);
            if (!port) return refuse("bad archive URL " + url + ": the port " + value + " is not 1-65535");
            where.port = *port;
        } else if (key == "user") {
            where.user = value;
        } else if (key == "dbname") {
            where.database = value;
        } else {
            // Options are joined with semicolons, so a value holding one would become two options.
            if (!plain_option(key, value))
                return refuse("bad archive URL " + url + ": the parameter " + key + " cannot be passed on");
            where.options += (where.options.empty() ? "" : ";") + key + "=" + value;
        }
    }
    // Checked only now, since dbname in the query can name the database that the path left out.
    if (where.database.empty()) return refuse("bad archive URL " + url + ": it names no database");
    return where;
}

}  // namespace

std::optional<ArchiveLocation> parse_archive_location(const std::string& url, std::string* why) {
    for (const char* scheme : {"postgresql://", "postgres://"}) {
        const std::string prefix = scheme;
        if (url.rfind(prefix, 0) == 0) return parse_postgresql(url, prefix.size(), why);
    }
    std::string path = url;
    if (url.rfind("sqlite:", 0) == 0) {
        path = url.substr(7);
        // sqlite:///abs/path as well as sqlite:/abs/path and sqlite:relative
        if (path.rfind("//", 0) == 0) path.erase(0, 2);
    } else if (const auto colon = url.find("://"); colon != std::string::npos) {
        if (why) *why = "bad archive URL " + url + ": use a file path, sqlite:PATH or postgresql://";
        return std::nullopt;
    }
    if (path.empty()) {
        if (why) *why = "the archive needs a file: the path is empty";
        return std::nullopt;
    }
    ArchiveLocation where;
    where.path = path;
    where.shown = path;
    return where;
}

// A relative XDG_DATA_HOME is ignored. Without HOME the path starts at the current folder.
std::string default_archive_path() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (data && *data == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return folder + "/kt43x/archive.sqlite";
}

// An empty text counts as not given at each step, so KT43X_ARCHIVE set to nothing falls through to
// the profile.
std::string chosen_archive_url(const std::string& option, const std::string& profileValue) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("KT43X_ARCHIVE"); env && *env) return env;
    if (!profileValue.empty()) return profileValue;
    return default_archive_path();
}

}  // namespace kt43x::archive
