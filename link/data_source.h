// Where the recorder's answers come from, as one value: a recorder on a
// serial port, a memory image file, or the built-in image. The link routes
// its frames by the kind alone; the path says which port or file it is.
#pragma once

#include <string>

namespace kt43x {

struct DataSource {
    enum class Kind { SerialPort, ImageFile, BuiltinImage };
    Kind kind = Kind::BuiltinImage;
    std::string path;  // the port's device path, or the image file

    static DataSource serial_port(std::string device) { return {Kind::SerialPort, std::move(device)}; }
    static DataSource image_file(std::string file) { return {Kind::ImageFile, std::move(file)}; }
    static DataSource builtin_image() { return {}; }
};

}  // namespace kt43x
