// What the histogram and alarm log commands read first, as their pages do:
// the register, channel, user memory and serial pages, and the model.
#pragma once

#include <optional>

#include "link/command_queue.h"
#include "pages/common/mission_summary.h"

namespace kt43x::ctl {

struct MissionPages {
    RecorderModel model = RecorderModel::KT430;
    MissionSummary summary;
};

// Nothing when the user gave up on a silent recorder.
std::optional<MissionPages> read_mission_pages(CommandQueue& queue);

}  // namespace kt43x::ctl
