#include "audited_writes.h"

#include <string>
#include <vector>

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/recorder_changes.h"
#include "opened_archive.h"

namespace kt43x::ctl {

namespace {

// The serial page and the pages the writes reach.
bool read_recorder_pages(CommandQueue& queue) {
    return read_pages(queue, page::kSerial, page::kSerial, kTickMs) &&
           read_pages(queue, page::kRegisters, page::kUserMemory, kTickMs);
}

// The tracker watches the queue for as long as it lives.
class WatchedQueue {
public:
    WatchedQueue(CommandQueue& queue, ChangeTracker& tracker) : queue_(queue) { queue.set_watch(tracker.watch()); }
    ~WatchedQueue() { queue_.set_watch({}); }
    WatchedQueue(const WatchedQueue&) = delete;
    WatchedQueue& operator=(const WatchedQueue&) = delete;

private:
    CommandQueue& queue_;
};

// Every change written, in the order made, closed as it stands once the command is done.
std::vector<RecorderChange> run_tracked(CommandQueue& queue, const std::function<int()>& command,
                                        PagesBefore before, int& code) {
    std::vector<RecorderChange> changes;
    ChangeTracker tracker([&changes](const RecorderChange& change) { changes.push_back(change); });
    WatchedQueue watched(queue, tracker);
    if (before == PagesBefore::Read && !read_recorder_pages(queue)) {
        code = 1;
        return changes;
    }
    code = command();
    // A write left unread by a command that succeeded (dump's clean-up) is
    // read back here; after a failure the line may be gone.
    if (code == 0 && tracker.change_open()) read_pages(queue, page::kRegisters, page::kUserMemory, kTickMs);
    tracker.flush();
    return changes;
}

}  // namespace

int run_audited(CommandQueue& queue, const ArchiveChoice& where, const std::function<int()>& command,
                PagesBefore before) {
    if (!queue.line_behind()) return command();
    OpenedArchive archive(where);
    if (!archive) return fail(archive.why() + ": no change was sent");
    int code = 0;
    const auto changes = run_tracked(queue, command, before, code);
    const auto actor = archive::local_actor("kt43xctl");
    std::string untaken;
    for (const auto& change : changes) {
        std::string why;
        if (!archive->append_audit(archive::change_entry(change, actor), &why))
            untaken += (untaken.empty() ? "" : "; ") + change.action + ": " + why;
    }
    if (!untaken.empty())
        return fail("the recorder was changed, but the audit trail in " + archive->location().shown +
                    " did not take the change (" + untaken + ")");
    return code;
}

}  // namespace kt43x::ctl
