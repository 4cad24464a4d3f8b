#include "link/utf8_text.h"

#include <gtest/gtest.h>

namespace kt43x {
namespace {

TEST(Utf8Text, DecodesOnlyWellFormedText) {
    struct Case {
        std::string bytes;
        std::optional<std::u32string> decoded;
    };
    const Case cases[] = {
        {"", U""},
        {"A\n", U"A\n"},
        {"Caf\xC3\xA9", U"Caf\u00E9"},
        {"\xE4\xB8\xAD", U"\u4E2D"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"\xC3", std::nullopt},              // cut short
        {"\xE4\xB8", std::nullopt},          // cut short
        {"\xC3\x41", std::nullopt},          // no continuation byte
        {"\x80", std::nullopt},              // a lone continuation byte
        {"\xC0\xAF", std::nullopt},          // overlong '/'
        {"\xE0\x80\xAF", std::nullopt},      // overlong '/'
        {"\xF0\x82\x82\xAC", std::nullopt},  // overlong euro sign
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", std::nullopt},
        {"\xFF", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.decoded) << c.bytes;
}

TEST(Utf8Text, EscapesWhatCouldBreakOrGarbleALine) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain 23.5", "plain 23.5"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {std::string("\0\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"Caf\xC3\xA9 \xE4\xB8\xAD", "Caf\xC3\xA9 \xE4\xB8\xAD"},  // UTF-8 shows as it is
        {"\xC2\x85", "\\x85"},                                     // C1 control NEL
        {"\xC2\x9F\xC2\xA0", "\\x9F\xC2\xA0"},                     // last C1, first after it
        {"\xFF\xFE", "\\xFF\\xFE"},                                // not UTF-8
        {"\xE4\xB8", "\\xE4\\xB8"},                                // cut sequence, byte by byte
        {"\xC3\x41", "\\xC3A"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_text(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace kt43x
