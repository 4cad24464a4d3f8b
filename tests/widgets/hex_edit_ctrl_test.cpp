// CHexEditCtrl as a window: keys, the mouse on the real font's cells, the
// scroll bar, the clipboard and what assistive technology reads.
#include "widgets/hex_edit_ctrl.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <numeric>

namespace {

// sendEvent delivers at once, so the caller can read the model on the next line. Only the press is
// sent, without a release.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
}

// The key code is 0, so the control can recognise these characters by the event's text alone.
void type(QWidget* w, const QString& text) {
    for (const QChar ch : text) key(w, 0, Qt::NoModifier, QString(ch));
}

// Aims at the middle of a cell, using the character size the model got from the real font, so the
// control must have been laid out first. The event goes to the viewport, whose coordinates start
// at the first cell. The release carries NoButton because that argument is the button state after
// the event.
void clickCell(CHexEditCtrl& c, int cell, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const auto& m = c.model();
    const QPointF at(cell * m.charWidth() + m.charWidth() / 2, row * m.lineHeight() + m.lineHeight() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, c.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, mods);
    QApplication::sendEvent(c.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, c.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, mods);
    QApplication::sendEvent(c.viewport(), &release);
}

// A shown, focused control holding n bytes 0x40, 0x41 and so on, so that byte 1 reads as 'A' in
// the text column. Until the repaint in the constructor has run, the model has no rows or cell
// size to test against.
struct Control {
    CHexEditCtrl ctrl;
    explicit Control(int n, int rows = 4) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x40});
        ctrl.setFixedSize(ctrl.SizeForRows(rows));
        ctrl.SetData(bytes.data(), n);
        ctrl.show();
        ctrl.setFocus();
        ctrl.viewport()->repaint();  // the layout is made at the paint
    }
};

// One caret runs through the whole test: "7e" fills byte 0 and moves to byte 1, "Hi" fills bytes 1
// and 2 and stops at 3. Backspace only steps back to 2; Delete then removes the 'i' there, and
// Insert puts a zero in its place.
TEST(HexEditCtrl, KeysTypeDigitsAndTextAndTabSwitchesColumns) {
    Control c(32);
    EXPECT_EQ(c.ctrl.model().rows(), 4);
    type(&c.ctrl, "7e");
    EXPECT_EQ(c.ctrl.model().data()[0], 0x7E);
    key(&c.ctrl, Qt::Key_Tab);
    EXPECT_EQ(c.ctrl.model().mode(), hexedit::kTextColumn);
    type(&c.ctrl, "Hi");
    EXPECT_EQ(c.ctrl.model().data()[1], 'H');
    EXPECT_EQ(c.ctrl.model().data()[2], 'i');
    key(&c.ctrl, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(c.ctrl.model().position(), 2);
    key(&c.ctrl, Qt::Key_Delete, Qt::NoModifier, "\x7f");
    EXPECT_EQ(c.ctrl.model().length(), 31);
    key(&c.ctrl, Qt::Key_Insert);
    EXPECT_EQ(c.ctrl.model().length(), 32);
    EXPECT_EQ(c.ctrl.model().data()[2], 0);
    key(&c.ctrl, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(c.ctrl.model().position(), 31);
}

// A row is 4 address digits and a blank, 8 times 3 cells of hexadecimal from cell 5, then 8 text
// cells from cell 29. Cell 12 on row 1 is thus the low digit of byte 8 + 2 = 10.
TEST(HexEditCtrl, ClicksLandOnTheCellsOfTheFont) {
    Control c(32);
    clickCell(c.ctrl, 6 + 3 * 2, 1);  // second digit of byte 10
    EXPECT_EQ(c.ctrl.model().position(), 10);
    EXPECT_EQ(c.ctrl.model().mode(), hexedit::kLowDigit);
    clickCell(c.ctrl, 29 + 5, 2, Qt::ShiftModifier);  // text of byte 21
    EXPECT_EQ(c.ctrl.model().selectionLow(), 10);
    EXPECT_EQ(c.ctrl.model().selectionHigh(), 21);
    clickCell(c.ctrl, 0, 3);
    EXPECT_EQ(c.ctrl.model().mode(), hexedit::kAddressColumn);
    EXPECT_EQ(c.ctrl.model().position(), 24);
    EXPECT_FALSE(c.ctrl.model().hasSelection());
}

// Qt's maximum is the largest value the bar can take, so the model's 11 is reduced by the page
// less one, giving 8. The bar counts rows and top() counts bytes: value 8 means top 64.
TEST(HexEditCtrl, TheScrollBarMovesTheViewAndTheCaret) {
    Control c(100, 4);
    QScrollBar* bar = c.ctrl.verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->pageStep(), 4);
    EXPECT_EQ(bar->maximum(), 11 - 4 + 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(c.ctrl.model().top(), 8);
    EXPECT_EQ(c.ctrl.model().position(), 8);
    EXPECT_EQ(bar->value(), 1);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(c.ctrl.model().top(), 64);
    key(&c.ctrl, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);

    // With nothing to scroll the bar is disabled but stays visible.
    Control fits(32);
    EXPECT_FALSE(fits.ctrl.verticalScrollBar()->isEnabled());
    EXPECT_TRUE(fits.ctrl.verticalScrollBar()->isVisible());
}

TEST(HexEditCtrl, CopyAndPasteInTheCaretsColumn) {
    Control c(8);
    key(&c.ctrl, Qt::Key_Right, Qt::ShiftModifier);
    key(&c.ctrl, Qt::Key_Right, Qt::ShiftModifier);
    key(&c.ctrl, Qt::Key_Right, Qt::ShiftModifier);  // bytes 0 and 1 in the hexadecimal column
    key(&c.ctrl, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "40 41");
    // Tab keeps the caret on byte 1, so one Shift+Right in the text column selects just that byte,
    // 0x41.
    key(&c.ctrl, Qt::Key_Tab);
    key(&c.ctrl, Qt::Key_Right, Qt::ShiftModifier);
    key(&c.ctrl, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "A");

    QApplication::clipboard()->setText("0a 0B");
    key(&c.ctrl, Qt::Key_Home);
    key(&c.ctrl, Qt::Key_Tab);  // back to the hexadecimal column
    key(&c.ctrl, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c.ctrl.model().data()[0], 0x0A);
    EXPECT_EQ(c.ctrl.model().data()[1], 0x0B);
    // The earlier paste left the caret on byte 2, where this one starts. PasteHex refuses the text
    // and writes nothing; PasteText stores 0xE9 as it is and puts '?' for 0x20AC, which does not
    // fit in a byte.
    QApplication::clipboard()->setText(QString("z") + QChar(0xE9) + QChar(0x20AC));
    EXPECT_FALSE(c.ctrl.PasteHex());
    EXPECT_TRUE(c.ctrl.PasteText());
    EXPECT_EQ(c.ctrl.model().data()[2], 'z');
    EXPECT_EQ(c.ctrl.model().data()[3], 0xE9);
    EXPECT_EQ(c.ctrl.model().data()[4], '?');
}

TEST(HexEditCtrl, AssistiveTechnologyReadsTheRowsAndTheCaret) {
    Control c(10);
    c.ctrl.setAccessibleName("User memory bytes");
    // Qt owns the returned interface, so the test does not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&c.ctrl);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), "User memory bytes");
    // The offset in the description is hexadecimal, the length decimal.
    EXPECT_EQ(a->text(QAccessible::Value), "0000: 40 41 42 43 44 45 46 47  @ABCDEFG\n0008: 48 49  HI");
    EXPECT_EQ(a->text(QAccessible::Description), "byte 0x00 of 10, high digit, 40");
    key(&c.ctrl, Qt::Key_Down);
    EXPECT_EQ(a->text(QAccessible::Description), "byte 0x08 of 10, high digit, 48");
}

}  // namespace
