// What the program's pages share for a run: the model found at start, the
// request to read again after the source changed, and the channel states
// the mission control page last read (the KT431 datalog page offers those).
#pragma once

#include <array>
#include <optional>

#include "link/device_memory.h"
#include "pages/common/pages_layer.h"

struct Session {
    std::optional<kt43x::RecorderModel> model;
    bool source_changed = false;
    // Temperature, ADC 1, ADC 2, ADC 3.
    std::array<bool, 4> channel_states{};
    // The user memory button opens the detailed editor instead of the text editor.
    bool detailed_user_memory = false;

    bool kt431() const { return model == kt43x::RecorderModel::KT431; }
};
