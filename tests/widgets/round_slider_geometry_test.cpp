// The round slider's arithmetic on a fixed size: 100 x 100 with the default
// knob, so the centre is (50, 50), the dial radius 42 and the knob runs on 41.
#include "widgets/round_slider_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

using namespace round_slider;

const Layout kLayout = ComputeLayout(100, 100, kDefaultKnobRadius);
const Dial kByte{.minimum = 0, .maximum = 255};

TEST(RoundSliderGeometry, LayoutTakesTheSmallerSide) {
    struct Case {
        int w, h, knob;
        Layout layout;
    };
    const Case cases[] = {
        {100, 100, 7, {100, {50, 50}, 42}},
        {120, 91, 7, {91, {45, 45}, 37}},
        {60, 200, 4, {60, {30, 30}, 25}},
    };
    for (const Case& c : cases) EXPECT_EQ(ComputeLayout(c.w, c.h, c.knob), c.layout) << c.w << "x" << c.h;
}

TEST(RoundSliderGeometry, AngleOfPositionsAtTheEndsAndTheMiddle) {
    struct Case {
        Dial dial;
        int position;
        int degrees;
    };
    const Case cases[] = {
        {kByte, 0, 0},
        {kByte, 64, 90},
        {kByte, 128, 180},
        {kByte, 255, 358},  // 255 x 360 / 256 = 358.6, truncated
        {{0, 255, 90, false}, 0, 90},
        {{0, 255, 90, false}, 255, 88},
        {{0, 255, 0, true}, 64, 270},
        {{0, 255, 0, true}, 0, 360},
        {{0, 359, 0, false}, 359, 359},
        {{100, 199, 0, false}, 150, 180},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionAngle(c.dial, c.position), c.degrees)
            << c.position << " zero " << c.dial.zeroAngle << " inverted " << c.dial.inverted;
}

TEST(RoundSliderGeometry, KnobSitsOnTheInnerCircleClockwiseFromTwelve) {
    const std::pair<int, Point> cases[] = {
        {0, {50, 9}},   {90, {91, 50}}, {180, {50, 91}}, {270, {9, 50}},
        {45, {78, 21}}, {360, {49, 9}},  // sin(360 degrees) is a hair below 0, and the position truncates
    };
    for (const auto& [degrees, at] : cases) EXPECT_EQ(KnobCentre(kLayout, degrees), at) << degrees;
}

TEST(RoundSliderGeometry, ClickInEachQuadrant) {
    struct Case {
        Dial dial;
        Point p;
        int position;
    };
    const Case cases[] = {
        {kByte, {50, 20}, 0},    // straight above: the minimum
        {kByte, {80, 50}, 64},   // three o'clock
        {kByte, {50, 80}, 128},  // straight below
        {kByte, {50, 50}, 128},  // the centre counts as below
        {kByte, {20, 50}, 192},  // nine o'clock
        {kByte, {70, 40}, 45},   // upper right: 63.4 degrees
        {kByte, {70, 60}, 82},   // lower right: 116.6 degrees
        {kByte, {30, 60}, 173},  // lower left: 243.4 degrees
        {kByte, {30, 40}, 210},  // upper left: 296.6 degrees
        {kByte, {51, 0}, 0},     // just right of twelve
        {kByte, {49, 0}, 255},   // just left of twelve
        {{0, 255, 0, true}, {20, 50}, 64},
        {{0, 255, 0, true}, {80, 50}, 192},
        {{0, 255, 90, false}, {80, 50}, 0},
        {{0, 255, 90, false}, {50, 20}, 192},
        {{10, 19, 0, false}, {80, 50}, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionFromPoint(kLayout, c.dial, c.p), c.position)
            << "(" << c.p.x << ", " << c.p.y << ") zero " << c.dial.zeroAngle << " inverted "
            << c.dial.inverted;
}

TEST(RoundSliderGeometry, StepsWrapRoundTheRange) {
    struct Case {
        Dial dial;
        int position, delta, result;
    };
    const Case cases[] = {
        {kByte, 0, -1, 255},    {kByte, 255, 1, 0},    {kByte, 5, -10, 251},
        {kByte, 250, 10, 4},    {kByte, 100, 10, 110}, {kByte, 100, -1, 99},
        {{10, 20}, 10, -1, 20}, {{10, 20}, 20, 1, 10}, {{10, 20}, 12, -25, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrappedStep(c.dial, c.position, c.delta), c.result) << c.position << " " << c.delta;
}

TEST(RoundSliderGeometry, MidpointCircleIsRoundAndSymmetric) {
    for (const int r : {1, 4, 7, 42}) {
        const auto pixels = CirclePixels({50, 50}, r);
        const std::set<std::pair<int, int>> set = [&] {
            std::set<std::pair<int, int>> s;
            for (const Point p : pixels) s.insert({p.x - 50, p.y - 50});
            return s;
        }();
        for (const auto& [dx, dy] : set) {
            EXPECT_NEAR(std::hypot(dx, dy), r, 0.75) << r << ": " << dx << "," << dy;
            EXPECT_TRUE(set.count({-dx, dy}) && set.count({dx, -dy}) && set.count({dy, dx})) << r;
        }
        EXPECT_TRUE(set.count({r, 0}) && set.count({0, -r}));
        const auto dotted = CirclePixels({50, 50}, r, true);
        EXPECT_EQ(dotted.size(), 8 * ((pixels.size() / 8 + 1) / 2)) << r;
        // Every second step, starting with the first.
        for (std::size_t i = 0; i < dotted.size(); ++i)
            EXPECT_EQ(dotted[i], pixels[(i / 8) * 16 + i % 8]) << r;
    }
}

TEST(RoundSliderGeometry, ShadeRunsFromUpperLeftToLowerRight) {
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    struct Case {
        Point pixel;
        Rgb colour;
    };
    const Case cases[] = {
        {{40, 40}, {254, 254, 254}},  // the upper left: the first colour, as truncated
        {{60, 60}, {0, 0, 0}},        // the lower right: the second
        {{50, 40}, {217, 217, 217}},  // top
        {{40, 50}, {216, 216, 216}},  // left: the rounded constants make it a shade off the top
        {{60, 40}, {127, 127, 127}},  // upper right: half way
        {{50, 60}, {36, 36, 36}},     // bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColour({50, 50}, c.pixel, white, black), c.colour) << c.pixel.x << "," << c.pixel.y;
    EXPECT_EQ(ShadeColour({50, 50}, {40, 40}, {10, 200, 30}, {250, 0, 90}), (Rgb{10, 199, 30}));
}

TEST(RoundSliderGeometry, ValueTextIsTheFormatOfVolts) {
    EXPECT_EQ(ValueText(kDefaultFormat, 0), "0.000 V");
    EXPECT_EQ(ValueText(kDefaultFormat, 128), "1.024 V");
    EXPECT_EQ(ValueText(kDefaultFormat, 255), "2.040 V");
    EXPECT_EQ(ValueText("%.1f volts", 125), "1.0 volts");
    EXPECT_EQ(ValueText("", 125), "");
}

}  // namespace
