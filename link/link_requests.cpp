/*
 * Turns typed calls into raw ring entries whose pointers lead into shared storage. Single-step
 * commands go through queue_single, which puts their values in a fresh Arguments block; page reads
 * point into the Storage of their PageRead. Both end in QueueInsert, which passes a share of that
 * storage along with the pointers. Results come back through the completion flag and, for reads,
 * the page buffer.
 */
#include "link_requests.h"

#include <algorithm>
#include <cassert>

namespace kt43x {

// The one way in to the queue's ring.
struct QueueInsert {
    static bool insert(CommandQueue& queue, std::int32_t code, void* arg1, void* arg2, void* arg3,
                       std::int32_t* arg4, std::int32_t* completion, std::shared_ptr<void> storage) {
        return queue.Cmd_Insert(code, arg1, arg2, arg3, arg4, completion, std::move(storage));
    }
};

namespace {

struct Arguments {
    std::uint8_t first = 0, second = 0;
    std::int32_t minutes = 0;
    CalendarRecord time{};
    // The flag is shared too: the command sets it after its owner may be gone.
    std::shared_ptr<std::int32_t> flag{};
};

bool queue_single(CommandQueue& queue, std::int32_t code, Arguments arguments,
                  const Completion* completion = nullptr) {
    // Shares the caller's flag instead of copying its value, so the caller sees the command
    // finish.
    if (completion) arguments.flag = completion->share();
    auto storage = std::make_shared<Arguments>(std::move(arguments));
    void* first = &storage->first;
    // These two commands carry their value in a field of its own, so the first argument has to
    // point there instead of at the byte.
    if (code == CMD_SAMPLE_DELAY) first = &storage->minutes;
    if (code == CMD_WRITE_RTC) first = &storage->time;
    // Taken before the storage moves into the entry.
    void* second = &storage->second;
    // Null when the caller passed no completion.
    std::int32_t* flag = storage->flag.get();
    return QueueInsert::insert(queue, code, first, second, nullptr, nullptr, flag, std::move(storage));
}

}  // namespace

namespace {

// Both ends are included: 3 to 5 gives 3, 4, 5. A first page above the last gives an empty list,
// which the PageRead constructor asserts against.
std::vector<int> pages_from(int first, int last) {
    std::vector<int> pages;
    for (int page = first; page <= last; ++page) pages.push_back(page);
    return pages;
}

}  // namespace

PageRead::PageRead(int first, int last) : PageRead(pages_from(first, last)) {}

PageRead::PageRead(std::vector<int> pages) : storage_(std::make_shared<Storage>()) {
    assert(!pages.empty() && pages.size() <= kPageCount);
    for (int page : pages) storage_->pages.push_back(static_cast<std::uint8_t>(page));
    storage_->count = static_cast<std::uint8_t>(pages.size());
    // Sized once, before any pointer into it is queued: three pages take 96 bytes. Resizing it
    // later could move the buffer away from under a queued read.
    storage_->bytes.resize(pages.size() * kPageSize);
}

std::span<const std::uint8_t, kPageSize> PageRead::numbered(int number) const {
    const auto& pages = storage_->pages;
    // Turns a page number into its position in the list: for pages 5, 9, 12, number 9 is at index
    // 1, bytes 32 to 63. A page listed twice yields its first copy.
    const auto at = std::find(pages.begin(), pages.end(), static_cast<std::uint8_t>(number));
    assert(at != pages.end());
    return page(static_cast<int>(at - pages.begin()));
}

bool PageRead::queue(CommandQueue& queue) {
    Storage& s = *storage_;
    // Reset before the insert, so last_arrived() goes back to -1 even when the ring refuses the
    // read.
    s.arrived = -1;
    // storage_ is copied, not moved: this object keeps its share to read the result while the
    // queue holds another.
    return QueueInsert::insert(queue, CMD_READ_PAGE, s.bytes.data(), s.pages.data(), &s.count, &s.arrived,
                               s.completion.flag(), storage_);
}

bool queue_begin_mission(CommandQueue& queue, std::uint8_t sample_rate) {
    return queue_single(queue, CMD_BEGIN_MISSION_SOFTWARE, {.first = sample_rate});
}

bool queue_end_mission(CommandQueue& queue, const Completion* completion) {
    return queue_single(queue, CMD_END_MISSION, {}, completion);
}

bool queue_clear_memory(CommandQueue& queue, std::uint8_t control) {
    return queue_single(queue, CMD_CLEAR_MEMORY, {.first = control});
}

bool queue_clear_start_enable(CommandQueue& queue, std::uint8_t control) {
    return queue_single(queue, CMD_CLEAR_STENABLE, {.first = control});
}

bool queue_sample_delay(CommandQueue& queue, std::int32_t minutes) {
    return queue_single(queue, CMD_SAMPLE_DELAY, {.minutes = minutes});
}

bool queue_control_register(CommandQueue& queue, std::uint8_t value) {
    return queue_single(queue, CMD_CONTROL_REGISTER, {.first = value});
}

bool queue_status_register(CommandQueue& queue, std::uint8_t value) {
    return queue_single(queue, CMD_STATUS_REGISTER, {.first = value});
}

bool queue_write_rtc(CommandQueue& queue, const CalendarRecord& time) {
    return queue_single(queue, CMD_WRITE_RTC, {.time = time});
}

bool queue_write_register(CommandQueue& queue, std::uint8_t address, std::uint8_t value) {
    return queue_single(queue, CMD_WRITE_REGISTER, {.first = address, .second = value});
}

bool queue_read_temperature(CommandQueue& queue) { return queue_single(queue, CMD_READ_TEMPERATURE, {}); }

// Takes one ring entry per byte, and &= still queues the later bytes after a refusal. On false
// some bytes may therefore be queued and others not. The last address is 2 * 32 + 31 = 95, or
// 0x5F.
bool queue_write_user_memory(CommandQueue& queue, std::span<const std::uint8_t, kPageSize> bytes) {
    bool all = true;
    for (std::size_t i = 0; i < kPageSize; ++i)
        all &= queue_write_register(queue, static_cast<std::uint8_t>(page::kUserMemory * kPageSize + i),
                                    bytes[i]);
    return all;
}

}  // namespace kt43x
