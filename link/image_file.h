// Memory image files: exactly 6144 raw bytes in address order.
#pragma once

#include <string>

#include "device_memory.h"

namespace kt43x {

// Each call returns 0 on success and -1 on failure; on failure `message`,
// when given, receives the reason as one short line for the user ("not a
// regular file", "No such file or directory", ...), without the path.

// Fails when the file cannot be opened, is not a regular file (a FIFO or a
// device is refused before anything is read, so nothing waits), has another
// length or reads short. The image is only changed by a complete load.
int load_image_file(const std::string& path, DeviceMemoryImage& image, std::string* message = nullptr);

// Succeeds when the file can be opened, is a regular file and is exactly 6144 bytes long.
int test_image_file(const std::string& path, std::string* message = nullptr);

// The new content goes to a temporary file beside the target and replaces it
// only once complete, so a failed save leaves an existing file as it was. A
// symbolic link is written through to the file it names, an existing file
// keeps its permission bits, and anything but a regular file or a new name
// (a directory, a FIFO, a device, a link to a missing file) is refused.
int save_image_file(const std::string& path, const DeviceMemoryImage& image, std::string* message = nullptr);

}  // namespace kt43x
