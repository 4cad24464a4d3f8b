/*
 * Completes a partly read image: the constructor lists the pages not held, queue reads just those,
 * and image merges both sets.
 */
#include "image_completion.h"

#include <algorithm>

#include "mission.h"

namespace kt43x {

void PartialImage::place(const PageRead& read) {
    place_pages(image, read);
    // The bit, not the content, marks a page as read, so a page of zeros is not read again.
    for (int i = 0; i < read.size(); ++i) held.set(static_cast<std::size_t>(read.number(i)));
}

std::vector<int> PartialImage::missing() const {
    std::vector<int> pages;
    for (int p = 0; p < kPageCount; ++p)
        if (!held.test(static_cast<std::size_t>(p))) pages.push_back(p);
    return pages;
}

ImageCompletion::ImageCompletion(PartialImage read) : read_(std::move(read)) {
    // With every page held, rest_ stays empty, and queue then succeeds at once without using the
    // ring.
    if (const auto pages = read_.missing(); !pages.empty()) rest_.emplace(pages);
}

bool ImageCompletion::queue(CommandQueue& queue) {
    queued_ = !rest_ || rest_->queue(queue);
    return queued_;
}

DeviceMemoryImage ImageCompletion::image() const {
    DeviceMemoryImage whole{};
    if (rest_) place_pages(whole, *rest_);
    for (int p = 0; p < kPageCount; ++p)
        if (read_.held.test(static_cast<std::size_t>(p))) {
            const auto at = read_.image.begin() + p * kPageSize;
            std::copy(at, at + kPageSize, whole.begin() + p * kPageSize);
        }
    return whole;
}

}  // namespace kt43x
