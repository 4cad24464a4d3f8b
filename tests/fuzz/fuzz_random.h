// The random source of the fuzz tests. One base seed for the whole run, from
// KT43X_FUZZ_SEED or a fixed default, and a generator per case made from it,
// the target and the case number: a failure names all three, and running
// again with that seed repeats the case exactly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace kt43x::fuzz {

inline std::uint32_t base_seed() {
    const char* text = std::getenv("KT43X_FUZZ_SEED");
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0)) : 20240315u;
}

// SplitMix64: cheap to start for every case, and the same numbers on every
// platform and library.
class Random {
public:
    Random(std::uint32_t seed, std::uint32_t target, std::uint32_t index)
        : state_(std::uint64_t{seed} << 32 ^ std::uint64_t{target} << 24 ^ index) {
        next();
    }

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9u;
        z = (z ^ z >> 27) * 0x94D049BB133111EBu;
        return z ^ z >> 31;
    }
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    double real(double low, double high) {
        return low + (high - low) * static_cast<double>(next() >> 11) * 0x1p-53;
    }
    bool chance(double p) { return real(0, 1) < p; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }

    // A byte drawn to hit the decoders' edges often: valid BCD, control and
    // quoting characters, masks, 0 and 0xFF, as well as any byte at all.
    std::uint8_t memory_byte() {
        static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x0A, 0x0D, 0x1B, 0x22, 0x5C, 0x7F,
                                                  0x80, 0x99, 0x9A, 0xC3, 0xE2, 0xFE, 0xFF};
        switch (between(0, 3)) {
            case 0: return static_cast<std::uint8_t>(between(0, 9) << 4 | between(0, 9));
            case 1: return kEdges[between(0, sizeof kEdges - 1)];
            default: return byte();
        }
    }

private:
    std::uint64_t state_;
};

inline std::string case_name(std::uint32_t seed, std::uint32_t index) {
    return "KT43X_FUZZ_SEED=" + std::to_string(seed) + " case " + std::to_string(index);
}

}  // namespace kt43x::fuzz
