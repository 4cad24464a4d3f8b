// Image files in a comparison: the Archive window's Compare Files and the
// comparison window's Add Image Files ask for them with the same dialog and
// read them on the window's thread (6144-byte local files, as the Select
// Source window's image files are).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app_layer.h"
#include "mission/mission.h"

// The files chosen, in order; none when cancelled.
std::vector<QString> askImageFilesToCompare();

// The missions of the files in order, or nothing and one line: "Cannot use PATH: why".
std::optional<std::vector<kt43x::Mission>> missionsOfImageFiles(const std::vector<QString>& paths,
                                                                std::string* why);

// Nothing for 2 to 12 missions in all, else the line that says so.
std::optional<std::string> comparedCountRefusal(int missions);
