/*
 * Tests a lamp indicator whose looks are 16 by 16 cells of one picture. A state column gives the
 * cell's x, and a colour row plus a shape offset its y; the geometry tests check this and the
 * placement without a widget. The flash tests call the timer's slot directly instead of waiting.
 * The painting tests grab the lamp inside a green window and compare pixels with the source
 * picture, so both the chosen cell and its transparent parts are checked.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>

#include "resources/pictures.h"
#include "widgets/lamp_ctrl.h"

namespace {

TEST(LampGeometry, CentredOnlyWhenAWholeLampFits) {
    struct Case {
        int w, h;
        lamp::Point at;
    };
    // Centring needs at least 16 in both directions: 40 by 15 stays at the corner although the
    // width has room. Otherwise half the spare room is taken, rounded down: 18 by 21 gives 2 / 2 =
    // 1 and 5 / 2 = 2.
    const Case cases[] = {
        {15, 40, {0, 0}}, {40, 15, {0, 0}},  {16, 16, {0, 0}}, {17, 17, {0, 0}},
        {18, 21, {1, 2}}, {40, 16, {12, 0}}, {0, 0, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(lamp::LampOrigin(c.w, c.h), c.at) << c.w << "x" << c.h;
}

TEST(LampGeometry, SourceCellFromColourStateAndShape) {
    struct Case {
        int row, column, shape;
        lamp::Point cell;
    };
    // x is the column and y the row plus the shape offset, so row 48 with shape 64 gives y = 112.
    const Case cases[] = {
        {0, lamp::kLit, 0, {0, 0}},
        {0, lamp::kDark, 64, {16, 64}},
        {48, lamp::kGrey, 64, {32, 112}},
        {16, lamp::kDark, 0, {16, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lamp::SourceCell(c.row, c.column, c.shape), c.cell) << c.row << "," << c.column;
}

TEST(LampCtrl, FlashTwiceStaysLitForTheSecondTimeThenGoesDarkOnce) {
    CLampCtrl lamp;
    lamp.Flash(700);
    lamp.Flash(500);
    EXPECT_EQ(lamp.GetStateColumn(), lamp::kLit);
    EXPECT_TRUE(lamp.IsFlashing());
    ASSERT_TRUE(lamp.FlashTimer().isActive());
    EXPECT_TRUE(lamp.FlashTimer().isSingleShot());
    // The second call replaces the first one's time; 700 no longer plays a part.
    EXPECT_EQ(lamp.FlashTimer().interval(), 500);

    // Called by hand while the timer still runs, so the slot itself has to stop it for the check
    // below to hold.
    lamp.onFlashTimer();
    EXPECT_EQ(lamp.GetStateColumn(), lamp::kDark);
    EXPECT_FALSE(lamp.IsFlashing());
    EXPECT_FALSE(lamp.FlashTimer().isActive());  // no second expiry is pending
}

TEST(LampCtrl, FlashEndsDarkWhateverColumnWasSetMeanwhile) {
    for (int column : {lamp::kLit, lamp::kDark, lamp::kGrey}) {
        CLampCtrl lamp;
        lamp.Set(CLampCtrl::kGreen, lamp::kGrey, CLampCtrl::kSquare);
        lamp.Flash(700);
        EXPECT_EQ(lamp.GetStateColumn(), lamp::kLit);
        // A Set during the flash keeps its colour and shape, but its column gives way to dark when
        // the flash ends. The grey from before the flash does not come back either.
        lamp.Set(CLampCtrl::kBlue, column, CLampCtrl::kSquare);
        lamp.onFlashTimer();
        EXPECT_EQ(lamp.GetStateColumn(), lamp::kDark) << column;
        EXPECT_EQ(lamp.GetColourRow(), CLampCtrl::kBlue);
        EXPECT_EQ(lamp.GetShapeOffset(), CLampCtrl::kSquare);
    }
}

TEST(LampCtrl, TellsItsLabelAndStateToAssistiveTechnology) {
    CLampCtrl lamp;
    lamp.SetLabel("Mission In Progress");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&lamp);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Indicator);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Mission In Progress");
    EXPECT_EQ(accessible->text(QAccessible::Description), "dark");
    // The lamp starts dark, so lit comes first to make the first step a real change; ending on
    // dark does the same for the Flash below.
    const std::pair<int, const char*> states[] = {
        {lamp::kLit, "lit"}, {lamp::kGrey, "grey"}, {lamp::kDark, "dark"}};
    for (const auto& [column, name] : states) {
        lamp.Set(CLampCtrl::kRed, column, CLampCtrl::kRound);
        EXPECT_EQ(accessible->text(QAccessible::Description), name);
    }
    lamp.Flash(700);
    EXPECT_EQ(accessible->text(QAccessible::Description), "lit");
}

// The lamp at (4, 4) in a green window, grabbed with the window.
QImage onGreen(QSize lampSize, int row, int column, int shape) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::green);
    window.setPalette(palette);
    window.resize(48, 48);
    // The window owns the lamp and deletes it on return; the grabbed image is a copy and outlives
    // both.
    auto* lamp = new CLampCtrl(&window);
    lamp->setGeometry(QRect(QPoint(4, 4), lampSize));
    lamp->Set(row, column, shape);
    window.show();
    return window.grab().toImage();
}

TEST(LampCtrl, DarkRedSquareIsDrawnCentredOverTheBackground) {
    const QImage picture = kt43xBitmap(135).toImage();
    const QImage shot = onGreen({24, 20}, CLampCtrl::kRed, lamp::kDark, CLampCtrl::kSquare);
    const QPoint cell(4 + 4, 4 + 2);  // centred: (24 - 16) / 2, (20 - 16) / 2

    const QRgb centre = shot.pixel(cell + QPoint(8, 8));
    // The dark column starts at x = 16 and the square red cell at y = 0 + 64.
    EXPECT_EQ(centre, picture.pixel(16 + 8, 64 + 8));
    EXPECT_GT(qRed(centre), 2 * (qGreen(centre) + qBlue(centre)));  // red,
    EXPECT_LT(qRed(centre), qRed(picture.pixel(0 + 8, 64 + 8)));    // dimmer than the lit lamp
    // Magenta corners of the cell and everything around the cell show the window.
    for (QPoint p :
         {cell, cell + QPoint(15, 0), cell + QPoint(0, 15), cell + QPoint(-1, 8), cell + QPoint(16, 8)})
        EXPECT_EQ(shot.pixel(p), QColor(Qt::green).rgb()) << p.x() << "," << p.y();
    // The square's edge runs along the cell's sides.
    EXPECT_EQ(shot.pixel(cell + QPoint(1, 8)), picture.pixel(16 + 1, 64 + 8));
}

TEST(LampCtrl, NarrowControlDrawsAtItsCorner) {
    const QImage picture = kt43xBitmap(135).toImage();
    const QImage shot = onGreen({15, 30}, CLampCtrl::kGreen, lamp::kLit, CLampCtrl::kRound);
    // A width of 15 is too narrow for centring, so the cell starts at the control's corner (4, 4)
    // despite the spare height. Green is row 16 of the picture, and lit is column 0.
    EXPECT_EQ(shot.pixel(4 + 7, 4 + 7), picture.pixel(7, 16 + 7));
    EXPECT_EQ(shot.pixel(4, 4), QColor(Qt::green).rgb());
}

}  // namespace
