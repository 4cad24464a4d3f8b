#include "default_images.h"

namespace kt43x {

namespace fs = std::filesystem;

fs::path InstallDataFolder(const fs::path& programFolder) {
    return (programFolder / KT43X_DATA_FROM_BIN).lexically_normal();
}

bool RunsFromInstall(const fs::path& programFolder) {
    std::error_code error;
    return fs::is_directory(InstallDataFolder(programFolder), error);
}

std::vector<fs::path> DefaultImageFolders(const fs::path& workingFolder, const fs::path& programFolder) {
    return {workingFolder, programFolder, InstallDataFolder(programFolder)};
}

std::string FindDefaultImage(std::string_view name, const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        std::error_code error;
        if (fs::is_regular_file(folder / name, error)) return (folder / name).string();
    }
    return folders.empty() ? std::string(name) : (folders.front() / name).string();
}

}  // namespace kt43x
