/*
 * Builds recorder memory as plain bytes: the mission images start zeroed and take short blocks
 * copied to fixed addresses, and the KT431 image is the KT430 one with a block laid over it. A
 * page cut from an image, with its check value appended, is what a recorder would send back.
 */
#include "image_fixtures.h"

#include <cstring>

#include "link/crc16.h"

namespace kt43x::test {

// The factor 7 separates neighbours, and a / 256 shifts the pattern where it would otherwise
// repeat: address 0 holds 3, 32 holds 227, 256 holds 4 instead of 3 again.
DeviceMemoryImage patterned_image() {
    DeviceMemoryImage image{};
    for (std::size_t a = 0; a < image.size(); ++a) image[a] = static_cast<std::uint8_t>(a * 7 + a / 256 + 3);
    return image;
}

DeviceMemoryImage kt430_mission_image() {
    DeviceMemoryImage image{};
    // Times are BCD. A temperature byte is twice the degrees plus 80, so 100 is 10.0 C, and counts
    // are low byte first: 0x2C, 0x01 is 300.
    const std::uint8_t regs[32] = {
        0x09,        0x05, 0x14, 0x00,        0x15, 0x03, 0x26,  // clock 2026-03-15 14:05:09, Sunday
        0x30,        0x45, 0x92, 0x83,                           // alarm
        100,         140,  10,   0x08 | 0x10,                    // thresholds 10.0 C / 30.0 C, rate, control
        0,           0,    126,                                  // unused, temperature 23.0 C
        0x2C,        0x01,                                       // delay 300
        0x20 | 0x02,                                             // mission in progress, high alarm
        0x30,        0x09, 0x14, 0x03,        0x26,              // mission start 2026-03-14 09:30
        123,         0,    0,                                    // mission samples
        0xD7,        0x11, 0x00,                                 // device samples 4567
    };
    std::memcpy(image.data(), regs, sizeof regs);
    const std::uint8_t serial[8] = {0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    std::memcpy(image.data() + reg::kSerialNumber, serial, sizeof serial);
    const char user[] = "Cold chain A7";
    std::memcpy(image.data() + page::kUserMemory * kPageSize, user, sizeof user - 1);
    return image;
}

DeviceMemoryImage kt431_mission_image() {
    DeviceMemoryImage image = kt430_mission_image();
    const std::uint8_t analog[11] = {125, 250, 0, 50, 200, 60, 210, 0, 0, 0x40 | 0x20 | 0x10, 0x20};
    std::memcpy(image.data() + reg::kAnalogReading1, analog, sizeof analog);
    return image;
}

std::vector<std::uint8_t> page_answer(const DeviceMemoryImage& image, int page) {
    std::vector<std::uint8_t> answer(image.begin() + page * kPageSize,
                                     image.begin() + (page + 1) * kPageSize);
    // Taken before anything is appended, so it covers the page's bytes alone.
    const std::uint16_t check = crc16_check_value(answer);
    answer.push_back(static_cast<std::uint8_t>(check & 0xFF));
    answer.push_back(static_cast<std::uint8_t>(check >> 8));
    return answer;
}

}  // namespace kt43x::test
