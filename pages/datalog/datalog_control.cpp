#include "datalog_control.h"

#include <utility>

#include "mission/alarm_log_document.h"

namespace kt43x {

DatalogControl::DatalogControl(CommandQueue& queue, bool kt431)
    : queue_(queue), document_(kt431 ? RecorderModel::KT431 : RecorderModel::KT430) {}

void DatalogControl::request_save(std::string path) {
    save_path_ = std::move(path);
    save_ = refresh_ = true;
}

void DatalogControl::request_epcis_save(std::string path) {
    epcis_path_ = std::move(path);
    refresh_ = true;
}

bool DatalogControl::refresh_cycle() {
    step_completion();
    if (refresh_ && phase_ == Phase::Idle && document_.queue_mission_pages(queue_)) {
        refresh_ = false;
        phase_ = Phase::Mission;
    }
    // A ring that refused the datalog read is asked again on the next tick, as is the alarm log.
    if (phase_ == Phase::Mission && document_.mission_pages_in() && document_.queue_log_pages(queue_))
        phase_ = Phase::Log;
    if (phase_ == Phase::Log && document_.log_pages_in() && epcis_path_ && alarms_.queue(queue_))
        phase_ = Phase::Alarms;
    if (phase_ == Phase::Log && !epcis_path_ && document_.log_pages_in()) {
        decode();
        return true;
    }
    if (phase_ != Phase::Alarms || !alarms_.done()) return false;
    decode();
    return true;
}

void DatalogControl::decode() {
    const bool alarms = phase_ == Phase::Alarms;
    phase_ = Phase::Idle;
    const bool decoded = document_.decode();
    if (alarms) {
        DeviceMemoryImage memory{};
        place_pages(memory, alarms_);
        alarms_.set_idle();
        // A KT431 without channels keeps the mission before: it has nothing to save.
        epcis_due_ = EpcisSave{*std::exchange(epcis_path_, std::nullopt),
                               decoded ? with_alarm_log(document_.mission(), memory) : Mission{}};
    }
    save_due_ = save_;
    save_ = false;
    // Image sources are not archived; a newer read replaces a completion still waiting.
    if (!complete_images_ || !queue_.line_behind() || !decoded || document_.mission().summary.samples == 0)
        return;
    completion_.emplace(document_.pages_read());
    completion_->queue(queue_);
}

// A ring that refused the completion read is asked again on the next tick.
void DatalogControl::step_completion() {
    if (!completion_) return;
    if (!completion_->queued() && !completion_->queue(queue_)) return;
    if (!completion_->done()) return;
    whole_ = completion_->image();
    completion_.reset();
}

std::optional<DeviceMemoryImage> DatalogControl::take_whole_image() {
    return std::exchange(whole_, std::nullopt);
}

int DatalogControl::progress() const {
    if (phase_ == Phase::Alarms) return document_.log_pages();
    return phase_ == Phase::Log ? document_.log_progress() : 0;
}

std::optional<DatalogControl::EpcisSave> DatalogControl::take_epcis_save() {
    return std::exchange(epcis_due_, std::nullopt);
}

std::optional<std::string> DatalogControl::take_save() {
    if (!save_due_) return std::nullopt;
    save_due_ = false;
    return save_path_;
}

}  // namespace kt43x
