// One worker thread for the archive's background parts: it runs the jobs
// posted to it in order, and what a job hands back runs on the thread that
// made it (which runs the Qt event loop), queued to a QObject living there.
#pragma once

#include <functional>
#include <memory>

#include "archive_layer.h"

namespace kt43x::archive {

class WorkerThread {
public:
    using Delivery = std::function<void()>;  // runs on the making thread; empty for nothing
    using Job = std::function<Delivery()>;   // runs on the worker

    // stopped runs on the worker as it stops, for what belongs to that thread
    // (a Qt SQL connection is closed where it was opened).
    explicit WorkerThread(std::function<void()> stopped = {});
    // Finishes the job in hand and the jobs posted to be finished, in order,
    // then stops; other jobs not begun are dropped, and nothing more is
    // delivered.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    enum class AtStop { Dropped, Finished };
    void post(Job job, AtStop atStop = AtStop::Dropped);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kt43x::archive
