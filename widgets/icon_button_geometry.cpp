#include "icon_button_geometry.h"

#include <algorithm>

namespace icon_button {
namespace {

// Rounds down also when the image is larger than the button.
int halfDown(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

}  // namespace

Point ImageOrigin(int clientWidth, int clientHeight, int imageWidth, int imageHeight, bool pressed) {
    const int offset = pressed ? 1 : 0;
    return {halfDown(clientWidth - imageWidth) + offset, halfDown(clientHeight - imageHeight) + offset};
}

int FocusInset(int width, int height) { return std::min(3, std::min(width, height) / 4); }

}  // namespace icon_button
