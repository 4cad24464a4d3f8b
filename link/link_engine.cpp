// The command ring and the engine that works it off one step per timer tick.
// Pauses are deadlines the step checks, so a step never blocks its thread.

#include "link.h"

namespace kt43x {

const char* command_name(std::int32_t code) {
    switch (code) {
        case CMD_BEGIN_MISSION_SOFTWARE: return "CMD_BEGIN_MISSION_SOFTWARE";
        case CMD_END_MISSION: return "CMD_END_MISSION";
        case CMD_CLEAR_MEMORY: return "CMD_CLEAR_MEMORY";
        case CMD_CLEAR_STENABLE: return "CMD_CLEAR_STENABLE";
        case CMD_SAMPLE_DELAY: return "CMD_SAMPLE_DELAY";
        case CMD_READ_PAGE: return "CMD_READ_PAGE";
        case CMD_CONTROL_REGISTER: return "CMD_CONTROL_REGISTER";
        case CMD_STATUS_REGISTER: return "CMD_STATUS_REGISTER";
        case CMD_WRITE_RTC: return "CMD_WRITE_RTC";
        case CMD_WRITE_REGISTER: return "CMD_WRITE_REGISTER";
        case CMD_READ_TEMPERATURE: return "CMD_READ_TEMPERATURE";
        default: return nullptr;
    }
}

const char* state_name(std::int32_t state) {
    switch (state) {
        case STATE_PREPROCESSING: return "STATE_PREPROCESSING";
        case STATE_QUEUED: return "STATE_QUEUED";
        case STATE_PROCESSING: return "STATE_PROCESSING";
        case STATE_DONE: return "STATE_DONE";
        default: return "STATE_UNKNOWN";
    }
}

std::size_t Link::pending_commands() const { return (write_index_ + kRingSize - read_index_) % kRingSize; }

bool Link::Cmd_Insert(std::int32_t code, void* arg1, void* arg2, void* arg3, std::int32_t* arg4,
                      std::int32_t* completion, std::shared_ptr<void> storage) {
    const char* name = command_name(code);
    if (!name) {
        debug_.print(3, "Cmd_Insert refused unknown command %d", code);
        return false;
    }
    const std::size_t next = (write_index_ + 1) % kRingSize;
    if (next == read_index_) {
        // Overwriting the oldest entry would run the wrong command; the caller's
        // flag stays idle so it simply asks again on a later tick.
        debug_.print(3, "Cmd_Insert refused %s: queue full", name);
        return false;
    }
    debug_.print(3, "Cmd_Insert %s", name);
    CommandEntry& entry = commands_[write_index_];
    entry = CommandEntry{};
    entry.code = code;
    entry.arg1 = arg1;
    entry.arg2 = arg2;
    entry.arg3 = arg3;
    entry.arg4 = arg4;
    entry.completion = completion;
    entry.state = STATE_PREPROCESSING;
    entry.retries = 0;
    entry.storage = std::move(storage);
    if (completion) *completion = kCompletionPending;
    write_index_ = next;
    return true;
}

bool Link::engine_tick(bool holds_queue) {
    if (closing || device_not_found || (queue_hold && !holds_queue)) return false;
    Cmd_Process();
    return true;
}

void Link::Cmd_Process() {
    if (!line_behind()) {
        // An image answers at once and has no line to pace, so the queue runs
        // dry now; bounded by a full ring of whole-memory reads in case an
        // answer never checks out.
        constexpr int kMostSteps = static_cast<int>(kRingSize) * (2 * kPageCount + 2);
        for (int i = 0; i < kMostSteps && !closing && pending_commands() > 0; ++i) engine_step();
        return;
    }
    if (settling()) return;
    // A write whose last pause has just ended hands the step to the next command.
    if (engine_step()) engine_step();
}

std::uint32_t Link::engine_wait_ms() {
    const auto left = [this](std::uint32_t deadline) {
        const auto ms = static_cast<std::int32_t>(deadline - clock_.tick_count());
        return ms > 0 ? static_cast<std::uint32_t>(ms) : 0u;
    };
    if (!line_behind()) return 0;
    if (settling()) return left(settled_at_);
    if (pending_commands() == 0) return 0;
    const CommandEntry& head = commands_[read_index_];
    if (head.code == CMD_READ_PAGE || head.state != STATE_PROCESSING) return 0;
    return left(head.deadline);
}

bool Link::run_queue_blocking() {
    while (!closing && pending_commands() > 0) {
        Cmd_Process();
        if (const std::uint32_t wait = engine_wait_ms())
            clock_.pause(wait);
        else if (pending_commands() > 0 && commands_[read_index_].code == CMD_READ_PAGE &&
                 commands_[read_index_].state == STATE_PROCESSING)
            clock_.pause(1);  // an answer on its way: do not spin
    }
    return !closing;
}

bool Link::engine_step() {
    if (read_index_ == write_index_) return false;
    CommandEntry& entry = commands_[read_index_];
    debug_.print(3, "Cmd_Process %s %s", command_name(entry.code), state_name(entry.state));
    bool closed_only = false;
    if (entry.code == CMD_READ_PAGE)
        process_read_page(entry);
    else
        closed_only = process_write_command(entry);

    if (entry.retries >= kRetriesBeforeQuestion) ask_device_not_found(entry);
    if (entry.state == STATE_DONE) {
        entry.storage.reset();
        read_index_ = (read_index_ + 1) % kRingSize;
    }
    return closed_only;
}

bool Link::process_write_command(CommandEntry& entry) {
    if (entry.state == STATE_PREPROCESSING) {
        entry.frames = command_frames(entry);
        entry.next_frame = 0;
        com_flush();
        entry.state = STATE_PROCESSING;
    } else if (line_behind() && !passed(entry.deadline)) {
        return false;
    }
    const bool closed_only = entry.next_frame == entry.frames.count;
    if (!closed_only) {
        const WireFrame& frame = entry.frames.frames[entry.next_frame++];
        if (frame.size == 1)
            com_putchar(frame.bytes[0]);
        else
            com_putchar3(frame.bytes[0], frame.bytes[1], frame.bytes[2]);
        // An image has no line to pace.
        const bool paced = line_behind() && frame.pause_after_ms > 0;
        entry.deadline = paced ? clock_.deadline_in(frame.pause_after_ms) : clock_.tick_count();
        if (entry.next_frame < entry.frames.count || frame.pause_after_ms > 0) return false;
    }
    if (entry.code == CMD_END_MISSION && entry.completion) *entry.completion = kCompletionDone;
    entry.state = STATE_DONE;
    return closed_only;
}

void Link::process_read_page(CommandEntry& entry) {
    if (trace_handler_) {
        trace_handler_("CMD_READ_PAGE");
        trace_handler_(state_name(entry.state));
    }
    switch (entry.state) {
        case STATE_PREPROCESSING:
            entry.current_page = *static_cast<const std::uint8_t*>(entry.arg2);
            entry.last_page = *static_cast<const std::uint8_t*>(entry.arg3);
            entry.destination = static_cast<std::uint8_t*>(entry.arg1);
            entry.state = STATE_QUEUED;
            break;
        case STATE_QUEUED:
            com_flush();
            Read_Page_CMD(entry.current_page);
            entry.deadline = clock_.tick_count() + kAnswerDeadlineMs;
            entry.state = STATE_PROCESSING;
            break;
        case STATE_PROCESSING: {
            auto failed_attempt = [&](const char* why) {
                debug_.print(3, "CMD_READ_PAGE page %d %s", entry.current_page, why);
                ++entry.retries;
                entry.state = STATE_QUEUED;
            };
            const auto waiting = static_cast<std::uint32_t>(com_in_queued());
            // More than an answer can never check out (a stray byte): waiting
            // for the deadline would only cost time, so ask again at once.
            if (waiting > kAnswerSize) {
                failed_attempt("too many bytes");
                break;
            }
            if (waiting == kAnswerSize) {
                if (Read_Page(entry.destination) != 1) {
                    failed_attempt("bad crc");
                    break;
                }
                if (entry.arg4) *entry.arg4 = entry.current_page;
                // The count is of attempts at one page: a good page starts it again.
                entry.retries = 0;
                if (entry.current_page < entry.last_page) {
                    entry.destination += kPageSize;
                    ++entry.current_page;
                    entry.state = STATE_QUEUED;
                } else {
                    if (entry.completion) *entry.completion = kCompletionDone;
                    entry.state = STATE_DONE;
                }
                break;
            }
            // Modular difference, so a tick count that wraps past 2^32 does not
            // make every deadline look passed.
            const std::uint32_t now = clock_.tick_count();
            if (static_cast<std::int32_t>(now - entry.deadline) > 0) failed_attempt("no answer");
            break;
        }
    }
}

void Link::ask_device_not_found(CommandEntry& entry) {
    debug_.print(3, "Device Not Found at page %d", entry.current_page);
    device_not_found = true;
    const DeviceNotFoundAnswer answer =
        device_not_found_handler_ ? device_not_found_handler_() : DeviceNotFoundAnswer::Retry;
    if (answer == DeviceNotFoundAnswer::ExitProgram) {
        closing = true;
        if (close_request_handler_) close_request_handler_();
    }
    device_not_found = false;
    entry.retries = 0;
}

}  // namespace kt43x
