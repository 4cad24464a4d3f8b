// The frames of each device command and the pauses the recorder needs between them.
#include "link.h"

namespace kt43x {

void Link::send_begin_mission(std::uint8_t sample_rate) {
    com_flush();
    com_putchar3(0x22, reg::kSampleRate, sample_rate);
}

void Link::send_end_mission() {
    com_flush();
    com_putchar3(0x22, reg::kStatus, 0x00);
}

// Start enable is cleared and clear enable set in a single register write, with the other control
// bits passed through. The lone byte follows only after the pause, which blocks the caller.
void Link::send_clear_memory(std::uint8_t control) {
    com_flush();
    com_putchar3(0x22, reg::kControl, (control & ~control::kStartEnable) | control::kClearMemoryEnable);
    clock_.pause(40);
    com_putchar(0xA5);
}

void Link::send_clear_start_enable(std::uint8_t control) {
    com_flush();
    com_putchar3(0x22, reg::kControl, control & ~control::kStartEnable);
}

// The delay is split over two registers, low byte first: 300 minutes is 0x012C, so 0x2C goes out,
// then 0x01 after the pause.
void Link::send_sample_delay(std::uint16_t minutes) {
    com_flush();
    com_putchar3(0x22, reg::kSampleDelayLow, minutes & 0xFF);
    clock_.pause(40);
    com_putchar3(0x22, reg::kSampleDelayHigh, (minutes >> 8) & 0xFF);
}

void Link::send_control_register(std::uint8_t value) {
    com_flush();
    com_putchar3(0x22, reg::kControl, value);
}

void Link::send_status_register(std::uint8_t value) {
    com_flush();
    com_putchar3(0x22, reg::kStatus, value);
}

void Link::send_write_rtc(const CalendarRecord& t) {
    com_flush();
    // Listed in register order, because the loop uses the address itself as the index. The year
    // keeps two digits: 2024 is sent as BCD 0x24.
    const std::uint8_t fields[] = {bcd_encode(t.second),      bcd_encode(t.minute), bcd_encode(t.hour),
                                   bcd_encode(t.day_of_week), bcd_encode(t.day),    bcd_encode(t.month),
                                   bcd_encode(t.year % 100)};
    for (std::uint8_t address = reg::kClockSeconds; address <= reg::kClockYear; ++address) {
        com_putchar3(0x22, address, fields[address]);
        // Pauses fall between frames only: seven frames make six pauses, 300 ms in all.
        if (address != reg::kClockYear) clock_.pause(50);
    }
}

void Link::send_write_register(std::uint8_t address, std::uint8_t value) {
    com_flush();
    com_putchar3(0x22, address, value);
    // Spaces this write from whatever the caller sends next, so back-to-back calls need no pause
    // of their own.
    clock_.pause(10);
}

void Link::send_read_temperature() {
    com_flush();
    com_putchar(0x55);
    clock_.pause(20);
}

}  // namespace kt43x
