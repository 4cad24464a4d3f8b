// The pages of a datalog read as the tests fill them, and their decode.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "mission/datalog_document.h"
#include "mission/datalog_series.h"

namespace kt43x::test {

struct DatalogMemory {
    MemoryPage registers{};
    MemoryPage channels{};  // KT431 only: memory page 1, channel enables in byte 9
    MemoryPage user{};
    MemoryPage serial{};
    std::array<std::uint8_t, datalog::kDatalogBytes> log{};
};

inline Mission decode(const DatalogMemory& m, RecorderModel model = RecorderModel::KT430) {
    DeviceMemoryImage image{};
    const auto place = [&](const auto& bytes, int page) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + page * kPageSize);
    };
    place(m.registers, page::kRegisters);
    place(m.channels, page::kAnalog);
    place(m.user, page::kUserMemory);
    place(m.serial, page::kSerial);
    place(m.log, page::kDatalogFirst);
    return datalog::decode_datalog(image, model);
}

inline constexpr datalog::DatalogOptions kInCelsius{TemperatureUnit::Celsius};
inline constexpr datalog::DatalogOptions kInFahrenheit{TemperatureUnit::Fahrenheit};

}  // namespace kt43x::test
