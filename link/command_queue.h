// The command ring and the engine that works it off one step per timer tick,
// with its guards: a hold for whoever drives the engine alone, the open
// device-not-found question and the user's choice to leave. Commands enter
// only as the typed requests of link_requests.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "command.h"
#include "device_memory.h"
#include "link_transport.h"

namespace kt43x {

enum class DeviceNotFoundAnswer { Retry, ExitProgram };

// What the engine tells, on its own thread, of the commands that write and
// the pages that arrive: the audit trail's view. It changes nothing sent.
struct QueueWatch {
    // A command that writes (every code but CMD_READ_PAGE), once its last frame has left.
    std::function<void(std::int32_t code, const CommandFrames& frames)> write_sent;
    // A page that arrived and checked out.
    std::function<void(int page, std::span<const std::uint8_t, kPageSize> bytes)> page_arrived;
};

class CommandQueue {
public:
    static constexpr std::uint32_t kAnswerDeadlineMs = 800;
    static constexpr int kRetriesBeforeQuestion = 3;
    static constexpr std::size_t kRingSize = 200;

    explicit CommandQueue(LinkTransport& transport) : transport_(transport) {}
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Holds the queue for its owner until released or gone: everyone else's
    // ticks leave the engine alone meanwhile.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(CommandQueue& queue) : queue_(&queue) { ++queue.holds_; }
        ~Hold() { release(); }
        Hold(Hold&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void release();
        bool holds() const { return queue_ != nullptr; }

    private:
        CommandQueue* queue_ = nullptr;
    };
    [[nodiscard]] Hold hold() { return Hold(*this); }
    bool held() const { return holds_ > 0; }
    // The device-not-found question is open: nothing drives the engine until it is answered.
    bool device_not_found() const { return asking_; }
    // The user chose to leave the program: nothing drives the engine again.
    bool closing() const { return closing_; }

    // One tick of a caller that drives the engine: false, with nothing done,
    // while the queue is held, the question is open or the user is leaving;
    // else one engine step. The holder's own tick passes its hold.
    bool engine_tick();
    bool engine_tick(const Hold& own);

    // One engine step. It never pauses: a command waits in its state until its
    // deadline has passed. Over a line one frame or state change per step; from
    // an image every queued command completes in the step.
    void Cmd_Process();
    std::size_t pending_commands() const;
    // Milliseconds until the engine has something to do: the settle or the head
    // command's pause; 0 when a step may act now (or the queue is empty).
    std::uint32_t engine_wait_ms();
    // Steps until the queue is empty, pausing the link's clock until each
    // deadline; for the tools and the benchmark, never the window. False once
    // the user chose to leave.
    bool run_queue_blocking();
    // Bytes of an answer have arrived for the next step to take.
    bool answer_waiting() { return transport_.com_in_queued() > 0; }

    // Asked with the question open after three failed attempts at a page.
    void set_device_not_found_handler(std::function<DeviceNotFoundAnswer()> handler) {
        device_not_found_handler_ = std::move(handler);
    }
    // Called when the user chose to leave the program.
    void set_close_request_handler(std::function<void()> handler) {
        close_request_handler_ = std::move(handler);
    }
    // Receives the page-read trace ("CMD_READ_PAGE" and the state names) for the program's own debug window.
    void set_trace_handler(std::function<void(const char*)> handler) { trace_handler_ = std::move(handler); }
    // One watch at a time; an empty one ends it.
    void set_watch(QueueWatch watch) { watch_ = std::move(watch); }

    // What the requests' owners may know of the transport.
    DataSource::Kind route() const { return transport_.route(); }
    bool line_behind() const { return transport_.line_behind(); }
    DebugChannel& debug() { return transport_.debug(); }
    LinkClock& clock() { return transport_.clock(); }

private:
    friend struct QueueInsert;  // the typed requests
    // Returns false, and leaves the completion flag alone, when the ring is
    // full; nothing is overwritten. storage is kept until the command has run:
    // the arguments point into it.
    bool Cmd_Insert(std::int32_t code, void* arg1, void* arg2, void* arg3, std::int32_t* arg4,
                    std::int32_t* completion, std::shared_ptr<void> storage);

    // One command's step; true when it only closed a write whose last pause had ended.
    bool engine_step();
    void process_read_page(CommandEntry& entry);
    bool process_write_command(CommandEntry& entry);
    void ask_device_not_found(CommandEntry& entry);

    LinkTransport& transport_;
    std::array<CommandEntry, kRingSize> commands_{};
    std::size_t write_index_ = 0;
    std::size_t read_index_ = 0;
    int holds_ = 0;
    bool asking_ = false;
    bool closing_ = false;

    std::function<DeviceNotFoundAnswer()> device_not_found_handler_;
    std::function<void()> close_request_handler_;
    std::function<void(const char*)> trace_handler_;
    QueueWatch watch_;
};

}  // namespace kt43x
