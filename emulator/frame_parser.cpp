/*
 * Collects host bytes into frames: two kinds are complete in a single byte, the other two wait for
 * three bytes, and a pause in between discards what was collected.
 */
#include "emulator/frame_parser.h"

namespace kt43x::emu {

std::optional<Frame> FrameParser::feed(std::uint8_t byte, std::int64_t now_ms) {
    if (length_ > 0 && now_ms - last_byte_ms_ > kFrameGapMs) {
        dropped_ += length_;
        length_ = 0;
    }
    last_byte_ms_ = now_ms;

    if (length_ == 0) {
        switch (byte) {
            case kFrameClearMemory: return Frame{FrameKind::ClearMemory};
            case kFrameConvert: return Frame{FrameKind::Convert};
            case kFrameWriteRegister:
            case kFrameReadPage: bytes_[length_++] = byte; return std::nullopt;
            default: ++dropped_; return std::nullopt;
        }
    }

    bytes_[length_++] = byte;
    if (length_ < bytes_.size()) return std::nullopt;
    length_ = 0;
    if (bytes_[0] == kFrameWriteRegister) return Frame{FrameKind::WriteRegister, bytes_[1], bytes_[2]};
    // The high address byte comes first: 33 10 20 reads from 0x1020.
    return Frame{FrameKind::ReadPage, static_cast<std::uint16_t>(bytes_[1] << 8 | bytes_[2])};
}

}  // namespace kt43x::emu
