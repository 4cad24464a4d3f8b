// Memory image files: exactly 6144 raw bytes in address order.
#pragma once

#include <string>

#include "device_memory.h"

namespace kt43x {

// 0 on success, -1 when the file cannot be opened, has another length or
// reads short. The image is only changed by a complete load.
int load_image_file(const std::string& path, DeviceMemoryImage& image);

// 0 when the file can be opened and is exactly 6144 bytes long, else -1.
int test_image_file(const std::string& path);

// 0 on success, -1 on failure. The new content goes to a temporary file
// beside the target and replaces it only once complete, so a failed save
// leaves an existing file as it was.
int save_image_file(const std::string& path, const DeviceMemoryImage& image);

}  // namespace kt43x
