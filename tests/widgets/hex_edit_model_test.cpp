// The hex edit control's logic on a fixed character cell of 8 x 16 pixels.
#include "widgets/hex_edit_model.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace hexedit {
namespace {

constexpr int kW = 8, kH = 16;

// Each byte equals its own offset, so a test can tell from a value where the byte came from. This
// holds up to 256 bytes, after which the values wrap.
std::vector<std::uint8_t> counting(int n) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// A control of `rows` lines holding n bytes 0, 1, 2, ...
HexEditModel model(int n, int rows = 4) {
    // The data goes in before Layout, which works out the rows from it and from the height. The
    // local vector dies on return, so the model handed back must not refer to it.
    HexEditModel m;
    const auto bytes = counting(n);
    m.SetData(bytes);
    m.Layout(kW, kH, rows * kH);
    return m;
}

// The pixel of the middle of character cell k on row r.
int cellX(int k) { return k * kW + kW / 2; }
// Half a cell in from the edge, so rounding cannot move a click to a neighbour; the edges
// themselves have their own test below.
int rowY(int r) { return r * kH + kH / 2; }

// 32 bytes fill the four rows exactly, yet allDataFits() is false: it needs a free place after the
// last byte, as the 31-byte case in the editing test shows. The scroll bar is still disabled,
// because a maximum of 3 with a page of 4 leaves 3 - 4 + 1 = 0 steps.
TEST(HexEditLayout, ThirtyTwoBytesInFourRowsOfEight) {
    HexEditModel m = model(32);
    EXPECT_EQ(m.hexX(), 5 * kW);
    EXPECT_EQ(m.textX(), 5 * kW + 24 * kW);
    EXPECT_EQ(m.rows(), 4);
    EXPECT_FALSE(m.allDataFits());
    const char* addresses[] = {"0000", "0008", "0010", "0018"};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(m.AddressText(r), addresses[r]);
    // Each byte takes three cells, its blank included, so the text ends in a blank and is as wide
    // as the column.
    EXPECT_EQ(m.HexText(1), "08 09 0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(m.mode(), kHighDigit);
    EXPECT_EQ(m.position(), 0);
    EXPECT_EQ(m.CaretAt(400, 64).rect, (Rect{5 * kW, 0, kW, kH}));
    const ScrollBar bar = m.scrollBar();
    EXPECT_EQ(bar.maximum, 3);
    EXPECT_EQ(bar.page, 4);
    EXPECT_FALSE(bar.enabled);
}

// Wide addresses have 8 digits and a blank, which moves the hexadecimal column to cell 9. Ten
// bytes in a view of ten rows give rows() 2, since only rows with data count. In the text column
// 0x20 and 0x7E show as themselves, while 0x00, 0x7F, 0x80, 0xFF and 0x0A become dots.
TEST(HexEditLayout, ColumnsWideAddressesAndShortRows) {
    HexEditModel m;
    const std::vector<std::uint8_t> bytes = {0x41, 0x00, 0x7F, 0x7E, 0x20, 0x80, 0xFF, 0x0A, 0x31, 0x32};
    m.SetData(bytes);
    m.SetWideAddresses(true);
    m.Layout(kW, kH, 10 * kH);
    EXPECT_EQ(m.hexX(), 9 * kW);
    EXPECT_TRUE(m.allDataFits());
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.AddressText(1), "00000008");
    EXPECT_EQ(m.TextText(0), "A..~ ...");
    // A short row is padded with blanks to the full column width.
    EXPECT_EQ(m.HexText(1), "31 32                   ");
    // The arguments stand for address, hexadecimal and text. Hidden columns take no width, so the
    // text starts at pixel 0 after the new Layout.
    m.ShowColumns(false, false, true);
    m.Layout(kW, kH, 10 * kH);
    EXPECT_EQ(m.hexX(), 0);
    EXPECT_EQ(m.textX(), 0);
}

// The view moves in whole rows of 8 bytes, and a page is the 4 visible rows, 32 bytes. 100 bytes
// take 13 rows, so the last full view starts at row 9, byte 72.
TEST(HexEditLayout, ScrollBarOfALongBuffer) {
    HexEditModel m = model(100, 4);
    EXPECT_FALSE(m.allDataFits());
    const ScrollBar bar = m.scrollBar();
    EXPECT_EQ(bar.maximum, 11);
    EXPECT_TRUE(bar.enabled);
    m.Scroll(ScrollAction::PageDown);
    EXPECT_EQ(m.top(), 32);
    EXPECT_EQ(m.position(), 32);  // the scroll bar takes the caret along
    // The thumb value is a row number, not a byte offset: 20 * 8 = 160.
    m.Scroll(ScrollAction::Thumb, 20);
    EXPECT_EQ(m.top(), 160);
    // Row 2 is byte 16; two pages would lead to 48 and then 80, and the second is held at 72.
    m.Scroll(ScrollAction::Thumb, 2);
    m.Scroll(ScrollAction::PageDown);
    m.Scroll(ScrollAction::PageDown);
    EXPECT_EQ(m.top(), 72);  // not beyond the last full view
    m.Scroll(ScrollAction::LineDown);
    EXPECT_EQ(m.top(), 72);
    // Going up from 72 passes 40 and 8; the third page would be negative and stops at 0.
    m.Scroll(ScrollAction::PageUp);
    m.Scroll(ScrollAction::PageUp);
    m.Scroll(ScrollAction::PageUp);
    EXPECT_EQ(m.top(), 0);
    m.Scroll(ScrollAction::LineUp);
    EXPECT_EQ(m.top(), 0);
}

// One key press from a given start. A length of 31 makes the last row one byte short.
struct MoveCase {
    const char* name;
    int length;
    int position;
    Mode mode;
    Key key;
    bool ctrl;
    int wantPosition;
    Mode wantMode;
};

// In the hexadecimal column Left and Right move by digit, so a byte takes two steps. At either end
// of the data the position stays while the digit still flips: Right from the low digit of byte 31
// gives its high digit. Up on the first row goes to byte 0, but Down stays put when the byte 8
// further on does not exist, as with 29 + 8 = 37 of 31.
TEST(HexEditKeys, MovesAtTheEdgesOfRowsAndData) {
    const MoveCase cases[] = {
        {"right from high digit", 32, 5, kHighDigit, Key::Right, false, 5, kLowDigit},
        {"right from low digit", 32, 5, kLowDigit, Key::Right, false, 6, kHighDigit},
        {"left from high digit", 32, 5, kHighDigit, Key::Left, false, 4, kLowDigit},
        {"left from low digit", 32, 5, kLowDigit, Key::Left, false, 5, kHighDigit},
        {"right at the end of a row", 32, 7, kLowDigit, Key::Right, false, 8, kHighDigit},
        {"right from the last byte", 32, 31, kLowDigit, Key::Right, false, 31, kHighDigit},
        {"left from byte 0", 32, 0, kHighDigit, Key::Left, false, 0, kLowDigit},
        {"text right at the end", 32, 31, kTextColumn, Key::Right, false, 31, kTextColumn},
        {"text left at the start", 32, 0, kTextColumn, Key::Left, false, 0, kTextColumn},
        {"up on the first row", 32, 3, kTextColumn, Key::Up, false, 0, kTextColumn},
        {"down on the last row", 32, 27, kHighDigit, Key::Down, false, 27, kHighDigit},
        {"down to a short row", 31, 29, kTextColumn, Key::Down, false, 29, kTextColumn},
        {"down", 32, 3, kTextColumn, Key::Down, false, 11, kTextColumn},
        {"home", 32, 13, kHighDigit, Key::Home, false, 8, kHighDigit},
        {"end", 32, 9, kLowDigit, Key::End, false, 15, kLowDigit},
        {"end of a short last row", 31, 25, kHighDigit, Key::End, false, 30, kHighDigit},
        {"ctrl home", 32, 20, kTextColumn, Key::Home, true, 0, kTextColumn},
        {"ctrl end", 32, 2, kTextColumn, Key::End, true, 31, kTextColumn},
        {"tab from high digit", 32, 4, kHighDigit, Key::Tab, false, 4, kTextColumn},
        {"tab from low digit", 32, 4, kLowDigit, Key::Tab, false, 4, kTextColumn},
        {"tab from text", 32, 4, kTextColumn, Key::Tab, false, 4, kHighDigit},
        {"tab from address", 32, 8, kAddressColumn, Key::Tab, false, 8, kHighDigit},
        {"address does not move", 32, 8, kAddressColumn, Key::Down, false, 8, kAddressColumn},
    };
    for (const auto& c : cases) {
        HexEditModel m = model(c.length);
        // Reach the start by clicks: the text column, the high or low digit, or the address.
        const int row = c.position / 8, col = c.position % 8;
        // Position 13 on its high digit is row 1, column 5, so cell 5 + 3 * 5 = 20, pixel (164,
        // 24). A click on the address selects the first byte of its row, so cases starting there
        // need a multiple of 8.
        const int k = c.mode == kTextColumn  ? 29 + col
                      : c.mode == kHighDigit ? 5 + 3 * col
                      : c.mode == kLowDigit  ? 6 + 3 * col
                                             : 0;
        // A start that was not reached would make the key's result meaningless, so these two
        // checks end the test.
        ASSERT_TRUE(m.Click(cellX(k), rowY(row), false)) << c.name;
        ASSERT_EQ(m.mode(), c.mode) << c.name;
        m.KeyDown(c.key, false, c.ctrl);
        EXPECT_EQ(m.position(), c.wantPosition) << c.name;
        EXPECT_EQ(m.mode(), c.wantMode) << c.name;
    }
}

// Byte 32 is on row 4, one below the four visible rows, so the top moves by a single row to 8 and
// the caret ends on screen row 3.
TEST(HexEditKeys, TheViewFollowsTheCaretOneRowAtATime) {
    HexEditModel m = model(100, 4);
    for (int i = 0; i < 4; ++i) m.KeyDown(Key::Down, false, false);
    EXPECT_EQ(m.position(), 32);
    EXPECT_EQ(m.top(), 8);
    EXPECT_EQ(m.CaretAt(400, 64).rect.y, 3 * kH);
    m.KeyDown(Key::End, false, true);
    EXPECT_EQ(m.position(), 99);
    EXPECT_EQ(m.top(), 72);  // (100 + 4) / 8 - 4 rows
    EXPECT_TRUE(m.CaretAt(400, 64).visible);
    m.KeyDown(Key::Home, false, true);
    EXPECT_EQ(m.top(), 0);
    // Page Down scrolls the view but leaves the caret, which the view then follows back.
    m.KeyDown(Key::PageDown, false, false);
    EXPECT_EQ(m.position(), 0);
    // The Page Down key moves three rows, one fewer than are visible, so a row stays in sight; the
    // scroll bar's page moves all four.
    EXPECT_EQ(m.top(), 24);
    EXPECT_FALSE(m.CaretAt(400, 64).visible);
}

// Char returns true when it has stored something. A digit replaces only its half of the byte: '4'
// turns 0x12 into 0x42, then 'f' makes it 0x4F and the caret goes on to the next high digit.
TEST(HexEditTyping, DigitsAndText) {
    HexEditModel m = model(32);
    ASSERT_TRUE(m.Click(cellX(5 + 3 * 2), rowY(2), false));  // byte 0x12, high digit
    EXPECT_EQ(m.position(), 0x12);
    EXPECT_FALSE(m.Char('F'));  // upper case is not taken
    EXPECT_TRUE(m.Char('4'));
    EXPECT_EQ(m.mode(), kLowDigit);
    EXPECT_TRUE(m.Char('f'));
    EXPECT_EQ(m.data()[0x12], 0x4F);
    EXPECT_EQ(m.position(), 0x13);
    EXPECT_EQ(m.mode(), kHighDigit);
    EXPECT_FALSE(m.Char('g'));
    EXPECT_EQ(m.data()[0x13], 0x13);

    m.KeyDown(Key::Tab, false, false);
    EXPECT_TRUE(m.Char('A'));
    EXPECT_EQ(m.data()[0x13], 0x41);
    EXPECT_EQ(m.position(), 0x14);
    EXPECT_FALSE(m.Char('\r'));  // Enter stores nothing
    EXPECT_FALSE(m.Char(0x263A));
    EXPECT_EQ(m.data()[0x14], 0x14);
    // The result is false although the caret moves, because backspace steps left and leaves the
    // data alone.
    EXPECT_FALSE(m.Char(kBackspace));
    EXPECT_EQ(m.position(), 0x13);
    EXPECT_EQ(m.data()[0x13], 0x41);
    // Switching columns is the work of KeyDown, so a tab character is not stored as text.
    EXPECT_FALSE(m.Char('\t'));

    m.KeyDown(Key::Home, false, true);
    m.KeyDown(Key::Tab, false, false);
    m.KeyDown(Key::Tab, false, false);
    m.Click(0, rowY(0), false);  // the address column takes no typing
    EXPECT_FALSE(m.Char('7'));
    EXPECT_EQ(m.data()[0], 0);
}

// SetData is not called here. Layout, typing, clicks and keys must all cope with an empty buffer
// and leave the caret at 0.
TEST(HexEditTyping, NothingWithoutData) {
    HexEditModel m;
    m.Layout(kW, kH, 64);
    EXPECT_FALSE(m.Char('4'));
    EXPECT_FALSE(m.Click(cellX(5), rowY(0), false));
    m.KeyDown(Key::Right, false, false);
    m.KeyDown(Key::Delete, false, false);
    EXPECT_EQ(m.position(), 0);
    EXPECT_EQ(m.length(), 0);
}

// The selection is half-open: low is its first byte, high the one after its last.
struct SelectCase {
    const char* name;
    int start;  // text-column position (or hex when hex is set)
    bool hex;
    std::vector<Key> keys;  // with Shift
    int low, high;
};

// Going forward in the hexadecimal column, the caret's byte is included: Down from 2 lands on 10
// and selects 2 to 11. In the text column the caret stands before its byte, so the same move gives
// 2 to 10. Going backward, the starting byte is left out in both: Home from 12 gives 8 to 12.
TEST(HexEditSelection, ShiftExtendsByKeys) {
    const SelectCase cases[] = {
        {"two rights from high digit 0", 0, true, {Key::Right, Key::Right}, 0, 2},
        {"one right from high digit", 3, true, {Key::Right}, 3, 4},
        {"two lefts in text", 5, false, {Key::Left, Key::Left}, 3, 5},
        {"down in hex", 2, true, {Key::Down}, 2, 11},
        {"down in text", 2, false, {Key::Down}, 2, 10},
        {"end of row in text", 10, false, {Key::End}, 10, 15},
        {"ctrl-less home in hex", 12, true, {Key::Home}, 8, 12},
    };
    for (const auto& c : cases) {
        HexEditModel m = model(32);
        const int k = c.hex ? 5 + 3 * (c.start % 8) : 29 + c.start % 8;
        ASSERT_TRUE(m.Click(cellX(k), rowY(c.start / 8), false)) << c.name;
        for (Key key : c.keys) m.KeyDown(key, true, false);
        ASSERT_TRUE(m.hasSelection()) << c.name;
        EXPECT_EQ(m.selectionLow(), c.low) << c.name;
        EXPECT_EQ(m.selectionHigh(), c.high) << c.name;
        // A selection belongs to the column it was made in, and the other column must not show it.
        EXPECT_EQ(m.SelectedInHex(c.low), c.hex) << c.name;
        EXPECT_EQ(m.SelectedInText(c.low), !c.hex) << c.name;
        EXPECT_FALSE(m.SelectedInHex(c.high) || m.SelectedInText(c.high)) << c.name;
        // A move without Shift drops the selection.
        m.KeyDown(Key::Right, false, false);
        EXPECT_FALSE(m.hasSelection()) << c.name;
    }
}

// The second click extends within the hexadecimal column and includes byte 12, hence 13. The third
// lands in the text column, so a new selection starts from the caret at 12 instead of the old
// start at 2, and byte 25 is excluded.
TEST(HexEditSelection, ShiftClickAndDrag) {
    HexEditModel m = model(32);
    ASSERT_TRUE(m.Click(cellX(5 + 3 * 2), rowY(0), false));  // byte 2
    ASSERT_TRUE(m.Click(cellX(6 + 3 * 4), rowY(1), true));   // low digit of byte 12
    EXPECT_EQ(m.selectionLow(), 2);
    EXPECT_EQ(m.selectionHigh(), 13);
    EXPECT_EQ(m.mode(), kLowDigit);
    ASSERT_TRUE(m.Click(cellX(29 + 1), rowY(3), true));  // text of byte 25
    EXPECT_EQ(m.selectionLow(), 12);
    EXPECT_EQ(m.selectionHigh(), 25);
    ASSERT_TRUE(m.Click(cellX(29), rowY(0), false));
    EXPECT_FALSE(m.hasSelection());
    // A drag that has just begun has a selection of no bytes, so hasSelection() does not promise
    // that low is less than high.
    m.DragStarted();
    EXPECT_TRUE(m.hasSelection());
    EXPECT_EQ(m.selectionLow(), m.selectionHigh());
}

// For a miss, position and mode are those of a fresh model, byte 0 and its high digit, since the
// click must change nothing.
struct HitCase {
    int x, y;
    bool hit;
    int position;
    Mode mode;
};

// Each cell includes its left edge and excludes its right one. The blank before a byte counts as
// its high digit, so pixel 56, cell 7, belongs to byte 1, and the blank after the address to the
// first byte of the row. The blank in cell 28 has no byte behind it and misses.
TEST(HexEditMouse, HitTestAtCellEdges) {
    const HitCase cases[] = {
        {0, 0, true, 0, kAddressColumn},
        {4 * kW - 1, rowY(2), true, 16, kAddressColumn},
        {4 * kW, rowY(1), true, 8, kHighDigit},  // the blank after the address
        {5 * kW, 0, true, 0, kHighDigit},        // first digit
        {6 * kW - 1, 0, true, 0, kHighDigit},
        {6 * kW, 0, true, 0, kLowDigit},  // second digit
        {7 * kW - 1, rowY(3), true, 24, kLowDigit},
        {7 * kW, 0, true, 1, kHighDigit},          // the blank before byte 1
        {(5 + 22) * kW, 0, true, 7, kLowDigit},    // second digit of the last byte of a row
        {(5 + 23) * kW, 0, false, 0, kHighDigit},  // the blank after it belongs to no byte
        {29 * kW, rowY(1), true, 8, kTextColumn},
        {37 * kW - 1, rowY(1), true, 15, kTextColumn},
        {37 * kW, rowY(1), false, 0, kHighDigit},  // right of the text
        {cellX(5), 4 * kH, false, 0, kHighDigit},  // below the last row
    };
    for (const auto& c : cases) {
        HexEditModel m = model(32);
        EXPECT_EQ(m.Click(c.x, c.y, false), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(m.position(), c.position) << c.x << "," << c.y;
        EXPECT_EQ(m.mode(), c.mode) << c.x << "," << c.y;
    }
}

// The last row holds only bytes 8 and 9. A click must be tested against the length as well as the
// column, or the caret could land on byte 10.
TEST(HexEditMouse, ClicksBeyondTheDataOfAShortRowDoNothing) {
    HexEditModel m = model(10, 6);
    EXPECT_EQ(m.rows(), 2);
    EXPECT_FALSE(m.Click(cellX(29 + 2), rowY(1), false));  // byte 10
    EXPECT_TRUE(m.Click(cellX(29 + 1), rowY(1), false));
    EXPECT_EQ(m.position(), 9);
    EXPECT_FALSE(m.Click(cellX(5), rowY(2), false));
    m.ShowColumns(false, true, true);
    m.Layout(kW, kH, 6 * kH);
    EXPECT_TRUE(m.Click(cellX(0), rowY(0), false));  // no address: the first cell is a digit
    EXPECT_EQ(m.mode(), kHighDigit);
}

// Each block starts from a new model, so lengths and positions do not carry over. Insert puts
// zeros in front of the caret's byte, Delete removes that byte, and with a selection both work on
// as many bytes as are selected.
TEST(HexEditEditing, InsertAndDeleteAtBothEnds) {
    {
        HexEditModel m = model(32);
        m.KeyDown(Key::Insert, false, false);
        EXPECT_EQ(m.length(), 33);
        EXPECT_EQ(m.data()[0], 0);
        EXPECT_EQ(m.data()[1], 0);
        std::uint8_t first[32];
        // GetData returns the full length, 33, even though the buffer holds only 32, so a caller
        // can see that the copy was cut. The inserted zero moved old byte 30 to index 31.
        EXPECT_EQ(m.GetData(first), 33);
        EXPECT_EQ(first[31], 30);
    }
    {
        HexEditModel m = model(32);
        m.KeyDown(Key::End, false, true);
        m.KeyDown(Key::Insert, false, false);
        EXPECT_EQ(m.length(), 33);
        EXPECT_EQ(m.data()[31], 0);
        EXPECT_EQ(m.data()[32], 31);
    }
    {
        HexEditModel m = model(32);
        m.KeyDown(Key::Right, true, false);
        m.KeyDown(Key::Right, true, false);
        m.KeyDown(Key::Right, true, false);  // bytes 0 and 1
        m.KeyDown(Key::Insert, false, false);
        EXPECT_EQ(m.length(), 34);
        EXPECT_FALSE(m.hasSelection());
    }
    {
        HexEditModel m = model(32);
        m.KeyDown(Key::Delete, false, false);
        EXPECT_EQ(m.length(), 31);
        EXPECT_EQ(m.data()[0], 1);
    }
    {
        HexEditModel m = model(32);
        m.KeyDown(Key::End, false, true);
        m.KeyDown(Key::Delete, false, false);
        EXPECT_EQ(m.length(), 31);
        // Offset 31 no longer exists after the delete, so the caret steps back to stay on a byte.
        EXPECT_EQ(m.position(), 30);  // back on the last byte
        m.Layout(kW, kH, 4 * kH);
        EXPECT_TRUE(m.allDataFits());
    }
    {
        HexEditModel m = model(32);
        ASSERT_TRUE(m.Click(cellX(29 + 5), rowY(0), false));
        m.KeyDown(Key::Left, true, false);
        m.KeyDown(Key::Left, true, false);
        m.KeyDown(Key::Delete, false, false);
        EXPECT_EQ(m.length(), 30);
        EXPECT_EQ(m.position(), 3);
        // Bytes 3 and 4 are gone, and the old byte 5 has moved down to the caret.
        EXPECT_EQ(m.data()[3], 5);
    }
    {
        // An emptied buffer has no last byte to step back to, so the caret goes to 0.
        HexEditModel m = model(4);
        m.Delete(0, 4);
        EXPECT_EQ(m.length(), 0);
        EXPECT_EQ(m.position(), 0);
    }
}

// Without a selection the copy is empty. The hexadecimal form keeps every value, while the text
// form loses the unprintable ones: 0x00, 0x7F and 0xE9 all come out as dots.
TEST(HexEditClipboard, CopyAsHexAndAsText) {
    HexEditModel m;
    const std::vector<std::uint8_t> bytes = {'K', 'T', 0x00, 0x7F, 'a', 0xE9};
    m.SetData(bytes);
    m.Layout(kW, kH, 64);
    EXPECT_EQ(m.CopyHex(), "");
    m.KeyDown(Key::End, true, false);
    m.KeyDown(Key::Right, true, false);
    EXPECT_EQ(m.CopyHex(), "4B 54 00 7F 61 E9");
    EXPECT_EQ(m.CopyText(), "KT..a.");
}

struct PasteCase {
    const char* text;
    bool hex;
    bool taken;
    std::vector<std::uint8_t> want;  // the 6 bytes afterwards
};

// Pasting overwrites and does not lengthen the data. Hexadecimal text needs whole pairs of digits
// in either case, next to each other or parted by blanks, commas or line ends; "4 1" splits a pair
// and is refused.
TEST(HexEditClipboard, PasteOverwritesFromTheSelectionOrCaret) {
    const PasteCase cases[] = {
        {"41 42", true, true, {0, 0x41, 0x42, 3, 4, 5}},
        {"4142,4f\n", true, true, {0, 0x41, 0x42, 0x4F, 4, 5}},
        {"41 4", true, false, {0, 1, 2, 3, 4, 5}},
        {"4 1", true, false, {0, 1, 2, 3, 4, 5}},
        {"0x41", true, false, {0, 1, 2, 3, 4, 5}},
        {"", true, false, {0, 1, 2, 3, 4, 5}},
        {"aa bb cc dd ee ff", true, true, {0, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}},  // cut at the end
        {"Hi", false, true, {0, 'H', 'i', 3, 4, 5}},
        {"Hello, World", false, true, {0, 'H', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) {
        HexEditModel m = model(6);
        m.KeyDown(Key::Right, false, false);
        m.KeyDown(Key::Right, false, false);  // byte 1
        EXPECT_EQ(c.hex ? m.PasteHex(c.text) : m.PasteText(c.text), c.taken) << c.text;
        // The whole buffer is compared, so a refused "41 4" must not leave its valid first pair
        // behind.
        EXPECT_EQ(m.data(), c.want) << c.text;
    }
    HexEditModel m = model(6);
    m.KeyDown(Key::End, false, false);
    m.KeyDown(Key::Left, true, false);
    m.KeyDown(Key::Left, true, false);
    // The steps are low digit of 4, high digit of 4, low digit of 3, so bytes 3 and 4 are
    // selected. The paste begins at the low end, not at byte 5 where the selection was started,
    // and leaves the caret after the last byte written.
    m.KeyDown(Key::Left, true, false);  // from the high digit of byte 5 back to byte 3
    ASSERT_EQ(m.selectionLow(), 3);
    ASSERT_EQ(m.selectionHigh(), 5);
    EXPECT_TRUE(m.PasteText("xy"));
    EXPECT_EQ(m.data(), (std::vector<std::uint8_t>{0, 1, 2, 'x', 'y', 5}));
    EXPECT_FALSE(m.hasSelection());
    EXPECT_EQ(m.position(), 5);
}

TEST(HexEditAccessibility, ContentAndCaretInWords) {
    HexEditModel m;
    const std::vector<std::uint8_t> bytes = {'A', 'B', 0, 'C', 4, 5, 6, 7, 0x7F, 'z'};
    m.SetData(bytes);
    m.Layout(kW, kH, 64);
    // Rows are joined by line ends with none after the last, and a short row is not padded here,
    // unlike in HexText.
    EXPECT_EQ(m.Content(), "0000: 41 42 00 43 04 05 06 07  AB.C....\n0008: 7F 7A  .z");
    EXPECT_EQ(m.CaretDescription(), "byte 0x00 of 10, high digit, 41");
    m.KeyDown(Key::Down, false, false);
    m.KeyDown(Key::Right, true, false);
    EXPECT_EQ(m.CaretDescription(), "byte 0x08 of 10, low digit, 7F, 1 byte selected");
    EXPECT_EQ(HexEditModel().CaretDescription(), "no data");
}

}  // namespace
}  // namespace hexedit
