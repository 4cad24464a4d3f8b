// Where the program finds its default image files: in its working folder
// first, as it always did, then beside the program, then in the install data
// folder. Plain C++: the folders are handed in.
#pragma once

#include <filesystem>
#include <vector>

#include "app_layer.h"
#include "pages/common/data_files.h"

namespace kt43x {

// Whether the program in programFolder runs from an install: its data folder is there.
bool RunsFromInstall(const std::filesystem::path& programFolder);

// The folders to look in, in order. An empty working folder stands for the
// process's own, and keeps the name bare.
std::vector<std::filesystem::path> DefaultImageFolders(const std::filesystem::path& workingFolder,
                                                       const std::filesystem::path& programFolder);

}  // namespace kt43x
