// Typed requests on the command queue. Each owns the storage its command
// reads when it runs, and the queue keeps a share of that storage until then,
// so no caller keeps fields alive for the queue and a caller that goes away
// leaves nothing dangling. The raw argument pointers live in this file alone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "command_queue.h"
#include "device_memory.h"

namespace kt43x {

// A completion flag (idle, pending, done) that outlives its owner while a
// queued command still refers to it.
class Completion {
public:
    std::int32_t value() const { return *flag_; }
    bool idle() const { return value() == kCompletionIdle; }
    bool done() const { return value() == kCompletionDone; }
    // The caller has used the result.
    void set_idle() { *flag_ = kCompletionIdle; }

    std::int32_t* flag() const { return flag_.get(); }
    const std::shared_ptr<std::int32_t>& share() const { return flag_; }

private:
    std::shared_ptr<std::int32_t> flag_ = std::make_shared<std::int32_t>(kCompletionIdle);
};

// Memory pages, first to last or as listed, read in order into a buffer of the request's own.
class PageRead {
public:
    PageRead(int first, int last);
    explicit PageRead(std::vector<int> pages);

    // Queues the read; false when the ring refused it, and the flag stays as it was.
    bool queue(CommandQueue& queue);
    bool idle() const { return storage_->completion.idle(); }
    bool done() const { return storage_->completion.done(); }
    void set_idle() { storage_->completion.set_idle(); }

    int first() const { return storage_->pages.front(); }
    std::span<const std::uint8_t> bytes() const { return storage_->bytes; }
    // The index-th page of the read (0 is the first page asked for).
    std::span<const std::uint8_t, kPageSize> page(int index = 0) const {
        return std::span<const std::uint8_t, kPageSize>(storage_->bytes.data() + index * kPageSize,
                                                        kPageSize);
    }
    // How many pages the read asks for, and the number of the index-th.
    int size() const { return storage_->count; }
    int number(int index) const { return storage_->pages[static_cast<std::size_t>(index)]; }
    // The page numbered number, which the read asks for.
    std::span<const std::uint8_t, kPageSize> numbered(int number) const;
    // The number of the last page that arrived, or -1 before the first of a read.
    int last_arrived() const { return storage_->arrived; }

private:
    struct Storage {
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> pages;
        std::uint8_t count = 0;
        std::int32_t arrived = -1;
        Completion completion;
    };
    std::shared_ptr<Storage> storage_;
};

// The single-step device commands. Their values are copied into storage the
// queue keeps; each returns false when the ring refused the command.
bool queue_begin_mission(CommandQueue& queue, std::uint8_t sample_rate);
bool queue_end_mission(CommandQueue& queue, const Completion* completion = nullptr);
bool queue_clear_memory(CommandQueue& queue, std::uint8_t control);
bool queue_clear_start_enable(CommandQueue& queue, std::uint8_t control);
bool queue_sample_delay(CommandQueue& queue, std::int32_t minutes);
bool queue_control_register(CommandQueue& queue, std::uint8_t value);
bool queue_status_register(CommandQueue& queue, std::uint8_t value);
bool queue_write_rtc(CommandQueue& queue, const CalendarRecord& time);
bool queue_write_register(CommandQueue& queue, std::uint8_t address, std::uint8_t value);
bool queue_read_temperature(CommandQueue& queue);

// The 32 bytes of user memory as 32 register writes, byte 0 first, to
// addresses 0x40 to 0x5F; false when the ring refused any of them.
bool queue_write_user_memory(CommandQueue& queue, std::span<const std::uint8_t, kPageSize> bytes);

}  // namespace kt43x
