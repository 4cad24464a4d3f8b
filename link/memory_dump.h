// The memory dump sequence: stop any mission, read all 192 pages, and leave
// the recorder without its start enable unless its memory was cleared. The
// dump dialog and the command-line tool drive it from a 10 ms tick.
#pragma once

#include <functional>

#include "command_queue.h"
#include "link_requests.h"

namespace kt43x {

class MemoryDump {
public:
    static constexpr int kProgressMaximum = 190;

    // Holds the queue from now until release_hold() or its end: the dump
    // drives the engine alone.
    explicit MemoryDump(CommandQueue& queue) : queue_(queue), hold_(queue.hold()) {}
    void release_hold() { hold_.release(); }

    // Queues the end of mission; the read starts at the next tick.
    void begin();
    // One tick: one engine step, then the sequence's own step. True once the
    // whole memory is in image() and the clean-up command is queued.
    bool tick();

    // The progress bar's value: 0 until the first page arrives, then the
    // number of pages received, held at kProgressMaximum.
    int progress_bar() const;
    // Pages received so far, 0 to kPageCount.
    int pages_read() const { return read_.last_arrived() + 1; }
    const DeviceMemoryImage& image() const { return image_; }

private:
    CommandQueue& queue_;
    CommandQueue::Hold hold_;
    DeviceMemoryImage image_{};
    PageRead read_{0, kPageCount - 1};
    bool start_request_ = false;
};

// Drives a begun dump on a fixed tick of the link's clock, as the dump
// dialog's timer does, until it completes (true) or the user chose to leave
// the program. pages_read() hears each new count of pages read.
bool run_memory_dump(MemoryDump& dump, CommandQueue& queue, std::uint32_t tick_ms,
                     const std::function<void(int)>& pages_read);

}  // namespace kt43x
