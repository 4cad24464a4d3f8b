// A whole memory image from a document's read, which brings only the pages it
// decodes, for the archive, which keeps all 6144 bytes: the pages the read did
// not bring are read behind whatever the queue holds, and the read's own pages
// are placed over them, so the image holds what the read decoded.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "link/command_queue.h"
#include "link/device_memory.h"
#include "link/link_requests.h"

namespace kt43x {

// The pages a read brought, at their place in an image; the others stay zero.
struct PartialImage {
    DeviceMemoryImage image{};
    std::bitset<kPageCount> held;

    void place(const PageRead& read);
    // The pages not held, in order.
    std::vector<int> missing() const;
};

class ImageCompletion {
public:
    explicit ImageCompletion(PartialImage read);

    // Queues the read of the missing pages (nothing when none is missing);
    // false when the ring refused it, to be asked again.
    bool queue(CommandQueue& queue);
    bool queued() const { return queued_; }
    // The missing pages are in.
    bool done() const { return queued_ && (!rest_ || rest_->done()); }
    // Once done: the pages read behind, the read's own over them.
    DeviceMemoryImage image() const;

private:
    PartialImage read_;
    std::optional<PageRead> rest_;
    bool queued_ = false;
};

}  // namespace kt43x
