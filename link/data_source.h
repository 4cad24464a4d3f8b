// Where the recorder's answers come from, as one value: a recorder on a
// serial port, a memory image file, or the built-in image. The source
// dialogs and the tools produce it; the link routes its frames by the kind.
#pragma once

#include <memory>
#include <string>

#include "device_memory.h"

namespace kt43x {

class LinkTransport;

struct DataSource {
    enum class Kind { SerialPort, ImageFile, BuiltinImage };
    Kind kind = Kind::BuiltinImage;
    std::string path{};  // the port's device path, or the image file
    int port = 0;      // 1 or 2 when the port is COM1 or COM2
    // An image already in memory (an archived reading): used as an image
    // file is, with path naming it.
    std::shared_ptr<const DeviceMemoryImage> image{};

    static DataSource serial_port(std::string device, int port = 0) {
        return {Kind::SerialPort, std::move(device), port};
    }
    static DataSource image_file(std::string file) { return {Kind::ImageFile, std::move(file)}; }
    static DataSource builtin_image() { return {}; }
    static DataSource memory_image(const DeviceMemoryImage& bytes, std::string name) {
        return {Kind::ImageFile, std::move(name), 0, std::make_shared<const DeviceMemoryImage>(bytes)};
    }
};

// Routes the transport to the source, then opens it: the port, the image file
// (into the file image) or the built-in image. 1, or -1 with the reason in why.
int open_data_source(LinkTransport& transport, const DataSource& source, std::string* why = nullptr);

}  // namespace kt43x
