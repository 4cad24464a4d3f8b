#include "archive_writer.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kt43x::archive {

struct ArchiveWriter::Worker {
    struct Job {
        DeviceMemoryImage image;
        ReadingOrigin origin;
        Report report;
    };

    // Made on the writer's thread: the reports are queued to it, and any
    // still queued when it goes are dropped with it.
    QObject receiver;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::string url;
    bool stopping = false;

    // The worker thread's alone.
    std::unique_ptr<MissionArchive> archive;
    std::string openedUrl;
    std::vector<Job> kept;  // failed, without their reports

    std::thread thread;  // last: it starts once the rest is there

    explicit Worker(std::string first) : url(std::move(first)), thread([this] { run(); }) {}

    void run() {
        for (;;) {
            Job job;
            std::string current;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) break;
                job = std::move(jobs.front());
                jobs.pop_front();
                current = url;
            }
            const ArchiveOutcome outcome = store(job, current);
            if (job.report)
                QMetaObject::invokeMethod(
                    &receiver, [report = std::move(job.report), outcome] { report(outcome); },
                    Qt::QueuedConnection);
        }
        // Closed on the thread that opened it.
        archive.reset();
    }

    ArchiveOutcome store(Job& job, const std::string& current) {
        ArchiveOutcome outcome;
        if (!archive || current != openedUrl) {
            archive.reset();
            openedUrl = current;
            archive = open_archive(current, &outcome.why);
        }
        if (archive) {
            // The earlier reads first, in the order they were made.
            std::erase_if(kept, [&](const Job& earlier) {
                std::string ignored;
                const bool stored = archive->store(earlier.image, earlier.origin, &ignored).has_value();
                outcome.earlier += stored;
                return stored;
            });
            outcome.stored = archive->store(job.image, job.origin, &outcome.why);
        }
        if (!outcome.stored) {
            keep(job);
            // A server that went away or a folder fixed meanwhile: open afresh next time.
            archive.reset();
        }
        outcome.waiting = static_cast<int>(kept.size());
        return outcome;
    }

    void keep(const Job& job) {
        const bool known = std::ranges::any_of(kept, [&](const Job& k) { return k.image == job.image; });
        if (!known) kept.push_back({job.image, job.origin, {}});
    }
};

ArchiveWriter::ArchiveWriter(std::string url) : worker_(std::make_unique<Worker>(std::move(url))) {}

ArchiveWriter::~ArchiveWriter() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wake.notify_one();
    worker_->thread.join();
}

void ArchiveWriter::set_url(std::string url) {
    std::lock_guard lock(worker_->mutex);
    worker_->url = std::move(url);
}

std::string ArchiveWriter::url() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->url;
}

void ArchiveWriter::submit(const DeviceMemoryImage& image, ReadingOrigin origin, Report report) {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back({image, std::move(origin), std::move(report)});
    }
    worker_->wake.notify_one();
}

void ArchiveWriter::submit(const DeviceMemoryImage& image, Report report) {
    submit(image, local_origin("kt43x"), std::move(report));
}

}  // namespace kt43x::archive
