/*
 * Notices newly attached serial devices and reads the memory of a recorder on one of them.
 * AttachedDevices compares each look with the one before, and read_attached_recorder opens a link,
 * queues one read of all pages and runs the queue until it ends. The two share no state.
 */
#include "attached_devices.h"

#include <algorithm>

#include "link/link.h"
#include "link/link_requests.h"
#include "link/page_reader.h"

namespace kt43x {

std::vector<SerialDeviceName> attachable_devices(const SerialPortRoots& roots) {
    return serial_device_names(roots, {"ttyUSB", "ttyACM"});
}

std::vector<SerialDeviceName> AttachedDevices::arrived(const std::vector<SerialDeviceName>& present) {
    std::set<std::string> now;
    std::vector<SerialDeviceName> came;
    for (const auto& name : present) {
        // A second name for the same device is skipped, so the name listed first is the one
        // reported.
        if (!now.insert(name.device).second) continue;
        if (known_ && !known_->count(name.device)) came.push_back(name);
    }
    // Replaced, not added to, so a device that is gone is forgotten. Looks at A, then A and B,
    // then A, then A and B report nothing, B, nothing and B.
    known_ = std::move(now);
    return came;
}

AttachedRead read_attached_recorder(const std::string& path, std::uint32_t settle_ms,
                                    const std::atomic<bool>& stop, DebugChannel& debug) {
    constexpr std::uint32_t kTickMs = 10;  // the window's pace on a line
    AttachedRead result;
    Link link(SystemClock::instance(), debug);
    // Nobody to ask: a device that does not answer is no recorder, or has gone.
    link.queue.set_device_not_found_handler([] { return DeviceNotFoundAnswer::ExitProgram; });
    link.transport.set_port_settle_ms(settle_ms);
    // Unplugged mid-read: this read ends, the program goes on.
    link.transport.keep_process_on_serial_failure();
    link.transport.set_serial_failure_hook(
        [&debug, path](const std::string& what) { debug.print(2, "Attached: %s: %s", path.c_str(), what.c_str()); });
    if (open_data_source(link.transport, DataSource::serial_port(path), &result.why) != 1) {
        result.outcome = AttachedRead::Outcome::NotOpened;
        return result;
    }
    PageRead read(0, kPageCount - 1);
    read.queue(link.queue);
    // Three things end the wait: all pages read, stop raised, or the port closed by a failure.
    // That is why done() is asked again below.
    const bool whole = run_until(
        link.queue, [&] { return read.done() || stop.load() || !link.transport.port_open(); }, kTickMs);
    // Pages count from 0, so a last page of 4 means 5 arrived.
    result.pages = read.last_arrived() + 1;
    if (whole && read.done()) {
        result.outcome = AttachedRead::Outcome::Read;
        std::copy(read.bytes().begin(), read.bytes().end(), result.image.begin());
    } else {
        // A stop before the first page is BrokeOff, not Silent, since the device may not have had
        // time to answer.
        result.outcome = result.pages > 0 || stop.load() ? AttachedRead::Outcome::BrokeOff
                                                         : AttachedRead::Outcome::Silent;
    }
    link.transport.close_port();
    return result;
}

}  // namespace kt43x
