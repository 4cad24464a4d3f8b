// Text that comes from outside (arguments, files, the recorder's bytes) on
// its way to one line of a terminal or a printed page; no Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kt43x {

// The code points of UTF-8 text; nothing when the bytes are not UTF-8
// (a cut sequence, an overlong form, a surrogate, a value past U+10FFFF).
std::optional<std::u32string> decode_utf8(std::string_view text);

// The recorder stores plain bytes, each a Latin-1 character; this is their UTF-8 text.
std::string latin1_to_utf8(std::string_view bytes);
// UTF-8 text as Latin-1 bytes, one a character; nothing when it is not
// UTF-8 or holds a character beyond U+00FF, which no byte can store.
std::optional<std::string> utf8_to_latin1(std::string_view utf8);

// The bytes as one line that shows them all: control characters (C0, DEL and
// C1) and bytes that are not part of UTF-8 become \xNN, a backslash \\;
// other UTF-8 stays as it is. So no byte can end, forge or garble a line.
std::string escaped_text(std::string_view bytes);

// Two upper-case hex digits a byte, in order, as the archive keys and the
// exports name serial numbers, stamps and the user memory.
std::string hex_digits(std::span<const std::uint8_t> bytes);

}  // namespace kt43x
