#include "link.h"

#include "crc16.h"
#include "serial_port.h"

namespace kt43x {

Link& Link::instance() {
    static Link link;
    return link;
}

Link::Link(LinkClock& clock, DebugChannel& debug)
    : clock_(clock),
      debug_(debug),
      file_recorder_(file_image_, ring_),
      builtin_recorder_(builtin_image_, ring_) {}

Link::~Link() = default;

FrameSink* Link::sink() {
    switch (route_) {
        case DataSource::Kind::SerialPort: return serial_;
        case DataSource::Kind::ImageFile: return &file_recorder_;
        case DataSource::Kind::BuiltinImage: return &builtin_recorder_;
    }
    return nullptr;
}

int Link::com_putchar3(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    debug_.print(1, "com_putchar3 %02X %02X %02X", first, second, third);
    FrameSink* to = sink();
    if (!to || !to->queue_three(first, second, third)) debug_.print(1, "com_putchar3 dropped");
    return 1;
}

int Link::com_putchar(std::uint8_t byte) {
    debug_.print(1, "com_putchar %02X", byte);
    FrameSink* to = sink();
    if (!to || !to->queue_byte(byte)) debug_.print(1, "com_putchar dropped");
    return 1;
}

int Link::com_getchar() {
    const int b = ring_.take();
    debug_.print(1, "com_getchar %02X", b & 0xFF);
    return b;
}

int Link::com_in_queued() { return static_cast<int>(ring_.count()); }

void Link::com_flush() { ring_.flush(); }

void Link::Read_Page_CMD(int page) {
    debug_.print(2, "Read_Page_CMD %d", page);
    const int address = page * static_cast<int>(kPageSize);
    com_putchar3(0x33, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF));
}

int Link::Read_Page(std::uint8_t* destination) {
    std::uint16_t r = 0;
    for (std::size_t i = 0; i < kPageSize; ++i) {
        destination[i] = static_cast<std::uint8_t>(com_getchar());
        r = crc16_update(r, destination[i]);
    }
    const int low = com_getchar() & 0xFF;
    const int high = com_getchar() & 0xFF;
    const bool good = high * 256 + low == 0xFFFF - r;
    debug_.print(2, "Read_Page %s", good ? "ok" : "bad crc");
    return good ? 1 : -1;
}

}  // namespace kt43x
