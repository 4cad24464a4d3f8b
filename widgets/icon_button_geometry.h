// Placement of the icon button's image and focus rectangle; no Qt.
#pragma once

namespace icon_button {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Top-left of the image: centred with halves rounded down, one pixel right
// and down while pressed.
Point ImageOrigin(int clientWidth, int clientHeight, int imageWidth, int imageHeight, bool pressed);

// How far the focus rectangle lies inside the button: 3 pixels, or a quarter
// of the shorter side on small buttons.
int FocusInset(int width, int height);

}  // namespace icon_button
