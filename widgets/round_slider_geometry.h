// The round slider's arithmetic without a window: the dial's layout, the
// angle of a position, the position of a click, the keys' wrapping steps and
// the pixels and shades of its circles. Integer truncation where the control
// truncates, so a knob lands on the same pixel as the picture says.
#pragma once

#include <string>
#include <vector>

namespace round_slider {

inline constexpr int kDefaultKnobRadius = 7;
inline constexpr const char* kDefaultFormat = "%1.3f V";

// Notification codes, as a plain trackbar sends them.
inline constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3;
inline constexpr int kThumbPosition = 4, kThumbTrack = 5, kEndScroll = 8;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Layout {
    int side = 0;  // the dial fills the square (0, 0, side, side)
    Point centre;
    int radius = 0;  // the outer ring; the knob runs on radius - 1
    bool operator==(const Layout&) const = default;
};

struct Dial {
    int minimum = 0;
    int maximum = 359;
    int zeroAngle = 0;  // degrees clockwise from twelve o'clock of the minimum
    bool inverted = false;
};

Layout ComputeLayout(int clientWidth, int clientHeight, int knobRadius);

// Degrees clockwise from twelve o'clock.
int PositionAngle(const Dial& dial, int position);
Point KnobCentre(const Layout& layout, int degrees);
// The position a click or drag at the point asks for.
int PositionFromPoint(const Layout& layout, const Dial& dial, Point p);
// position + delta, wrapped round the range: one below the minimum is the maximum.
int WrappedStep(const Dial& dial, int position, int delta);

// The midpoint circle of radius r around the centre, eight pixels a step;
// with everyOther, only the pixels of every second step (the focus circle).
std::vector<Point> CirclePixels(Point centre, int r, bool everyOther = false);

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// The colour of a shaded circle's pixel: upperLeft towards the upper left,
// lowerRight towards the lower right, blended by the pixel's direction.
Rgb ShadeColour(Point centre, Point pixel, Rgb upperLeft, Rgb lowerRight);

// The format applied to position x 0.008 (volts of a byte).
std::string ValueText(const std::string& format, int position);

}  // namespace round_slider
