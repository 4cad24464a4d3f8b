/*
 * A circular buffer in which head_ is the oldest slot and count_ the number in use: with head_ 255
 * and count_ 2, push writes slot 257 % 256 = 1.
 */
#include "serial_request_store.h"

namespace kt43x {

bool WriteRequestStore::push(const WriteRequest& request) {
    std::lock_guard lock(mutex_);
    if (count_ == kCapacity) return false;
    slots_[(head_ + count_) % kCapacity] = request;
    ++count_;
    return true;
}

std::optional<WriteRequest> WriteRequestStore::front() const {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return std::nullopt;
    return slots_[head_];
}

void WriteRequestStore::pop() {
    std::lock_guard lock(mutex_);
    // Popping an empty store changes nothing, so count_ cannot wrap below zero.
    if (count_ == 0) return;
    head_ = (head_ + 1) % kCapacity;
    --count_;
}

void WriteRequestStore::clear() {
    std::lock_guard lock(mutex_);
    head_ = 0;
    count_ = 0;
}

}  // namespace kt43x
