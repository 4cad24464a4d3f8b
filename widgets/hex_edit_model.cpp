/*
 * Holds a byte buffer and turns keys, typed characters, clicks and scroll actions into edits,
 * caret moves and strings to paint. Caret, selection and view top are byte indexes; dividing by
 * bytes_per_row_ gives rows and columns. Changes of length or columns set layout_due_, and Layout
 * has to run after them, because scrolling, caret placement and hit testing use its results. Caret
 * keys and typed characters go through Move, which bounds the caret and scrolls after it; Move(0,
 * 0) does just that.
 */
#include "hex_edit_model.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace hexedit {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace

void HexEditModel::SetData(std::span<const std::uint8_t> bytes) {
    data_.assign(bytes.begin(), bytes.end());
    position_ = 0;
    top_ = 0;
    mode_ = kHighDigit;
    ClearSelection();
    layout_due_ = true;
}

// Returns the full length, not the number copied: with 20 bytes held and room for 8, it copies 8
// and returns 20.
int HexEditModel::GetData(std::span<std::uint8_t> destination) const {
    const std::size_t n = std::min(destination.size(), data_.size());
    std::copy_n(data_.begin(), n, destination.begin());
    return length();
}

// An index equal to the length appends, and a negative count inserts nothing. The selection goes
// because its indexes would no longer name the same bytes.
void HexEditModel::InsertZeros(int at, int count) {
    at = std::clamp(at, 0, length());
    data_.insert(data_.begin() + at, static_cast<std::size_t>(std::max(count, 0)), std::uint8_t{0});
    ClearSelection();
    layout_due_ = true;
}

// The upper end is clamped against the lower one, so a reversed range such as Delete(5, 2) removes
// nothing.
void HexEditModel::Delete(int from, int to) {
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    data_.erase(data_.begin() + from, data_.begin() + to);
    ClearSelection();
    // Deleting at the end can leave the caret past the data; it falls back to the last byte, or to
    // 0 when none is left.
    if (position_ > length() - 1) position_ = std::max(length() - 1, 0);
    layout_due_ = true;
}

void HexEditModel::SetBytesPerRow(int n) {
    bytes_per_row_ = std::max(n, 1);
    layout_due_ = true;
}

void HexEditModel::ShowColumns(bool address, bool hexadecimal, bool text) {
    show_address_ = address;
    show_hex_ = hexadecimal;
    show_text_ = text;
    layout_due_ = true;
}

void HexEditModel::SetWideAddresses(bool wide) {
    wide_addresses_ = wide;
    layout_due_ = true;
}

int HexEditModel::addressDigits() const {
    if (!show_address_) return 0;
    return wide_addresses_ ? 8 : 4;
}

// Does nothing unless due, so a new font or client height needs MarkLayoutDue first.
void HexEditModel::Layout(int charWidth, int lineHeight, int clientHeight) {
    if (!layout_due_) return;
    layout_due_ = false;
    char_width_ = std::max(charWidth, 1);
    line_height_ = std::max(lineHeight, 1);
    // With four address digits and 8 bytes a row, the digits start at cell 5, after one blank, and
    // the text at cell 5 + 24 = 29. A hidden column takes no width.
    hex_x_ = show_address_ ? (addressDigits() + 1) * char_width_ : 0;
    text_x_ = show_hex_ ? hex_x_ + 3 * bytes_per_row_ * char_width_ : hex_x_;
    rows_ = std::max(clientHeight, 0) / line_height_;
    all_fits_ = bytes_per_row_ * rows_ > length();
    // Shrinks to the rows in use, a partial one included: 20 bytes at 8 a row give 27 / 8 = 3.
    // Click refuses the space below.
    if (all_fits_) rows_ = (length() + bytes_per_row_ - 1) / bytes_per_row_;
}

ScrollBar HexEditModel::scrollBar() const {
    ScrollBar bar;
    bar.maximum = std::max(length() / bytes_per_row_ - 1, 0);
    bar.page = rows_;
    bar.position = top_ / bytes_per_row_;
    bar.enabled = bar.maximum - bar.minimum + 1 > bar.page;
    return bar;
}

int HexEditModel::selectionLow() const { return std::min(sel_start_, sel_end_); }
int HexEditModel::selectionHigh() const { return std::max(sel_start_, sel_end_); }

bool HexEditModel::SelectedInHex(int index) const {
    return hasSelection() && (mode_ == kHighDigit || mode_ == kLowDigit) && index >= selectionLow() &&
           index < selectionHigh();
}

bool HexEditModel::SelectedInText(int index) const {
    return hasSelection() && mode_ == kTextColumn && index >= selectionLow() && index < selectionHigh();
}

// The row counts from the top of the view and may be negative. Four digits show the low 16 bits:
// 0x10008 reads 0008.
std::string HexEditModel::AddressText(int row) const {
    const unsigned address = static_cast<unsigned>(top_ + row * bytes_per_row_);
    const int digits = wide_addresses_ ? 8 : 4;
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = 0; i < digits; ++i) text[digits - 1 - i] = kDigits[(address >> (4 * i)) & 0xF];
    return text;
}

std::string HexEditModel::HexText(int row) const {
    std::string text;
    const int first = top_ + row * bytes_per_row_;
    for (int i = first; i < first + bytes_per_row_; ++i) {
        if (i < length()) {
            text += kDigits[data_[i] >> 4];
            text += kDigits[data_[i] & 0xF];
            text += ' ';
        } else {
            text += "   ";
        }
    }
    return text;
}

char HexEditModel::TextChar(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
}

std::string HexEditModel::TextText(int row) const {
    std::string text;
    const int first = top_ + row * bytes_per_row_;
    for (int i = first; i < std::min(first + bytes_per_row_, length()); ++i) text += TextChar(data_[i]);
    return text;
}

Caret HexEditModel::CaretAt(int clientWidth, int clientHeight) const {
    const int offset = position_ - top_;
    // A caret above the view needs its own case: division truncates towards zero, so -3 / 8 would
    // give row 0 and draw it in the first row.
    const int r = offset >= 0 ? offset / bytes_per_row_ : -1;
    const int c = offset >= 0 ? offset % bytes_per_row_ : 0;
    Caret caret;
    caret.rect.y = r * line_height_;
    caret.rect.height = line_height_;
    caret.rect.width = char_width_;
    switch (mode_) {
        case kAddressColumn:
            caret.rect.x = 0;
            if (show_address_) caret.rect.width = addressDigits() * char_width_;
            break;
        case kTextColumn: caret.rect.x = text_x_ + c * char_width_; break;
        case kHighDigit: caret.rect.x = hex_x_ + 3 * c * char_width_; break;
        case kLowDigit: caret.rect.x = hex_x_ + (3 * c + 1) * char_width_; break;
    }
    caret.visible = r >= 0 && caret.rect.y < clientHeight && caret.rect.x < clientWidth;
    return caret;
}

// Rounds up to a whole row so that a partial last one is shown: 100 bytes, 8 a row, 10 rows give
// 100 - 80 = 20, hence 24.
int HexEditModel::lastTop() const {
    const int limit = length() - rows_ * bytes_per_row_;
    if (limit <= 0) return 0;
    return (limit + bytes_per_row_ - 1) / bytes_per_row_ * bytes_per_row_;
}

void HexEditModel::ScrollTo(int newTop, bool moveCaret) {
    newTop = std::max(newTop, 0);
    // Shifts the caret as far as the view, so it keeps its place in the window unless the clamp
    // stops it. This needs the old top_.
    if (moveCaret) position_ = std::clamp(position_ + newTop - top_, 0, std::max(length() - 1, 0));
    top_ = newTop;
}

void HexEditModel::Scroll(ScrollAction action, int thumbRow) {
    switch (action) {
        case ScrollAction::LineUp:
            if (top_ > 0) ScrollTo(top_ - bytes_per_row_, true);
            break;
        case ScrollAction::LineDown:
            if (top_ < length() - rows_ * bytes_per_row_) ScrollTo(top_ + bytes_per_row_, true);
            break;
        case ScrollAction::PageUp: ScrollTo(std::max(top_ - rows_ * bytes_per_row_, 0), true); break;
        case ScrollAction::PageDown:
            ScrollTo(std::max(std::min(top_ + rows_ * bytes_per_row_, lastTop()), top_), true);
            break;
        case ScrollAction::Thumb: ScrollTo(thumbRow * bytes_per_row_, true); break;
    }
}

// In the hexadecimal column a horizontal step goes by digit: right from the high digit stays on
// the byte, right from the low digit enters the next. In the address column nothing moves, and the
// view does not scroll either.
void HexEditModel::Move(int dx, int dy) {
    const int before = position_;
    switch (mode_) {
        case kAddressColumn: return;
        case kTextColumn: position_ += dx + dy * bytes_per_row_; break;
        case kHighDigit:
            if (dx != 0) mode_ = kLowDigit;
            if (dx == -1) --position_;
            position_ += dy * bytes_per_row_;
            break;
        case kLowDigit:
            if (dx != 0) mode_ = kHighDigit;
            if (dx == 1) ++position_;
            position_ += dy * bytes_per_row_;
            break;
    }
    if (position_ < 0) position_ = 0;
    // A step past the end is taken back, not clamped: with 20 bytes at 8 a row, down from 14 gives
    // 22 and returns to 14.
    if (position_ >= length()) position_ -= dy * bytes_per_row_ + dx;
    // Guards what the rule above cannot: no data, or a move from beyond the end.
    if (position_ >= length() || position_ < 0) position_ = std::clamp(before, 0, std::max(length() - 1, 0));
    if (position_ < top_) top_ = std::max(top_ - bytes_per_row_, 0);
    if (position_ >= top_ + rows_ * bytes_per_row_) top_ += bytes_per_row_;
}

// The anchor is taken before the key moves the caret and the other end after it. Insert and Delete
// skip the clearing because they read the selected range.
void HexEditModel::KeyDown(Key key, bool shift, bool ctrl) {
    const bool moves = key != Key::Insert && key != Key::Delete && key != Key::Tab;
    if (moves && shift) {
        if (!hasSelection()) sel_start_ = position_;
    } else if (key != Key::Insert && key != Key::Delete) {
        ClearSelection();
    }
    switch (key) {
        case Key::Left: Move(-1, 0); break;
        case Key::Right: Move(1, 0); break;
        case Key::Up: Move(0, -1); break;
        case Key::Down: Move(0, 1); break;
        case Key::PageUp:
        case Key::PageDown: {
            // Scroll carries the caret along, but a paging key leaves it on its byte, so the index
            // is put back. Outside the address column, Move(0, 0) then brings the view one row
            // towards a caret out of sight.
            const int keep = position_;
            Scroll(key == Key::PageUp ? ScrollAction::PageUp : ScrollAction::PageDown);
            position_ = keep;
            Move(0, 0);
            break;
        }
        case Key::Home:
            if (ctrl) {
                top_ = 0;
                position_ = 0;
            } else {
                position_ -= position_ % bytes_per_row_;
            }
            Move(0, 0);
            break;
        case Key::End:
            if (ctrl) {
                position_ = std::max(length() - 1, 0);
                // Rounding to the nearest row can miss a short last one: 97 bytes, 8 a row, 10
                // rows give (12 - 10) * 8 = 16, showing up to byte 95. Move(0, 0) then finds the
                // caret on 96 and scrolls to 24.
                top_ = all_fits_ ? 0
                                 : std::max((length() + bytes_per_row_ / 2) / bytes_per_row_ - rows_, 0) *
                                       bytes_per_row_;
            } else {
                position_ = std::min(position_ - position_ % bytes_per_row_ + bytes_per_row_ - 1,
                                     std::max(length() - 1, 0));
            }
            Move(0, 0);
            break;
        case Key::Tab:
            mode_ = (mode_ == kAddressColumn || mode_ == kTextColumn) ? kHighDigit : kTextColumn;
            Move(0, 0);
            break;
        case Key::Insert:
            // Inserts at the caret as many zeros as bytes are selected, replacing nothing. The
            // minimum of 1 serves the empty selection that DragStarted leaves.
            InsertZeros(position_, hasSelection() ? std::max(selectionHigh() - selectionLow(), 1) : 1);
            break;
        case Key::Delete:
            if (hasSelection()) {
                position_ = selectionLow();
                Delete(selectionLow(), selectionHigh());
            } else if (position_ < length()) {
                Delete(position_, position_ + 1);
            }
            break;
    }
    if (moves && shift) {
        const bool forward = key == Key::Right || key == Key::Down;
        // The end is exclusive, so among the digits a forward step adds 1 to take in the caret's
        // byte: Shift+Right from the high digit of byte 4 reaches its low digit and selects [4,
        // 5).
        sel_end_ = position_ + ((mode_ == kHighDigit || mode_ == kLowDigit) && forward ? 1 : 0);
    }
}

std::string HexEditModel::Content() const {
    std::string text;
    for (int first = 0; first < length(); first += bytes_per_row_) {
        const int last = std::min(first + bytes_per_row_, length());
        if (!text.empty()) text += '\n';
        // AddressText adds top_ back, so the row is made relative to the view: with top_ at 16 and
        // 8 a row, first = 0 becomes row -2 and prints address 0.
        text += AddressText((first - top_) / bytes_per_row_) + ":";
        for (int i = first; i < last; ++i) {
            text += ' ';
            text += kDigits[data_[i] >> 4];
            text += kDigits[data_[i] & 0xF];
        }
        text += "  ";
        for (int i = first; i < last; ++i) text += TextChar(data_[i]);
    }
    return text;
}

std::string HexEditModel::CaretDescription() const {
    if (!hasData()) return "no data";
    static const char* const kPlaces[] = {"address", "text", "high digit", "low digit"};
    char text[96];
    const std::uint8_t byte = position_ < length() ? data_[position_] : 0;
    std::snprintf(text, sizeof text, "byte 0x%02X of %d, %s, %c%c", static_cast<unsigned>(position_),
                  length(), kPlaces[mode_], kDigits[byte >> 4], kDigits[byte & 0xF]);
    std::string description = text;
    if (hasSelection()) {
        const int n = selectionHigh() - selectionLow();
        description += ", " + std::to_string(n) + (n == 1 ? " byte selected" : " bytes selected");
    }
    return description;
}

// The result speaks of the data alone: Backspace just steps left and returns false although the
// caret may have moved.
bool HexEditModel::Char(std::uint32_t code) {
    if (!hasData() || code == '\t') return false;
    if (code == kBackspace) {
        Move(-1, 0);
        return false;
    }
    ClearSelection();
    if (position_ >= length() || code > 0xFF) return false;
    std::uint8_t& byte = data_[position_];
    switch (mode_) {
        case kAddressColumn: return false;
        case kTextColumn:
            // Control characters are keys, not text: Enter or Ctrl+letter would store a byte unseen.
            if (code < 0x20 || code == 0x7F) return false;
            byte = static_cast<std::uint8_t>(code);
            break;
        case kHighDigit:
        case kLowDigit: {
            const bool digit = (code >= '0' && code <= '9') || (code >= 'a' && code <= 'f');
            if (!digit) return false;
            const int value = *HexDigit(static_cast<char>(code));
            // With byte 4F, typing a gives AF on the high digit and 4A on the low one.
            byte = mode_ == kHighDigit ? static_cast<std::uint8_t>((value << 4) | (byte & 0x0F))
                                       : static_cast<std::uint8_t>((byte & 0xF0) | value);
            break;
        }
    }
    Move(1, 0);
    return true;
}

bool HexEditModel::Click(int x, int y, bool shift) {
    if (!hasData() || x < 0 || y < 0) return false;
    const int r = y / line_height_;
    const int k = x / char_width_;
    if (r >= rows_) return false;
    const int rowStart = top_ + r * bytes_per_row_;
    std::optional<int> hit;
    Mode mode = kAddressColumn;
    bool hexColumn = false;
    const int h = k - hex_x_ / char_width_;
    const int t = k - text_x_ / char_width_;
    if (k < addressDigits()) {
        hit = rowStart;
    } else if (show_hex_ && h >= (show_address_ ? -1 : 0) && h < 3 * bytes_per_row_ - 1) {
        // The blank before a pair belongs to it, so h + 1 forms groups of blank, high, low: h = 2
        // gives byte 1, high digit, and h = 4 its low digit. The row's last blank is excluded, as
        // it would count as a byte of the next row.
        hit = rowStart + (h + 1) / 3;
        mode = (h + 1) % 3 == 2 ? kLowDigit : kHighDigit;
        hexColumn = true;
    } else if (show_text_ && t >= 0 && t < bytes_per_row_) {
        hit = rowStart + t;
        mode = kTextColumn;
    }
    if (!hit || *hit >= length()) return false;
    // The old caret becomes the anchor, so this has to precede the change of position_.
    if (shift) sel_start_ = position_;
    position_ = *hit;
    mode_ = mode;
    if (shift)
        sel_end_ = position_ + (hexColumn ? 1 : 0);
    else
        ClearSelection();
    return true;
}

void HexEditModel::DragStarted() { sel_start_ = sel_end_ = position_; }

std::string HexEditModel::CopyHex() const {
    std::string text;
    if (!hasSelection()) return text;
    for (int i = selectionLow(); i < std::min(selectionHigh(), length()); ++i) {
        if (!text.empty()) text += ' ';
        text += kDigits[data_[i] >> 4];
        text += kDigits[data_[i] & 0xF];
    }
    return text;
}

std::string HexEditModel::CopyText() const {
    std::string text;
    if (!hasSelection()) return text;
    for (int i = selectionLow(); i < std::min(selectionHigh(), length()); ++i) text += TextChar(data_[i]);
    return text;
}

bool HexEditModel::PasteHex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::optional<int> high;
    // Everything is parsed before a byte is written, so a bad character leaves the data alone.
    // Pairs need no separator: "4142" equals "41 42", while "4 1" is refused.
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
            if (high) return false;  // a lone digit
            continue;
        }
        const auto digit = HexDigit(c);
        if (!digit) return false;
        if (high) {
            bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *digit));
            high.reset();
        } else {
            high = *digit;
        }
    }
    if (high) return false;
    return PasteBytes(bytes);
}

bool HexEditModel::PasteText(std::string_view bytes) {
    return PasteBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool HexEditModel::PasteBytes(const std::vector<std::uint8_t>& bytes) {
    const int start = hasSelection() ? selectionLow() : position_;
    if (bytes.empty() || start >= length()) return false;
    // With 20 bytes, pasting five at 18 writes two and leaves the caret on 19. The length stays
    // the same, so no layout is due.
    const int n = std::min(static_cast<int>(bytes.size()), length() - start);
    std::copy_n(bytes.begin(), n, data_.begin() + start);
    ClearSelection();
    position_ = std::min(start + n, length() - 1);
    if (mode_ == kLowDigit) mode_ = kHighDigit;
    Move(0, 0);
    return true;
}

}  // namespace hexedit
