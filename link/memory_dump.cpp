#include "memory_dump.h"

#include <algorithm>

namespace kt43x {

namespace {
// Argument of the clean-up command, which may run after the dump is gone:
// it must live as long as the process.
std::uint8_t control_snapshot = 0;
}  // namespace

void MemoryDump::begin() {
    link_.Cmd_Insert(CMD_END_MISSION, nullptr, nullptr, nullptr, nullptr, &end_mission_flag_);
    start_request_ = true;
}

bool MemoryDump::tick() {
    link_.debug().print(1, "CMemoryToFile tick");
    if (link_.device_not_found) return false;
    link_.Cmd_Process();
    if (start_request_ && dump_flag_ == kCompletionIdle) {
        progress_ = -1;
        link_.Cmd_Insert(CMD_READ_PAGE, image_.data(), &first_page_, &last_page_, &progress_, &dump_flag_);
    }
    if (dump_flag_ != kCompletionDone) return false;
    dump_flag_ = kCompletionIdle;
    start_request_ = false;
    // Each dump writes back its own control register, never an older one.
    control_snapshot = image_[reg::kControl];
    if (!(image_[reg::kStatus] & status::kMemoryCleared))
        link_.Cmd_Insert(CMD_CLEAR_STENABLE, &control_snapshot, nullptr, nullptr, nullptr, nullptr);
    return true;
}

bool run_memory_dump(MemoryDump& dump, Link& link, std::uint32_t tick_ms, const std::function<bool()>& stop,
                     const std::function<void(int)>& progress) {
    std::uint32_t next_tick = link.clock().tick_count();
    int shown = -1;
    while (!stop()) {
        if (dump.tick()) return true;
        if (dump.progress_bar() != shown) progress(shown = dump.progress_bar());
        next_tick += tick_ms;
        const std::uint32_t now = link.clock().tick_count();
        if (static_cast<std::int32_t>(next_tick - now) > 0) link.clock().pause(next_tick - now);
    }
    return false;
}

int MemoryDump::progress_bar() const { return progress_ < 0 ? 0 : std::min(progress_ + 1, kProgressMaximum); }

}  // namespace kt43x
