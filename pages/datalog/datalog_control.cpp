#include "datalog_control.h"

#include <algorithm>

namespace kt43x {

namespace {

ThresholdLines LinesOf(const datalog::DecodedDatalog& d, const MemoryPage& channels,
                       datalog::Channel chosen) {
    if (!d.voltage) return {d.lowThreshold, d.highThreshold};
    // Low and high of channels 1 to 3 follow each other on the analog page.
    const int low = reg::kAnalogThresholds - page::kAnalog * kPageSize + 2 * (static_cast<int>(chosen) - 1);
    return {analog_volts(channels[low]), analog_volts(channels[low + 1])};
}

}  // namespace

namespace {

std::vector<int> MissionPages(bool kt431) {
    if (kt431) return {page::kRegisters, page::kAnalog, page::kUserMemory, page::kSerial};
    return {page::kRegisters, page::kUserMemory, page::kSerial};
}

}  // namespace

DatalogControl::DatalogControl(CommandQueue& queue, bool kt431)
    : queue_(queue), kt431_(kt431), mission_(MissionPages(kt431)) {}

void DatalogControl::request_save(std::string path) {
    save_path_ = std::move(path);
    save_ = refresh_ = true;
}

bool DatalogControl::queue_mission_read() {
    if (!mission_.queue(queue_)) return false;
    phase_ = Phase::Mission;
    return true;
}

bool DatalogControl::queue_log_read() {
    datalog_ = PageRead(page::kDatalogFirst, page::kDatalogFirst + logPages_ - 1);
    return datalog_.queue(queue_);
}

bool DatalogControl::refresh_cycle() {
    if (refresh_ && phase_ == Phase::Idle && queue_mission_read()) refresh_ = false;
    if (phase_ == Phase::Mission && mission_.done()) {
        logPages_ = datalog::HeldPages(mission_.numbered(page::kRegisters), kt431_ ? channel_enables() : 0, kt431_);
        if (logPages_ == 0) {
            decode();
            return true;
        }
        // A ring that refused the read is asked again on the next tick.
        if (queue_log_read()) phase_ = Phase::Log;
    }
    if (phase_ != Phase::Log || !datalog_.done()) return false;
    decode();
    return true;
}

void DatalogControl::decode() {
    phase_ = Phase::Idle;
    for (PageRead* read : {&mission_, &datalog_}) read->set_idle();
    const auto memory_now = memory();
    if (kt431_) {
        if (auto d = datalog::DecodeKT431(memory_now, unit, channel)) {
            decoded_ = std::move(*d);
            threshold_lines_ = LinesOf(decoded_, memory_now.channels, channel);
            has_decoded_ = true;
        }
    } else {
        decoded_ = datalog::DecodeKT430(memory_now, unit);
        threshold_lines_ = LinesOf(decoded_, memory_now.channels, channel);
        has_decoded_ = true;
    }
    save_due_ = save_;
    save_ = false;
}

int DatalogControl::progress() const {
    if (phase_ != Phase::Log || datalog_.last_arrived() < 0) return 0;
    return datalog_.last_arrived() - page::kDatalogFirst + 1;
}

std::uint8_t DatalogControl::channel_enables() const {
    return kt43x::channel_enables(mission_.numbered(page::kAnalog));
}

std::optional<std::string> DatalogControl::take_save() {
    if (!save_due_) return std::nullopt;
    save_due_ = false;
    return save_path_;
}

datalog::DatalogMemory DatalogControl::memory() const {
    datalog::DatalogMemory m;
    std::ranges::copy(mission_.numbered(page::kRegisters), m.registers.begin());
    if (kt431_) std::ranges::copy(mission_.numbered(page::kAnalog), m.channels.begin());
    std::ranges::copy(mission_.numbered(page::kUserMemory), m.user.begin());
    std::ranges::copy(mission_.numbered(page::kSerial), m.serial.begin());
    std::ranges::copy(datalog_.bytes().first(static_cast<std::size_t>(logPages_) * kPageSize), m.log.begin());
    return m;
}

}  // namespace kt43x
