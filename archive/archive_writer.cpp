#include "archive_writer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "worker_thread.h"

namespace kt43x::archive {

struct ArchiveWriter::Worker {
    struct Job {
        DeviceMemoryImage image;
        ReadingOrigin origin;
    };

    mutable std::mutex mutex;
    std::string url;

    // The worker thread's alone.
    std::unique_ptr<MissionArchive> archive;
    std::string openedUrl;
    std::vector<Job> kept;                // failed
    std::vector<AuditEntry> keptEntries;  // failed, in the order made
    // Going away, entries are still appended, but after one failure the rest
    // wait no more on an archive that does not answer.
    std::atomic<bool> closing{false};
    bool failedClosing = false;

    // Last: it stops first, closing the archive on its own thread.
    WorkerThread thread{[this] { archive.reset(); }};

    explicit Worker(std::string first) : url(std::move(first)) {}

    std::string current() const {
        std::lock_guard lock(mutex);
        return url;
    }

    // The archive at the current URL, opened afresh when it changed or the last job failed.
    MissionArchive* opened(const std::string& current, std::string* why) {
        if (!archive || current != openedUrl) {
            archive.reset();
            openedUrl = current;
            archive = open_archive(current, why);
        }
        return archive.get();
    }

    ArchiveOutcome store(const Job& job, const std::string& current) {
        ArchiveOutcome outcome;
        if (opened(current, &outcome.why)) {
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

    // The kept entries first; the chain takes them in the order they were made, so one failure stops the
    // rest.
    AuditOutcome append(AuditEntry entry, const std::string& current) {
        AuditOutcome outcome;
        keptEntries.push_back(std::move(entry));
        if (!(closing && failedClosing) && opened(current, &outcome.why)) {
            while (!keptEntries.empty()) {
                auto appended = archive->append_audit(keptEntries.front(), &outcome.why);
                if (!appended) break;
                keptEntries.erase(keptEntries.begin());
                if (keptEntries.empty()) outcome.appended = std::move(appended);
            }
        }
        if (!outcome.appended) {
            archive.reset();
            failedClosing = closing;
        }
        outcome.waiting = static_cast<int>(keptEntries.size());
        return outcome;
    }

    void keep(const Job& job) {
        const bool known = std::ranges::any_of(kept, [&](const Job& k) { return k.image == job.image; });
        if (!known) kept.push_back(job);
    }
};

ArchiveWriter::ArchiveWriter(std::string url) : worker_(std::make_unique<Worker>(std::move(url))) {}

// The worker thread, going first, finishes the store in hand and every entry handed to it.
ArchiveWriter::~ArchiveWriter() { worker_->closing = true; }

void ArchiveWriter::set_url(std::string url) {
    std::lock_guard lock(worker_->mutex);
    worker_->url = std::move(url);
}

std::string ArchiveWriter::url() const { return worker_->current(); }

void ArchiveWriter::submit(const DeviceMemoryImage& image, ReadingOrigin origin, Report report) {
    worker_->thread.post([worker = worker_.get(), job = Worker::Job{image, std::move(origin)},
                          report = std::move(report)]() -> WorkerThread::Delivery {
        const ArchiveOutcome outcome = worker->store(job, worker->current());
        if (!report) return {};
        return [report, outcome] { report(outcome); };
    });
}

void ArchiveWriter::submit(const DeviceMemoryImage& image, Report report) {
    submit(image, local_origin("kt43x"), std::move(report));
}

void ArchiveWriter::append(AuditEntry entry, AuditReport report) {
    worker_->thread.post([worker = worker_.get(), entry = std::move(entry),
                          report = std::move(report)]() mutable -> WorkerThread::Delivery {
        const AuditOutcome outcome = worker->append(std::move(entry), worker->current());
        if (!report) return {};
        return [report, outcome] { report(outcome); };
    }, WorkerThread::AtStop::Finished);
}

}  // namespace kt43x::archive
