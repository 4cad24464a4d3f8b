/*
 * Checks how an archive URL is split into its parts and which of several sources supplies the URL.
 * Two tables drive parse_archive_location: accepted URLs are compared part by part, and refused
 * ones by a piece of the reason written to why. The last test covers chosen_archive_url and
 * default_archive_path, which depend on environment variables. Those are set for the whole process
 * through scoped objects, so the order and the blocks in which they are declared decide what each
 * check sees.
 */
#include <gtest/gtest.h>

#include "archive/archive_location.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kt43x::archive {
namespace {

using Engine = ArchiveLocation::Engine;

// The expected parts of one URL. A part the URL does not give is an empty string, or 0 for the
// port, so a SQLite row fills only the path and a PostgreSQL row leaves the path empty.
struct UrlCase {
    const char* url;
    Engine engine;
    const char* path;
    const char* host;
    int port;
    const char* user;
    const char* database;
    const char* options;
};

TEST(ArchiveLocation, ReadsTheFormsOfTheUrl) {
    const UrlCase cases[] = {
        {"/var/lib/kt43x/a.sqlite", Engine::SQLite, "/var/lib/kt43x/a.sqlite", "", 0, "", "", ""},
        {"relative/a.sqlite", Engine::SQLite, "relative/a.sqlite", "", 0, "", "", ""},
        {"sqlite:/x/a.sqlite", Engine::SQLite, "/x/a.sqlite", "", 0, "", "", ""},
        {"sqlite:///x/a.sqlite", Engine::SQLite, "/x/a.sqlite", "", 0, "", "", ""},
        {"postgresql://db.site/kt43x", Engine::PostgreSQL, "", "db.site", 0, "", "kt43x", ""},
        {"postgresql://lab@db.site:5433/kt43x", Engine::PostgreSQL, "", "db.site", 5433, "lab", "kt43x", ""},
        {"postgres://[::1]:6000/a", Engine::PostgreSQL, "", "::1", 6000, "", "a", ""},
        {"postgresql://kt43x@/arch?host=/tmp/pg%20dir&port=5999", Engine::PostgreSQL, "", "/tmp/pg dir", 5999,
         "kt43x", "arch", ""},
        {"postgresql:///arch?sslmode=require&application_name=kt43x", Engine::PostgreSQL, "", "", 0, "", "arch",
         "sslmode=require;application_name=kt43x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string why;
        const auto where = parse_archive_location(c.url, &why);
        ASSERT_TRUE(where) << why;
        EXPECT_EQ(where->engine, c.engine);
        EXPECT_EQ(where->path, c.path);
        // The host comes without the brackets of an IPv6 address, so [::1] gives ::1. A host
        // parameter in the query fills it too, with percent codes decoded: /tmp/pg%20dir becomes
        // /tmp/pg dir, a socket folder.
        EXPECT_EQ(where->host, c.host);
        EXPECT_EQ(where->port, c.port);
        EXPECT_EQ(where->user, c.user);
        EXPECT_EQ(where->database, c.database);
        // The query parameters that have no field of their own, in the order of the URL and joined
        // by semicolons. The row with host and port in its query therefore leaves the options
        // empty.
        EXPECT_EQ(where->options, c.options);
    }
}

// Each row pairs a URL with a part of the reason it must give. A password is refused both before
// the host and as a query parameter, and the reason names the places where it belongs instead.
TEST(ArchiveLocation, RefusesPasswordsAndBadUrlsWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://lab:secret@db/kt43x", "~/.pgpass or PGPASSWORD"},
        {"postgresql://db/kt43x?password=secret", "~/.pgpass or PGPASSWORD"},
        {"postgresql://db:99999/kt43x", "is not 1-65535"},
        {"postgresql://db:x/kt43x", "is not 1-65535"},
        {"postgresql://db", "names no database"},
        {"postgresql://db/k?options=-c%20x%3Dy", "cannot be passed on"},
        {"mysql://db/kt43x", "use a file path"},
        {"sqlite:", "the path is empty"},
        {"", "the path is empty"},
    };
    for (const auto& [url, reason] : cases) {
        SCOPED_TRACE(url);
        std::string why;
        EXPECT_FALSE(parse_archive_location(url, &why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        // Two rows carry this word as their password. The reason may end up on a screen or in a
        // log, so it must not quote the URL whole.
        EXPECT_EQ(why.find("secret"), std::string::npos) << "the password is never repeated";
    }
}

TEST(ArchiveLocation, ChoosesTheOptionThenTheEnvironmentThenTheProfileThenTheDefault) {
    const test::TempFolder folder;
    // Unset for the whole test, so that a value in the environment of whoever runs it cannot take
    // the place of the profile or the default.
    const test::ScopedEnv noArchive("KT43X_ARCHIVE", std::nullopt);
    {
        const test::ScopedEnv dataHome("XDG_DATA_HOME", folder.path.string());
        EXPECT_EQ(default_archive_path(), (folder.path / "kt43x" / "archive.sqlite").string());
        EXPECT_EQ(chosen_archive_url("", ""), (folder.path / "kt43x" / "archive.sqlite").string());
        EXPECT_EQ(chosen_archive_url("", "profile.sqlite"), "profile.sqlite");
        // Set only from here on: the checks above need it absent to reach the profile and the
        // default. From here it wins over the profile, and the option wins over both.
        const test::ScopedEnv archive("KT43X_ARCHIVE", "env.sqlite");
        EXPECT_EQ(chosen_archive_url("", "profile.sqlite"), "env.sqlite");
        EXPECT_EQ(chosen_archive_url("option.sqlite", "profile.sqlite"), "option.sqlite");
    }
    // A relative XDG_DATA_HOME is to be ignored.
    const test::ScopedEnv relativeDataHome("XDG_DATA_HOME", "relative");
    // With the relative path ignored, the default is built from HOME, as .local/share below it.
    // Setting HOME to the temporary folder makes the expected path known.
    const test::ScopedEnv home("HOME", folder.path.string());
    EXPECT_EQ(default_archive_path(), (folder.path / ".local" / "share" / "kt43x" / "archive.sqlite").string());
}

}  // namespace
}  // namespace kt43x::archive
