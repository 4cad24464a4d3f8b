// The archive of a window, on a worker thread that owns it: opened there from
// the URL (a Qt SQL connection belongs to its thread, and a server that does
// not answer must not hold up the window), then running each request in the
// order asked. Answers come back on the thread that made the session, which
// runs the Qt event loop; only the finished values cross.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "archive_layer.h"
#include "mission_archive.h"
#include "worker_thread.h"

namespace kt43x::archive {

// A request's value, or nothing and why: the request failed, or the archive could not be opened.
template <class T>
struct Answer {
    std::optional<T> value;
    std::string why;  // one line
};

class ArchiveSession {
public:
    // opened hears once where the archive is, or why it cannot be opened;
    // every request after a failed open answers with that reason.
    template <class Opened>
    ArchiveSession(std::string url, Opened opened) : state_(std::make_unique<State>()) {
        state_->thread.post([state = state_.get(), url = std::move(url), opened]() -> WorkerThread::Delivery {
            Answer<ArchiveLocation> answer;
            state->archive = open_archive(url, &state->unopened);
            if (state->archive)
                answer.value = state->archive->location();
            else
                answer.why = state->unopened;
            return [opened, answer] { opened(answer); };
        });
    }
    // Finishes the request in hand, then stops; requests not begun are
    // dropped, and nothing more is answered.
    ~ArchiveSession() = default;
    ArchiveSession(const ArchiveSession&) = delete;
    ArchiveSession& operator=(const ArchiveSession&) = delete;

    // work(MissionArchive&, std::string* why) gives a std::optional<T> on the
    // worker; heard(const Answer<T>&) hears it.
    template <class Work, class Heard>
    void ask(Work work, Heard heard) {
        using Value = typename std::invoke_result_t<Work&, MissionArchive&, std::string*>::value_type;
        state_->thread.post([state = state_.get(), work, heard]() mutable -> WorkerThread::Delivery {
            Answer<Value> answer;
            if (state->archive)
                answer.value = work(*state->archive, &answer.why);
            else
                answer.why = state->unopened;
            return [heard, answer = std::move(answer)] { heard(answer); };
        });
    }

private:
    struct State {
        // The worker thread's alone.
        std::unique_ptr<MissionArchive> archive;
        std::string unopened;
        // Last: it stops first, closing the archive on its own thread.
        WorkerThread thread{[this] { archive.reset(); }};
    };
    std::unique_ptr<State> state_;
};

}  // namespace kt43x::archive
