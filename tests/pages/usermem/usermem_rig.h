// A link to a recorder behind the port that keeps register writes in its
// memory, for the user memory editors.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "support/link_rig.h"

namespace kt43x::test {

struct UserMemoryRig : PortRig {
    explicit UserMemoryRig(const char* text = "ABC") {
        port.keeps_writes = true;
        setUserMemory(text);
    }
    void setUserMemory(const char* text) {
        std::memset(port.image.data() + 0x40, 0, kPageSize);
        std::memcpy(port.image.data() + 0x40, text, std::min(std::strlen(text), kPageSize));
    }
    std::string userMemory() const {
        return std::string(port.image.begin() + 0x40, port.image.begin() + 0x60);
    }
    // The frames the editor sent for a save of `text`: 32 writes, then the read back.
    static std::vector<std::string> saveFrames(const std::string& text) {
        std::vector<std::string> frames;
        for (std::size_t i = 0; i < kPageSize; ++i) {
            const auto byte = static_cast<std::uint8_t>(i < text.size() ? text[i] : 0);
            frames.push_back(frame_text({0x22, static_cast<std::uint8_t>(0x40 + i), byte}));
        }
        frames.push_back("33 00 40");
        return frames;
    }
};

}  // namespace kt43x::test
