// Spoils page read answers on purpose, at given rates and from a seeded
// generator, so that a test run can be repeated exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace kt43x::emu {

enum class FaultKind {
    Silence,  // no answer at all
    Crc,      // both check bytes inverted
    Stray,    // one extra byte ahead of the answer
    Short,    // only the first 1-33 bytes
    Hangup,   // the line goes away; the caller closes it
};

struct FaultSetting {
    FaultKind kind = FaultKind::Silence;
    double rate = 0;  // probability per answer, 0..1
};

// "KIND:RATE" with KIND one of silence, crc, stray, short, hangup.
// Throws std::invalid_argument with a one-line reason.
FaultSetting parse_fault(std::string_view text);
const char* fault_name(FaultKind kind);

class FaultInjector {
public:
    FaultInjector(std::vector<FaultSetting> faults, std::uint32_t seed)
        : faults_(std::move(faults)), random_(seed) {}

    // Each fault is tried in the order given; the first that strikes changes
    // `answer` (a hang-up leaves it as it is) and is returned.
    std::optional<FaultKind> apply(std::vector<std::uint8_t>& answer);

private:
    double draw();

    std::vector<FaultSetting> faults_;
    std::mt19937 random_;
};

}  // namespace kt43x::emu
