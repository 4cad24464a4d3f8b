/*
 * Converts between UTF-8, Latin-1, escaped text and hex digits, keeping no state between calls.
 * decode_utf8 and escaped_text walk their input with one strict decoder, which reports a bad
 * sequence as length 0. The first then gives up on the whole text, while the second escapes a
 * single byte and goes on. utf8_to_latin1 starts from decode_utf8, so it refuses the same input.
 */
#include "utf8_text.h"

#include <cstdio>

namespace kt43x {

namespace {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;  // 0: no UTF-8 sequence starts here
};

// The caller must keep at below text.size(): the lead byte is read unchecked.
CodePoint next_code_point(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    // The lead byte under its mask, and the least value a sequence of that length may hold.
    struct Form {
        unsigned char mask, pattern;
        std::size_t length;
        char32_t least;
    };
    static constexpr Form kForms[] = {
        {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if ((lead & f.mask) == f.pattern) form = &f;
    // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up matches no form.
    if (!form) return {};
    const std::size_t length = form->length;
    const char32_t least = form->least;
    // The bits outside the mask are the lead's payload: 0xC3 leaves 3, and a following 0xA9 makes
    // it 3 << 6 | 0x29 = 0xE9.
    char32_t value = lead & static_cast<unsigned char>(~form->mask);
    // Must come before the loop, which reads up to text[at + length - 1].
    if (at + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if ((b & 0xC0) != 0x80) return {};
        value = value << 6 | (b & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void append_escape(std::string& out, unsigned value) {
    // Room for the backslash, the x, two digits and the closing zero; callers pass at most 0xFF.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", value);
    out += escape;
}

}  // namespace

std::optional<std::u32string> decode_utf8(std::string_view text) {
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = next_code_point(text, at);
        if (c.length == 0) return std::nullopt;
        decoded += c.value;
        at += c.length;
    }
    return decoded;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string utf8;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            utf8 += ch;
        } else {
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

std::optional<std::string> utf8_to_latin1(std::string_view utf8) {
    const auto characters = decode_utf8(utf8);
    if (!characters) return std::nullopt;
    std::string bytes;
    for (const char32_t c : *characters) {
        if (c > 0xFF) return std::nullopt;
        bytes += static_cast<char>(c);
    }
    return bytes;
}

std::string escaped_text(std::string_view bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const CodePoint c = next_code_point(bytes, at);
        if (c.length == 0) {
            // Only one byte is consumed, so good text right behind a bad lead survives: 0xC3 0x41
            // gives \xC3 and then A.
            append_escape(out, static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        // The code point is escaped, not its bytes: U+0085, stored as 0xC2 0x85, comes out as the
        // single \x85.
        if (is_control(c.value)) {
            append_escape(out, static_cast<unsigned>(c.value));
        } else if (c.value == '\\') {
            out += "\\\\";
        } else {
            out += bytes.substr(at, c.length);
        }
        at += c.length;
    }
    return out;
}

std::string hex_digits(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

}  // namespace kt43x
