/*
 * Parses fault settings from text and spoils answers by them. One table ties names to kinds for
 * both parsing and printing. apply() takes the settings in order, draws a new number for each and
 * stops at the first that strikes, so each outcome also depends on the draws made before it.
 */
#include "emulator/fault_injector.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace kt43x::emu {

namespace {

constexpr struct {
    const char* name;
    FaultKind kind;
} kKinds[] = {{"silence", FaultKind::Silence},
              {"crc", FaultKind::Crc},
              {"stray", FaultKind::Stray},
              {"short", FaultKind::Short},
              {"hangup", FaultKind::Hangup}};

}  // namespace

const char* fault_name(FaultKind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

FaultSetting parse_fault(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    FaultSetting fault;
    bool known = false;
    for (const auto& k : kKinds) {
        if (name == k.name) {
            fault.kind = k.kind;
            known = true;
        }
    }
    if (!known) throw std::invalid_argument("unknown fault '" + std::string(text) + "'");
    const std::string_view rate =
        colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    const auto [end, error] = std::from_chars(rate.data(), rate.data() + rate.size(), fault.rate);
    // The whole rate must be used up, so "0.5x" is refused, and the negated comparison catches
    // NaN, which from_chars accepts.
    if (rate.empty() || error != std::errc{} || end != rate.data() + rate.size() || !(fault.rate >= 0) ||
        fault.rate > 1)
        throw std::invalid_argument("fault '" + std::string(text) + "' needs a rate from 0 to 1");
    return fault;
}

double FaultInjector::draw() {
    // Raw generator output, so the sequence is the same on every library.
    return static_cast<double>(random_()) / (static_cast<double>(std::mt19937::max()) + 1.0);
}

std::optional<FaultKind> FaultInjector::apply(std::vector<std::uint8_t>& answer) {
    for (const FaultSetting& f : faults_) {
        // A draw is at least 0 and below 1, so rate 0 never strikes and rate 1 always does.
        if (draw() >= f.rate) continue;
        switch (f.kind) {
            case FaultKind::Silence: answer.clear(); break;
            case FaultKind::Crc:
                answer[answer.size() - 2] ^= 0xFF;
                answer[answer.size() - 1] ^= 0xFF;
                break;
            case FaultKind::Stray: answer.insert(answer.begin(), static_cast<std::uint8_t>(random_())); break;
            // The answer must hold at least two bytes, or the modulus would be zero. With 34 bytes
            // the remainder is 0-32, so 1-33 bytes stay.
            case FaultKind::Short: answer.resize(1 + random_() % (answer.size() - 1)); break;
            case FaultKind::Hangup: break;
        }
        return f.kind;
    }
    return std::nullopt;
}

}  // namespace kt43x::emu
