// The archive tests run on both engines: a fresh SQLite file, or a fresh
// database on the PostgreSQL server the test program starts once.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive/mission_archive.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace kt43x::test {

enum class ArchiveEngine { SQLite, PostgreSQL };

inline const auto kArchiveEngines = ::testing::Values(ArchiveEngine::SQLite, ArchiveEngine::PostgreSQL);
inline std::string engine_name(const ::testing::TestParamInfo<ArchiveEngine>& info) {
    return info.param == ArchiveEngine::SQLite ? "SQLite" : "PostgreSQL";
}

// The server, started on first use and kept for the test program.
inline PgServer& shared_pg_server() {
    static PgServer server;
    return server;
}

class ArchiveEngineTest : public ::testing::TestWithParam<ArchiveEngine> {
protected:
    // A URL of an empty archive of the engine; a server that does not start fails the test.
    std::string fresh_url() {
        if (GetParam() == ArchiveEngine::SQLite)
            return (folder_.path / ("archive" + std::to_string(++count_) + ".sqlite")).string();
        PgServer& server = shared_pg_server();
        EXPECT_TRUE(server.running()) << server.why();
        static int databases = 0;
        return server.url("t" + std::to_string(++databases));
    }
    std::unique_ptr<archive::MissionArchive> open_fresh() {
        std::string why;
        auto archive = archive::open_archive(fresh_url(), &why);
        EXPECT_TRUE(archive) << why;
        if (!archive) throw std::runtime_error(why);
        return archive;
    }
    TempFolder folder_;

private:
    int count_ = 0;
};

}  // namespace kt43x::test
