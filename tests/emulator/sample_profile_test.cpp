#include "emulator/sample_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "support/temp_folder.h"

namespace kt43x::emu {
namespace {

TEST(SampleProfile, ParsedProfilesGiveTheirValues) {
    struct Case {
        const char* text;
        double seconds;
        double value;
    };
    const Case cases[] = {
        {"constant:23.5", 1e6, 23.5},  {"ramp:0:10:2", 0, 0.0},
        {"ramp:0:10:2", 3600, 2.0},    {"ramp:0:10:2", 36000, 10.0},  // holds at the end
        {"ramp:20:-5:-10", 5400, 5.0},  // downwards; the sign of the rate does not matter
        {"ramp:20:-5:10", 1e5, -5.0},  {"sine:5:2:60:0", 0, 5.0},
        {"sine:5:2:60:0", 900, 7.0},  // a quarter period
        {"sine:5:2:60:0", 2700, 3.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(parse_profile(c.text, 1)->value_at(c.seconds), c.value, 1e-9) << c.text;
}

TEST(SampleProfile, BadProfilesAreRefused) {
    for (const char* text :
         {"", "constant", "constant:", "constant:abc", "constant:1:2", "ramp:1:2", "sine:1:2:0:0",
          "sine:1:2:3:-1", "square:1", "file:", "file:/nonexistent/values.txt"})
        EXPECT_THROW(parse_profile(text, 1), std::invalid_argument) << text;
}

TEST(SampleProfile, NoiseStaysInBoundsAndFollowsTheSeed) {
    auto a = parse_profile("sine:10:0:60:0.5", 7);
    auto b = parse_profile("sine:10:0:60:0.5", 7);
    auto c = parse_profile("sine:10:0:60:0.5", 8);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const double va = a->value_at(i), vc = c->value_at(i);
        EXPECT_EQ(va, b->value_at(i));
        EXPECT_GE(va, 9.5);
        EXPECT_LE(va, 10.5);
        differs = differs || va != vc;
    }
    EXPECT_TRUE(differs);
}

TEST(SampleProfile, FileValuesStepAndRepeat) {
    kt43x::test::TempFolder folder;
    const auto path = (folder.path / "values.txt").string();
    std::ofstream(path) << "# cold room\n-18.5\n\n  -17.0 \r\n-16\n";
    auto every_minute = parse_profile("file:" + path, 1);
    auto every_ten = parse_profile("file:" + path + ":10", 1);
    struct Case {
        SampleProfile* profile;
        double seconds, value;
    };
    const Case cases[] = {{every_minute.get(), 0, -18.5},   {every_minute.get(), 59, -18.5},
                          {every_minute.get(), 60, -17.0},  {every_minute.get(), 150, -16.0},
                          {every_minute.get(), 180, -18.5}, {every_ten.get(), 599, -18.5},
                          {every_ten.get(), 600, -17.0}};
    for (const auto& c : cases) EXPECT_EQ(c.profile->value_at(c.seconds), c.value) << c.seconds;

    const auto empty = (folder.path / "empty.txt").string();
    std::ofstream(empty) << "# nothing\n";
    EXPECT_THROW(parse_profile("file:" + empty, 1), std::invalid_argument);
}

TEST(SampleProfile, MeasuredValuesRoundAndSaturate) {
    struct Case {
        double celsius;
        std::uint8_t code;
    };
    for (const Case& c : {Case{23.0, 0x7E}, Case{23.24, 0x7E}, Case{23.26, 0x7F}, Case{-40.0, 0},
                          Case{-60.0, 0}, Case{87.5, 255}, Case{120.0, 255}, Case{-0.3, 79}})
        EXPECT_EQ(measured_temperature_code(c.celsius), c.code) << c.celsius;
    struct Volts {
        double volts;
        std::uint8_t value;
    };
    for (const Volts& v : {Volts{0.0, 0}, Volts{-1.0, 0}, Volts{1.0, 125}, Volts{0.011, 1}, Volts{0.013, 2},
                           Volts{2.04, 255}, Volts{5.0, 255}})
        EXPECT_EQ(measured_analog_value(v.volts), v.value) << v.volts;
}

}  // namespace
}  // namespace kt43x::emu
