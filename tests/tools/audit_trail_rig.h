// An archive of the test's own, the tool on it, and the audit trail it keeps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "still_recorder.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x::test {

struct AuditTrailRig {
    TempFolder folder;
    std::string url = (folder.path / "archive.sqlite").string();

    CommandResult ctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {KT43XCTL, "--archive", url});
        return run_command(args);
    }
    // `audit list --json`: every entry, oldest first.
    nlohmann::json entries() const {
        const auto r = ctl({"audit", "list", "--json"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.exit_code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::array();
    }
    std::vector<std::string> actions() const {
        std::vector<std::string> actions;
        for (const auto& entry : entries()) actions.push_back(entry["action"]);
        return actions;
    }
    // The recorder behind the still emulator, its writes entered here.
    std::unique_ptr<StillRecorder> recorder(const DeviceMemoryImage& image) const {
        return std::make_unique<StillRecorder>(image, std::vector<std::string>{"--settle", "0", "--archive", url});
    }
};

}  // namespace kt43x::test
