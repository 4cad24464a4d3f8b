// Archives mission reads and audit entries in the background: one worker
// thread owns the archive (opened lazily there, from the URL, since a Qt SQL
// connection belongs to its thread) and stores each image and appends each
// entry handed to it, in the order handed; the outcome comes back on the
// thread that made the writer, which runs the Qt event loop. An image whose
// store failed is kept and tried again with the next submission, and an
// entry with the next append, so neither is lost to a full disk or a server
// that is down.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "archive_layer.h"
#include "link/device_memory.h"
#include "mission_archive.h"
#include "reading_origin.h"

namespace kt43x::archive {

struct ArchiveOutcome {
    std::optional<StoreResult> stored;  // of the image submitted; none when it failed
    std::string why;                    // the failure, one line
    int earlier = 0;                    // images of earlier failed submissions stored along with it
    int waiting = 0;  // images kept for the next submission, this one included when it failed
};

struct AuditOutcome {
    std::optional<AuditEntry> appended;  // the entry as stored; none when it failed
    std::string why;                     // the failure, one line
    int waiting = 0;                     // entries kept for the next append, this one included when it failed
};

class ArchiveWriter {
public:
    using Report = std::function<void(const ArchiveOutcome&)>;
    using AuditReport = std::function<void(const AuditOutcome&)>;

    // Reports arrive on the thread that makes the writer.
    explicit ArchiveWriter(std::string url);
    // Finishes the store in hand and appends every entry handed to it (after
    // a failed one no more opens are tried), then stops the worker; images
    // it has not begun are dropped, and no report is delivered any more.
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // The archive is opened again from this URL for the next store.
    void set_url(std::string url);
    std::string url() const;

    // Queues a copy of the finished image; report hears its outcome once.
    void submit(const DeviceMemoryImage& image, ReadingOrigin origin, Report report = {});
    void submit(const DeviceMemoryImage& image, Report report = {});
    // Queues the entry for MissionArchive::append_audit, after the kept
    // entries, in order; report hears its outcome once.
    void append(AuditEntry entry, AuditReport report = {});

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace kt43x::archive
