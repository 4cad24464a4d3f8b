/*
 * Converts between positions, angles and pixels for a round dial, and works out the pixels, shades
 * and text drawn on it. PositionAngle followed by KnobCentre leads from a value to the screen;
 * PositionFromPoint leads back. No function keeps state.
 */
#include "round_slider_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace round_slider {

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;

// Both ends count, so 0 to 359 spans 360. The maximum must not lie below the minimum: callers
// divide by this or add it until a value is in range.
int span(const Dial& dial) { return dial.maximum - dial.minimum + 1; }
}  // namespace

Layout ComputeLayout(int clientWidth, int clientHeight, int knobRadius) {
    const int side = std::min(clientWidth, clientHeight);
    // Leaves room for the knob at the rim: side 100 and knob radius 7 give radius 42.
    return {.side = side, .centre = {side / 2, side / 2}, .radius = side / 2 - knobRadius - 1};
}

int PositionAngle(const Dial& dial, int position) {
    int deg = ((position - dial.minimum) * 360 / span(dial) + dial.zeroAngle + 360) % 360;
    if (dial.inverted) deg = 360 - deg;
    return deg;
}

Point KnobCentre(const Layout& layout, int degrees) {
    const double r = layout.radius - 1;
    return {static_cast<int>(layout.centre.x + r * std::sin(degrees * kDegree)),
            static_cast<int>(layout.centre.y - r * std::cos(degrees * kDegree))};
}

int PositionFromPoint(const Layout& layout, const Dial& dial, Point p) {
    int dx = p.x - layout.centre.x;
    if (dial.inverted) dx = -dx;
    const int dy = p.y - layout.centre.y;
    double a = 0;
    if (dx != 0) {
        // Screen y grows downwards, hence the minus. atan covers only the right half, so the left
        // half adds 180: a point straight left gives 270.
        a = 90.0 - std::atan(-static_cast<double>(dy) / dx) / kDegree;
        if (dx < 0) a += 180.0;
    } else {
        a = dy < 0 ? 0.0 : 180.0;
    }
    a -= dial.zeroAngle;
    while (a < 0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    // The angle is below 360 here, so the result cannot pass the maximum.
    return dial.minimum + static_cast<int>(std::floor(a * span(dial) / 360.0));
}

int WrappedStep(const Dial& dial, int position, int delta) {
    int next = position + delta;
    while (next < dial.minimum) next += span(dial);
    while (next > dial.maximum) next -= span(dial);
    return next;
}

std::vector<Point> CirclePixels(Point c, int r, bool everyOther) {
    std::vector<Point> pixels;
    // e holds x*x - x + y*y - r*r, so its sign tells whether the midpoint between two candidate
    // pixels lies inside. Radius 3 visits (3,0), (3,1) and (2,2), mirrored into the other octants;
    // pixels on an axis or diagonal repeat.
    int x = r, y = 0, e = -r;
    for (int step = 0; x >= y; ++step) {
        if (!everyOther || step % 2 == 0) {
            for (const Point d : {Point{x, y}, Point{y, x}})
                for (const int sx : {1, -1})
                    for (const int sy : {1, -1}) pixels.push_back({c.x + sx * d.x, c.y + sy * d.y});
        }
        if (e + 2 * y + 1 < 0) {
            e += 2 * y + 1;
        } else {
            e += 2 * y + 3 - 2 * x;
            --x;
        }
        ++y;
    }
    return pixels;
}

Rgb ShadeColour(Point centre, Point pixel, Rgb upperLeft, Rgb lowerRight) {
    const double theta = std::atan2(pixel.y - centre.y, pixel.x - centre.x);
    double t = -theta - 2.356;
    if (t < -3.1415)
        t += 6.293;
    else if (t > 3.1415)
        t = 6.293 - t;
    // Weight 1 at the upper left, about 0 at the lower right, half at the upper right.
    const double w = (std::cos(t) + 1) * 0.5;
    auto mix = [w](int a, int b) { return static_cast<int>(w * a + (1 - w) * b); };
    return {mix(upperLeft.r, lowerRight.r), mix(upperLeft.g, lowerRight.g), mix(upperLeft.b, lowerRight.b)};
}

std::string ValueText(const std::string& format, int position) {
    char text[64];
    // The format must take one double; position 125 gives "1.000 V" by default. Longer text is cut
    // to 63 characters.
    std::snprintf(text, sizeof text, format.c_str(), position * 0.008);
    return text;
}

}  // namespace round_slider
