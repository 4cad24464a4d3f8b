// The writer's queue of frames: a fixed pool, so a burst that outruns the
// line is dropped instead of growing without bound. One lock guards it; the
// user-interface thread pushes, the writer thread peeks and pops.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

namespace kt43x {

// One queued frame. Only queue_byte and queue_three make requests, so the
// writer never meets a kind it does not know.
struct WriteRequest {
    enum class Kind : std::uint8_t { OneByte = 1, ThreeBytes = 7 };
    Kind kind = Kind::OneByte;
    std::array<std::uint8_t, 3> bytes{};

    std::span<const std::uint8_t> frame() const {
        return std::span(bytes).first(kind == Kind::ThreeBytes ? 3 : 1);
    }
};

class WriteRequestStore {
public:
    // A few hundred frames: far more than the engine has in flight at once.
    static constexpr std::size_t kCapacity = 256;

    // False when the store is full; the request is then dropped.
    bool push(const WriteRequest& request);
    // A copy of the oldest request; it keeps its slot until pop(), so a
    // request being sent still counts against the capacity.
    std::optional<WriteRequest> front() const;
    void pop();
    void clear();

private:
    mutable std::mutex mutex_;
    std::array<WriteRequest, kCapacity> slots_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace kt43x
