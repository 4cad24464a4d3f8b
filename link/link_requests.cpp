#include "link_requests.h"

namespace kt43x {

namespace {

struct Arguments {
    std::uint8_t first = 0, second = 0;
    std::int32_t minutes = 0;
    CalendarRecord time{};
    // The flag is shared too: the command sets it after its owner may be gone.
    std::shared_ptr<std::int32_t> flag{};
};

bool queue_single(Link& link, std::int32_t code, Arguments arguments,
                  const Completion* completion = nullptr) {
    if (completion) arguments.flag = completion->share();
    auto storage = std::make_shared<Arguments>(std::move(arguments));
    void* first = &storage->first;
    if (code == CMD_SAMPLE_DELAY) first = &storage->minutes;
    if (code == CMD_WRITE_RTC) first = &storage->time;
    // Taken before the storage moves into the entry.
    void* second = &storage->second;
    std::int32_t* flag = storage->flag.get();
    return link.Cmd_Insert(code, first, second, nullptr, nullptr, flag, std::move(storage));
}

}  // namespace

PageRead::PageRead(int first, int last) : storage_(std::make_shared<Storage>()) {
    storage_->first = static_cast<std::uint8_t>(first);
    storage_->last = static_cast<std::uint8_t>(last);
    storage_->bytes.resize(static_cast<std::size_t>(last - first + 1) * kPageSize);
}

bool PageRead::queue(Link& link) {
    Storage& s = *storage_;
    s.arrived = -1;
    return link.Cmd_Insert(CMD_READ_PAGE, s.bytes.data(), &s.first, &s.last, &s.arrived, s.completion.flag(),
                           storage_);
}

bool queue_begin_mission(Link& link, std::uint8_t sample_rate) {
    return queue_single(link, CMD_BEGIN_MISSION_SOFTWARE, {.first = sample_rate});
}

bool queue_end_mission(Link& link, const Completion* completion) {
    return queue_single(link, CMD_END_MISSION, {}, completion);
}

bool queue_clear_memory(Link& link, std::uint8_t control) {
    return queue_single(link, CMD_CLEAR_MEMORY, {.first = control});
}

bool queue_clear_start_enable(Link& link, std::uint8_t control) {
    return queue_single(link, CMD_CLEAR_STENABLE, {.first = control});
}

bool queue_sample_delay(Link& link, std::int32_t minutes) {
    return queue_single(link, CMD_SAMPLE_DELAY, {.minutes = minutes});
}

bool queue_control_register(Link& link, std::uint8_t value) {
    return queue_single(link, CMD_CONTROL_REGISTER, {.first = value});
}

bool queue_status_register(Link& link, std::uint8_t value) {
    return queue_single(link, CMD_STATUS_REGISTER, {.first = value});
}

bool queue_write_rtc(Link& link, const CalendarRecord& time) {
    return queue_single(link, CMD_WRITE_RTC, {.time = time});
}

bool queue_write_register(Link& link, std::uint8_t address, std::uint8_t value) {
    return queue_single(link, CMD_WRITE_REGISTER, {.first = address, .second = value});
}

bool queue_read_temperature(Link& link) { return queue_single(link, CMD_READ_TEMPERATURE, {}); }

bool queue_write_user_memory(Link& link, std::span<const std::uint8_t, kPageSize> bytes) {
    bool all = true;
    for (std::size_t i = 0; i < kPageSize; ++i)
        all &= queue_write_register(link, static_cast<std::uint8_t>(page::kUserMemory * kPageSize + i),
                                    bytes[i]);
    return all;
}

}  // namespace kt43x
