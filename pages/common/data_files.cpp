/*
 * Builds the data folder's path and probes folders for a file.
 */
#include "data_files.h"

namespace kt43x {

namespace fs = std::filesystem;

fs::path InstallDataFolder(const fs::path& programFolder) {
    return (programFolder / KT43X_DATA_FROM_BIN).lexically_normal();
}

std::string FindDataFile(std::string_view name, const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        std::error_code error;
        // The error_code overload does not throw, so a folder that cannot be examined is passed
        // over like one without the file.
        if (fs::is_regular_file(folder / name, error)) return (folder / name).string();
    }
    return folders.empty() ? std::string(name) : (folders.front() / name).string();
}

}  // namespace kt43x
