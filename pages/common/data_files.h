// Where the program's own data files are found: folders handed in, searched
// in order. Plain C++, shared by the default images and the help texts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pages/common/pages_layer.h"

namespace kt43x {

// The install data folder of a program installed in programFolder. Found from
// the program's own folder, so an install staged or moved elsewhere finds it.
std::filesystem::path InstallDataFolder(const std::filesystem::path& programFolder);

// The name in the first folder that holds such a file; in the first folder
// when none does, so that reading it fails as a missing file does.
std::string FindDataFile(std::string_view name, const std::vector<std::filesystem::path>& folders);

}  // namespace kt43x
