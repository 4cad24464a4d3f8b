// The hex edit control without the window: its data, the layout of the
// address, hexadecimal and text columns on a fixed character cell, the
// caret and its moves, keys, characters, the mouse hit test, scrolling,
// insertion and deletion, and copy and paste of the selection. No Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hexedit {

// Where the caret is.
enum Mode { kAddressColumn = 0, kTextColumn = 1, kHighDigit = 2, kLowDigit = 3 };

enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End, Tab, Insert, Delete };

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb };

inline constexpr char kBackspace = 0x08;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Caret {
    Rect rect;
    bool visible = false;
};

struct ScrollBar {
    int minimum = 0, maximum = 0, page = 0, position = 0;
    bool enabled = false;
};

class HexEditModel {
public:
    // The host's operations.
    void SetData(std::span<const std::uint8_t> bytes);
    // Copies the first bytes that fit into the destination; returns the length.
    int GetData(std::span<std::uint8_t> destination) const;
    void InsertZeros(int at, int count);
    void Delete(int from, int to);

    const std::vector<std::uint8_t>& data() const { return data_; }
    int length() const { return static_cast<int>(data_.size()); }
    bool hasData() const { return !data_.empty(); }

    // Columns and row width; each makes the layout due.
    void SetBytesPerRow(int n);
    void ShowColumns(bool address, bool hexadecimal, bool text);
    void SetWideAddresses(bool wide);
    int bytesPerRow() const { return bytes_per_row_; }
    int addressDigits() const;

    // The layout for a character cell and a client height, when due.
    void Layout(int charWidth, int lineHeight, int clientHeight);
    void MarkLayoutDue() { layout_due_ = true; }
    bool layoutDue() const { return layout_due_; }
    int charWidth() const { return char_width_; }
    int lineHeight() const { return line_height_; }
    int hexX() const { return hex_x_; }
    int textX() const { return text_x_; }
    int rows() const { return rows_; }
    bool allDataFits() const { return all_fits_; }
    ScrollBar scrollBar() const;

    int top() const { return top_; }
    int position() const { return position_; }
    Mode mode() const { return mode_; }
    int selectionStart() const { return sel_start_; }
    int selectionEnd() const { return sel_end_; }
    bool hasSelection() const { return sel_start_ >= 0 && sel_end_ >= 0; }
    // The selected bytes are [low, high).
    int selectionLow() const;
    int selectionHigh() const;
    // Drawn selected: in the column that holds the caret only.
    bool SelectedInHex(int index) const;
    bool SelectedInText(int index) const;

    // What a row shows.
    std::string AddressText(int row) const;
    std::string HexText(int row) const;
    std::string TextText(int row) const;
    static char TextChar(std::uint8_t byte);

    Caret CaretAt(int clientWidth, int clientHeight) const;

    // For assistive technology: every row as "0008: 41 42 43  ABC", one a
    // line, and where the caret is ("byte 0x12 of 32, high digit, 4F").
    std::string Content() const;
    std::string CaretDescription() const;

    // The user.
    void Move(int dx, int dy);
    void KeyDown(Key key, bool shift, bool ctrl);
    // A character typed, as its code (Latin-1); true when the data changed.
    bool Char(std::uint32_t code);
    // A left-button press at a point of the client area; false when it hit no byte.
    bool Click(int x, int y, bool shift);
    // The system reported the start of a drag after the press.
    void DragStarted();
    // thumbRow: the row the thumb was dragged to, for ScrollAction::Thumb.
    void Scroll(ScrollAction action, int thumbRow = 0);

    // The selection as "41 42 43" and as text (unprintable bytes as "."); empty without one.
    std::string CopyHex() const;
    std::string CopyText() const;
    // Overwrites bytes from the start of the selection (or the caret) on, never
    // past the end; false, with nothing changed, for text that is not pairs
    // of hexadecimal digits or without a byte to write.
    bool PasteHex(std::string_view text);
    bool PasteText(std::string_view bytes);

private:
    void ClearSelection() { sel_start_ = sel_end_ = -1; }
    // Scrolls the view; the caret moves with it when the scroll bar, not a key, scrolled.
    void ScrollTo(int newTop, bool moveCaret);
    int lastTop() const;
    bool PasteBytes(const std::vector<std::uint8_t>& bytes);

    std::vector<std::uint8_t> data_;
    int top_ = 0;
    int position_ = 0;
    Mode mode_ = kAddressColumn;
    int sel_start_ = -1, sel_end_ = -1;
    int bytes_per_row_ = 8;
    int rows_ = 0;
    bool show_address_ = true, show_hex_ = true, show_text_ = true;
    bool wide_addresses_ = false;
    int char_width_ = 1, line_height_ = 1;
    int hex_x_ = 0, text_x_ = 0;
    bool layout_due_ = true;
    bool all_fits_ = true;
};

}  // namespace hexedit
