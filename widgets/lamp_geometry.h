// Where the indicator lamp takes its picture from and where it puts it; no Qt.
#pragma once

namespace lamp {

inline constexpr int kCell = 16;  // one lamp in the lamp picture

// State columns of the lamp picture.
inline constexpr int kLit = 0;
inline constexpr int kDark = 1;
inline constexpr int kGrey = 2;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Top-left of the lamp in a client area: centred when the area holds a whole
// lamp, else at the corner.
Point LampOrigin(int clientWidth, int clientHeight);

// Top-left of the cell in the lamp picture.
Point SourceCell(int colourRow, int stateColumn, int shapeOffset);

// "lit", "dark" or "grey", as the lamp tells assistive technology.
const char* StateName(int stateColumn);

}  // namespace lamp
