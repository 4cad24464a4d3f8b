#include "recorder_writes.h"

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/clock_alarm.h"

namespace kt43x::ctl {

int refuse_image_source(CommandQueue& queue, const std::string& command) {
    return queue.line_behind() ? 0 : fail(command + " writes to a recorder: choose one with --port");
}

int check_settable(CommandQueue& queue, const std::string& command) {
    if (const int refused = refuse_image_source(queue, command)) return refused;
    const auto registers = read_pages(queue, page::kRegisters, page::kRegisters, kTickMs);
    if (!registers) return 1;
    if ((*registers)[reg::kStatus] & status::kMissionInProgress) return fail(kMissionInProgressText);
    return 0;
}

// The read goes out behind the writes, so once it is answered the recorder
// has them all; without it the writer thread could still hold the last frame
// as the tool ends.
std::optional<std::vector<std::uint8_t>> send_queued(CommandQueue& queue, int last) {
    if (!queue.run_queue_blocking()) return std::nullopt;
    return read_pages(queue, page::kRegisters, last, kTickMs);
}

}  // namespace kt43x::ctl
