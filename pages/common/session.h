// What the program's pages share for a source: its model, and the channel
// states the mission control page last read (the KT431 datalog page offers
// those). A new source builds new pages, which read it afresh.
#pragma once

#include <array>
#include <optional>

#include "link/device_memory.h"
#include "pages/common/pages_layer.h"

struct Session {
    std::optional<kt43x::RecorderModel> model;
    // Temperature, ADC 1, ADC 2, ADC 3.
    std::array<bool, 4> channel_states{};
    // The user memory button opens the detailed editor instead of the text editor;
    // leaving one editor for the other sets it.
    bool detailed_user_memory = false;

    bool kt431() const { return model == kt43x::RecorderModel::KT431; }
};
