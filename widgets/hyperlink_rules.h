// The hyperlink's options, colour choice, fitting and error texts; no Qt.
#pragma once

#include <string>

namespace hyperlink {

// Option bits.
inline constexpr int kUnderline = 1;
inline constexpr int kHoverColour = 2;
inline constexpr int kFitToText = 4;
inline constexpr int kOpenOnButtonDown = 8;
inline constexpr int kFocusOnClick = 16;
inline constexpr int kNoHandCursor = 32;
inline constexpr int kNoFocusColour = 64;
inline constexpr int kDefaultOptions = kUnderline | kFitToText | kFocusOnClick;  // 21

enum class Colour { Link, Visited, Focus, Hover };

Colour ColourFor(int options, bool over, bool focused, bool visited);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb ToRgb(Colour colour);

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};
enum class HAlign { Left, Right, Centre };

// The control shrunk or grown to its text, keeping the edge its alignment
// names (both edges' middle when centred) and, when centred vertically, its
// vertical middle.
Rect FitToText(Rect control, int textWidth, int textHeight, HAlign align, bool verticalCentre);

// "Can't open link:" and the text for the error number of the open.
std::string OpenErrorMessage(int error);

// Error numbers the desktop opener reports.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorNoAssociation = 31;

}  // namespace hyperlink
