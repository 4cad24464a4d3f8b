/*
 * Runs posted jobs one at a time, in order, from a queue guarded by one mutex. The worker takes
 * the front job, runs it and queues its delivery to the receiver's thread; the destructor raises
 * the stop flag and waits for the worker to end.
 */
#include "worker_thread.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kt43x::archive {

struct WorkerThread::State {
    // Made on the making thread: deliveries are queued to it, and any still
    // queued when it goes are dropped with it.
    QObject receiver;
    std::function<void()> stopped;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<Job, AtStop>> jobs;
    bool stopping = false;

    std::thread thread;  // last: it starts once the rest is there

    explicit State(std::function<void()> atStop) : stopped(std::move(atStop)), thread([this] { run(); }) {}

    void run() {
        for (;;) {
            Job job;
            bool stopped_meanwhile = false;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    std::erase_if(jobs, [](const auto& j) { return j.second == AtStop::Dropped; });
                // The wait ends with a job or a stop, so an empty queue here means stopping.
                if (jobs.empty()) break;
                job = std::move(jobs.front().first);
                jobs.pop_front();
                // Noted under the lock. A job begun before the stop may still queue its delivery,
                // which is dropped with the receiver.
                stopped_meanwhile = stopping;
            }
            // Run without the lock, so post does not wait for a long job.
            Delivery delivery = job();
            if (delivery && !stopped_meanwhile)
                QMetaObject::invokeMethod(&receiver, std::move(delivery), Qt::QueuedConnection);
        }
        if (stopped) stopped();
    }
};

WorkerThread::WorkerThread(std::function<void()> stopped)
    : state_(std::make_unique<State>(std::move(stopped))) {}

WorkerThread::~WorkerThread() {
    {
        // Without the lock the flag could change between the worker's check and its sleep; the
        // wake would be lost and join would hang.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_one();
    state_->thread.join();
}

void WorkerThread::post(Job job, AtStop atStop) {
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.emplace_back(std::move(job), atStop);
    }
    state_->wake.notify_one();
}

}  // namespace kt43x::archive
