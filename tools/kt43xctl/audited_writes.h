// The audit trail of the tool's writes: the archive is opened before the
// first byte goes to the recorder, so no write goes unrecorded for want of
// an archive, and each change written is entered once the command is done.
#pragma once

#include <functional>

#include "archive_commands.h"
#include "link/command_queue.h"

namespace kt43x::ctl {

// What a change's registers held before it is read first, unless the
// command reads everything behind its own first write (dump: a read ahead of
// its stop would hold up the stop and the progress line).
enum class PagesBefore { Read, ReadByCommand };

// Runs COMMAND, which writes to the recorder behind the queue, with each
// change it made entered in the audit trail: the command's exit code, or 1
// when the archive cannot be opened (nothing is sent then) or did not take a
// change. An image takes no writes, so COMMAND runs without the archive.
int run_audited(CommandQueue& queue, const ArchiveChoice& where, const std::function<int()>& command,
                PagesBefore before = PagesBefore::Read);

}  // namespace kt43x::ctl
