// The seal the reports of an archived reading print: its signatures, worded,
// and its hash. The tool and the window ask for it here alone.
#pragma once

#include "archive_layer.h"

#include <optional>
#include <string>

#include "archive/mission_archive.h"
#include "report/reading_seal.h"

namespace kt43x::archive {

// The seal of the reading whose image has this hash: its signatures oldest
// first; none while nobody signed it, so its reports stay as an image's.
// False with why when the signatures could not be read.
bool read_seal(MissionArchive& archive, const std::string& readingSha256,
               std::optional<report::ReadingSeal>* seal, std::string* why);

}  // namespace kt43x::archive
