// The frames of each device command and the pauses the recorder needs after them.
#include "protocol_senders.h"

#include "crc16.h"

namespace kt43x {

// The bytes must fit frame.bytes, since the copy has no bound of its own; at() throws when the
// command already has its full number of frames.
void CommandFrames::add(std::initializer_list<std::uint8_t> bytes, std::uint16_t pause_after_ms) {
    WireFrame& frame = frames.at(count++);
    std::copy(bytes.begin(), bytes.end(), frame.bytes.begin());
    frame.size = static_cast<std::uint8_t>(bytes.size());
    frame.pause_after_ms = pause_after_ms;
}

// Arguments are dereferenced without a null check, so the pointers an entry's code uses must still
// be valid when its frames are built. A code without a case gives no frames.
CommandFrames command_frames(const CommandEntry& entry) {
    auto byte_arg = [](void* p) { return *static_cast<const std::uint8_t*>(p); };
    CommandFrames out;
    switch (entry.code) {
        case CMD_BEGIN_MISSION_SOFTWARE: out.add({0x22, reg::kSampleRate, byte_arg(entry.arg1)}); break;
        case CMD_END_MISSION: out.add({0x22, reg::kStatus, 0x00}); break;
        case CMD_CLEAR_MEMORY: {
            const std::uint8_t control = byte_arg(entry.arg1);
            // Start enable is taken out and clear enable put in, while the other control bits keep
            // the caller's values. This write has to precede the A5 that triggers the clearing.
            out.add(
                {0x22, reg::kControl,
                 static_cast<std::uint8_t>((control & ~control::kStartEnable) | control::kClearMemoryEnable)},
                40);
            // The recorder clears its memory after the A5.
            out.add({0xA5}, 100);
            break;
        }
        case CMD_CLEAR_STENABLE:
            out.add({0x22, reg::kControl,
                     static_cast<std::uint8_t>(byte_arg(entry.arg1) & ~control::kStartEnable)});
            break;
        // The 16-bit delay goes out as two register writes, low byte first: 300 minutes is 0x012C,
        // so 0x2C and then 0x01. Higher bits of the argument are discarded.
        case CMD_SAMPLE_DELAY: {
            const auto minutes =
                static_cast<std::uint16_t>(*static_cast<const std::int32_t*>(entry.arg1) & 0xFFFF);
            out.add({0x22, reg::kSampleDelayLow, static_cast<std::uint8_t>(minutes & 0xFF)}, 40);
            out.add({0x22, reg::kSampleDelayHigh, static_cast<std::uint8_t>(minutes >> 8)});
            break;
        }
        case CMD_CONTROL_REGISTER: out.add({0x22, reg::kControl, byte_arg(entry.arg1)}); break;
        case CMD_STATUS_REGISTER: out.add({0x22, reg::kStatus, byte_arg(entry.arg1)}); break;
        case CMD_WRITE_RTC: {
            const auto& t = *static_cast<const CalendarRecord*>(entry.arg1);
            const std::uint8_t fields[] = {bcd_encode(t.second),    bcd_encode(t.minute),
                                           bcd_encode(t.hour),      bcd_encode(t.day_of_week),
                                           bcd_encode(t.day),       bcd_encode(t.month),
                                           bcd_encode(t.year % 100)};
            // The register address is also the index into fields, so the array's order must match
            // the clock registers and kClockYear must not exceed 6. The recorder gets 50 ms after
            // each register but the last.
            for (std::uint8_t address = reg::kClockSeconds; address <= reg::kClockYear; ++address)
                out.add({0x22, address, fields[address]}, address != reg::kClockYear ? 50 : 0);
            break;
        }
        case CMD_WRITE_REGISTER: out.add({0x22, byte_arg(entry.arg1), byte_arg(entry.arg2)}, 10); break;
        case CMD_READ_TEMPERATURE: out.add({0x55}, 20); break;
    }
    return out;
}

void Read_Page_CMD(LinkTransport& transport, int page) {
    transport.debug().print(2, "Read_Page_CMD %d", page);
    // The address is sent high byte first: page 191 starts at 6112, or 0x17E0, giving 0x17 and
    // 0xE0.
    const int address = page * static_cast<int>(kPageSize);
    transport.com_putchar3(0x33, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF));
}

// Call it once kAnswerSize bytes are queued: com_getchar() doesn't wait, and an empty ring reads
// as 0xFF. The destination is overwritten even when the check fails, so its content counts only on
// a result of 1.
int Read_Page(LinkTransport& transport, std::uint8_t* destination) {
    std::uint16_t r = 0;
    for (std::size_t i = 0; i < kPageSize; ++i) {
        destination[i] = static_cast<std::uint8_t>(transport.com_getchar());
        r = crc16_update(r, destination[i]);
    }
    const int low = transport.com_getchar() & 0xFF;
    const int high = transport.com_getchar() & 0xFF;
    // The check value is the complement of the CRC, low byte first: for r = 0x1234 the answer must
    // end in CB ED.
    const bool good = high * 256 + low == 0xFFFF - r;
    transport.debug().print(2, "Read_Page %s", good ? "ok" : "bad crc");
    return good ? 1 : -1;
}

}  // namespace kt43x
