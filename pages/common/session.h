// What the program's pages share for a source: its model, and the channel
// states the mission control page last read (the KT431 datalog page offers
// those). A new source builds new pages, which read it afresh.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "link/device_memory.h"
#include "pages/common/pages_layer.h"
#include "report/reading_seal.h"

struct Session {
    std::optional<kt43x::RecorderModel> model;
    // Temperature, ADC 1, ADC 2, ADC 3.
    std::array<bool, 4> channel_states{};
    // The user memory button opens the detailed editor instead of the text editor;
    // leaving one editor for the other sets it.
    bool detailed_user_memory = false;

    // The seal of the signed archived reading that is the source; its reports print it.
    std::optional<report::ReadingSeal> seal = std::nullopt;
    // The SHA-256 of the archived reading's image that is the source, which
    // its EPCIS documents name; empty for none.
    std::string reading_sha256 = {};

    bool kt431() const { return model == kt43x::RecorderModel::KT431; }
};
