// Splits the byte stream from the host into recorder frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kt43x::emu {

inline constexpr std::uint8_t kFrameWriteRegister = 0x22;
inline constexpr std::uint8_t kFrameReadPage = 0x33;
inline constexpr std::uint8_t kFrameClearMemory = 0xA5;
inline constexpr std::uint8_t kFrameConvert = 0x55;

enum class FrameKind { WriteRegister, ReadPage, ClearMemory, Convert };

struct Frame {
    FrameKind kind = FrameKind::Convert;
    std::uint16_t address = 0;  // register address, or the first address of a page read
    std::uint8_t value = 0;     // register writes only
    bool operator==(const Frame&) const = default;
};

class FrameParser {
public:
    // A frame whose bytes are further apart than this was abandoned by its
    // sender; dropping it keeps the next frame from being read as its tail.
    static constexpr std::int64_t kFrameGapMs = 100;

    // Takes one received byte; returns the frame it completes, if any.
    // Bytes that cannot start a frame are counted and dropped.
    std::optional<Frame> feed(std::uint8_t byte, std::int64_t now_ms);
    void reset() { length_ = 0; }

    std::size_t dropped_bytes() const { return dropped_; }

private:
    std::array<std::uint8_t, 3> bytes_{};
    std::size_t length_ = 0;
    std::int64_t last_byte_ms_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace kt43x::emu
