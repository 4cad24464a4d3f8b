// Pauses are deadlines the step checks, so a step never blocks its thread.
#include "command_queue.h"

#include "protocol_senders.h"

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

// Adding the ring size keeps the unsigned difference from going below zero: with the write index
// at 2 and the read index on the last slot, the result is 3.
std::size_t CommandQueue::pending_commands() const { return (write_index_ + kRingSize - read_index_) % kRingSize; }

// A hold is one count in the queue's holds_. Moving hands that count over without changing it, so
// the count this object already had must be released first or it would never go down.
CommandQueue::Hold& CommandQueue::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        queue_ = std::exchange(other.queue_, nullptr);
    }
    return *this;
}

void CommandQueue::Hold::release() {
    if (queue_) --queue_->holds_;
    // With the pointer cleared, a second release does nothing.
    queue_ = nullptr;
}

bool CommandQueue::Cmd_Insert(std::int32_t code, void* arg1, void* arg2, void* arg3, std::int32_t* arg4,
                              std::int32_t* completion, std::shared_ptr<void> storage) {
    const char* name = command_name(code);
    const std::size_t next = (write_index_ + 1) % kRingSize;
    // Equal indexes mean an empty ring, so one slot stays free and the ring takes at most
    // kRingSize - 1 commands.
    if (next == read_index_) {
        // Overwriting the oldest entry would run the wrong command; the caller's
        // flag stays idle so it simply asks again on a later tick.
        debug().print(3, "Cmd_Insert refused %s: queue full", name);
        return false;
    }
    debug().print(3, "Cmd_Insert %s", name);
    CommandEntry& entry = commands_[write_index_];
    // The slot was used by an earlier command, whose frames, page pointers and deadline must not
    // carry over.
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

// Gives way while anyone holds the queue. The holder ticks through the other overload, which takes
// the hold as proof and does not look inside it, so an empty one will do here.
bool CommandQueue::engine_tick() { return !held() && engine_tick(Hold()); }

bool CommandQueue::engine_tick(const Hold&) {
    // The question handler may itself cause ticks. They must end here, because the entry being
    // asked about is still in the middle of its step.
    if (closing_ || asking_) return false;
    Cmd_Process();
    return true;
}

void CommandQueue::Cmd_Process() {
    if (!line_behind()) {
        // An image answers at once and has no line to pace, so the queue runs
        // dry now; bounded by a full ring of whole-memory reads in case an
        // answer never checks out.
        constexpr int kMostSteps = static_cast<int>(kRingSize) * (2 * kPageCount + 2);
        for (int i = 0; i < kMostSteps && !closing_ && pending_commands() > 0; ++i) engine_step();
        return;
    }
    if (transport_.settling()) return;
    // A write whose last pause has just ended hands the step to the next command.
    if (engine_step()) engine_step();
}

// Tells how long stepping would achieve nothing. Zero does not promise work: it also stands for an
// empty queue and for a page read, whose answer may arrive at any moment and has to be polled for.
std::uint32_t CommandQueue::engine_wait_ms() {
    if (!line_behind()) return 0;
    if (const std::uint32_t settle = transport_.settle_wait_ms()) return settle;
    if (pending_commands() == 0) return 0;
    const CommandEntry& head = commands_[read_index_];
    if (head.code == CMD_READ_PAGE || head.state != STATE_PROCESSING) return 0;
    return transport_.ms_until(head.deadline);
}

// Steps and sleeps in turn until the ring is empty. False means the program is closing, and
// commands may then still be in the ring.
bool CommandQueue::run_queue_blocking() {
    while (!closing_ && pending_commands() > 0) {
        Cmd_Process();
        if (const std::uint32_t wait = engine_wait_ms())
            clock().pause(wait);
        else if (pending_commands() > 0 && commands_[read_index_].code == CMD_READ_PAGE &&
                 commands_[read_index_].state == STATE_PROCESSING)
            clock().pause(1);  // an answer on its way: do not spin
    }
    return !closing_;
}

// Works only on the oldest entry, which keeps its place until it is done, so commands run strictly
// in the order they were inserted. True means that a write command was closed and nothing was
// sent.
bool CommandQueue::engine_step() {
    if (read_index_ == write_index_) return false;
    CommandEntry& entry = commands_[read_index_];
    debug().print(3, "Cmd_Process %s %s", command_name(entry.code), state_name(entry.state));
    bool closed_only = false;
    if (entry.code == CMD_READ_PAGE)
        process_read_page(entry);
    else
        closed_only = process_write_command(entry);

    // Only page reads count retries, so a write command never leads to the question.
    if (entry.retries >= kRetriesBeforeQuestion) ask_device_not_found(entry);
    if (entry.state == STATE_DONE) {
        // Releases the request's storage now, not when the ring comes round to this slot again.
        // The step has already written its results, which may lie in that storage.
        entry.storage.reset();
        read_index_ = (read_index_ + 1) % kRingSize;
    }
    return closed_only;
}

// Sends at most one frame a step. A single frame with a 10 ms pause leaves in the first step,
// which returns false; once the pause is over, the next step finds no frame left, closes the
// command and returns true. A last frame without a pause closes the command in its own step, which
// returns false.
bool CommandQueue::process_write_command(CommandEntry& entry) {
    if (entry.state == STATE_PREPROCESSING) {
        entry.frames = command_frames(entry);
        entry.next_frame = 0;
        transport_.com_flush();
        entry.state = STATE_PROCESSING;
    } else if (line_behind() && !transport_.passed(entry.deadline)) {
        return false;
    }
    const bool closed_only = entry.next_frame == entry.frames.count;
    if (!closed_only) {
        const WireFrame& frame = entry.frames.frames[entry.next_frame++];
        if (frame.size == 1)
            transport_.com_putchar(frame.bytes[0]);
        else
            transport_.com_putchar3(frame.bytes[0], frame.bytes[1], frame.bytes[2]);
        // An image has no line to pace.
        const bool paced = line_behind() && frame.pause_after_ms > 0;
        entry.deadline = paced ? clock().deadline_in(frame.pause_after_ms) : clock().tick_count();
        // A pause after the last frame still belongs to this command. Closing early would let the
        // next command leave before the recorder is ready.
        if (entry.next_frame < entry.frames.count || frame.pause_after_ms > 0) return false;
    }
    if (entry.code == CMD_END_MISSION && entry.completion) *entry.completion = kCompletionDone;
    entry.state = STATE_DONE;
    if (watch_.write_sent) watch_.write_sent(entry.code, entry.frames);
    return closed_only;
}

// Fetches the listed pages one exchange at a time. QUEUED sends a request, and PROCESSING is
// stepped until the answer is complete or fails. Then the entry returns to QUEUED, for the next
// page or for the same one again. Two good pages pass through PREPROCESSING, QUEUED, PROCESSING,
// QUEUED, PROCESSING and DONE.
void CommandQueue::process_read_page(CommandEntry& entry) {
    if (trace_handler_) {
        trace_handler_("CMD_READ_PAGE");
        trace_handler_(state_name(entry.state));
    }
    switch (entry.state) {
        case STATE_PREPROCESSING:
            entry.pages = static_cast<const std::uint8_t*>(entry.arg2);
            entry.page_count = *static_cast<const std::uint8_t*>(entry.arg3);
            entry.page_index = 0;
            // The first page is read before the count is looked at, so the list must hold at least
            // one.
            entry.current_page = entry.pages[0];
            entry.destination = static_cast<std::uint8_t*>(entry.arg1);
            entry.state = STATE_QUEUED;
            break;
        case STATE_QUEUED:
            // The flush comes before the request, so it cannot cost any of the new answer.
            transport_.com_flush();
            Read_Page_CMD(transport_, entry.current_page);
            entry.deadline = clock().tick_count() + kAnswerDeadlineMs;
            entry.state = STATE_PROCESSING;
            break;
        case STATE_PROCESSING: {
            // Page and destination stay as they are, so the next attempt asks for the same page
            // into the same place. engine_step looks at the count after this step.
            auto failed_attempt = [&](const char* why) {
                debug().print(3, "CMD_READ_PAGE page %d %s", entry.current_page, why);
                ++entry.retries;
                entry.state = STATE_QUEUED;
            };
            const auto waiting = static_cast<std::uint32_t>(transport_.com_in_queued());
            // More than an answer can never check out (a stray byte): waiting
            // for the deadline would only cost time, so ask again at once.
            if (waiting > kAnswerSize) {
                failed_attempt("too many bytes");
                break;
            }
            if (waiting == kAnswerSize) {
                if (Read_Page(transport_, entry.destination) != 1) {
                    failed_attempt("bad crc");
                    break;
                }
                if (entry.arg4) *entry.arg4 = entry.current_page;
                // The watcher gets a view into the caller's buffer, not a copy, and must be called
                // before the destination moves on.
                if (watch_.page_arrived)
                    watch_.page_arrived(entry.current_page,
                                        std::span<const std::uint8_t, kPageSize>(entry.destination, kPageSize));
                // The count is of attempts at one page: a good page starts it again.
                entry.retries = 0;
                // Pages are stored in list order, not by page number: pages 5 and 9 end up next to
                // each other, at offsets 0 and kPageSize.
                if (++entry.page_index < entry.page_count) {
                    entry.destination += kPageSize;
                    entry.current_page = entry.pages[entry.page_index];
                    entry.state = STATE_QUEUED;
                } else {
                    if (entry.completion) *entry.completion = kCompletionDone;
                    entry.state = STATE_DONE;
                }
                break;
            }
            // The answer may still come at its deadline itself.
            if (transport_.passed(entry.deadline + 1)) failed_attempt("no answer");
            break;
        }
    }
}

// With no handler set, the answer is to retry, so the read goes on until the recorder responds.
// Retrying clears the count, which allows another full round of attempts before the next question.
// Exiting leaves the entry unfinished at the head of the ring.
void CommandQueue::ask_device_not_found(CommandEntry& entry) {
    debug().print(3, "Device Not Found at page %d", entry.current_page);
    asking_ = true;
    const DeviceNotFoundAnswer answer =
        device_not_found_handler_ ? device_not_found_handler_() : DeviceNotFoundAnswer::Retry;
    if (answer == DeviceNotFoundAnswer::ExitProgram) {
        // Set before the handler runs, so the engine already counts as closing when the handler
        // acts.
        closing_ = true;
        if (close_request_handler_) close_request_handler_();
    }
    asking_ = false;
    entry.retries = 0;
}

}  // namespace kt43x
