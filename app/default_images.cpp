/*
 * Builds the list of folders searched for default images and tells an installed program by its
 * data folder.
 */
#include "default_images.h"

namespace kt43x {

namespace fs = std::filesystem;

// With the error code, a folder that is missing or cannot be examined gives false instead of an
// exception.
bool RunsFromInstall(const fs::path& programFolder) {
    std::error_code error;
    return fs::is_directory(InstallDataFolder(programFolder), error);
}

std::vector<fs::path> DefaultImageFolders(const fs::path& workingFolder, const fs::path& programFolder) {
    return {workingFolder, programFolder, InstallDataFolder(programFolder)};
}

}  // namespace kt43x
