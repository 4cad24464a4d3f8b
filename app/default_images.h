// Where the program finds its default image files: in its working folder
// first, as it always did, then beside the program, then in the install data
// folder. Plain C++: the folders are handed in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app_layer.h"

namespace kt43x {

// The install data folder of a program installed in programFolder. Found from
// the program's own folder, so an install staged or moved elsewhere finds it.
std::filesystem::path InstallDataFolder(const std::filesystem::path& programFolder);

// Whether the program in programFolder runs from an install: its data folder is there.
bool RunsFromInstall(const std::filesystem::path& programFolder);

// The folders to look in, in order. An empty working folder stands for the
// process's own, and keeps the name bare.
std::vector<std::filesystem::path> DefaultImageFolders(const std::filesystem::path& workingFolder,
                                                       const std::filesystem::path& programFolder);

// The name in the first folder that holds such a file; in the first folder
// when none does, so that loading it fails as a missing image does.
std::string FindDefaultImage(std::string_view name, const std::vector<std::filesystem::path>& folders);

}  // namespace kt43x
