/*
 * Checks a push button that shows a picture: first its geometry as tables, then the prepared
 * images, the held state, what assistive technology is told, and the painted result. Expected
 * pixels come from the same picture resources, loaded separately through kt43xBitmap and
 * kt43xIcon, so no stored screenshots are needed. SetState's held state is separate from Qt's down
 * state: either reports the button as pressed, but only the held one as checked. The painting
 * tests go through shot, which builds a new button for each image, so nothing carries over between
 * them.
 */
#include "widgets/icon_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>

#include "resources/pictures.h"
#include "widgets/icon_button_geometry.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000;

TEST(IconButtonGeometry, ImageCentredWithHalvesRoundedDownAndPressOffset) {
    struct Case {
        int cw, ch, iw, ih;
        bool pressed;
        icon_button::Point at;
    };
    // Each coordinate is half the spare room, rounded down, plus 1 when pressed: (40 - 31) / 2
    // gives 4 and (42 - 35) / 2 gives 3. Rounding down matters when the image is larger than the
    // button: (15 - 16) / 2 must give -1, where C++ integer division gives 0. In the last row -3 /
    // 2 gives -2, and the press makes it -1.
    const Case cases[] = {
        {34, 34, 16, 16, false, {9, 9}},  {34, 34, 16, 16, true, {10, 10}}, {40, 42, 31, 35, false, {4, 3}},
        {38, 20, 30, 11, false, {4, 4}},  {17, 16, 16, 16, false, {0, 0}},  {15, 15, 16, 16, false, {-1, -1}},
        {13, 12, 16, 16, true, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(icon_button::ImageOrigin(c.cw, c.ch, c.iw, c.ih, c.pressed), c.at)
            << c.cw << "x" << c.ch << " image " << c.iw << "x" << c.ih << (c.pressed ? " pressed" : "");
}

TEST(IconButtonGeometry, FocusInsetIsThreeOrAQuarterOfTheShorterSide) {
    struct Case {
        int w, h, inset;
    };
    // The inset is the smaller of 3 and a quarter of the shorter side, rounded down: 11 / 4 gives
    // 2, 7 / 4 gives 1 and 3 / 4 gives 0.
    const Case cases[] = {{34, 34, 3}, {12, 12, 3}, {11, 40, 2}, {100, 8, 2}, {7, 7, 1}, {3, 3, 0}};
    for (const Case& c : cases) EXPECT_EQ(icon_button::FocusInset(c.w, c.h), c.inset) << c.w << "x" << c.h;
}

TEST(IconButton, UnknownPictureKeepsThePreviousImage) {
    CIconButton button;
    ASSERT_TRUE(button.SetIcon(138, 16, 16));
    const QImage before = button.NormalImage();
    EXPECT_FALSE(button.SetBitmap(9999, 31, 35, QColor(kRed)));
    EXPECT_FALSE(button.SetBitmap(138, 31, 35, QColor(kRed)));  // an icon's number names no bitmap
    // The reverse mix-up: 191 names a bitmap, as the next test shows, but no icon.
    EXPECT_FALSE(button.SetIcon(191, 16, 16));
    EXPECT_EQ(button.NormalImage(), before);
    EXPECT_EQ(button.ImageSize(), QSize(16, 16));
}

TEST(IconButton, RedBecomesTheFaceInTheNormalImageAndWhiteInTheAlternate) {
    struct Case {
        int bitmap, w, h;
    };
    for (const Case& c : {Case{183, 31, 35}, Case{184, 31, 35}, Case{191, 30, 11}, Case{191, 60, 22}}) {
        CIconButton button;
        ASSERT_TRUE(button.SetBitmap(c.bitmap, c.w, c.h, QColor(kRed)));
        // scaled() without a mode picks source pixels and blends none, so pure red stays pure red
        // and the exact comparison below also holds for the doubled size of 191.
        const QImage source = kt43xBitmap(c.bitmap).toImage().scaled(c.w, c.h);
        const QImage normal = button.NormalImage(), alternate = button.AlternateImage();
        ASSERT_EQ(normal.size(), QSize(c.w, c.h));
        // Read from the button's palette at run time, since the face colour depends on the style
        // and theme.
        const QRgb face = button.palette().color(QPalette::Button).rgb();
        int drawn = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const QRgb was = source.pixel(x, y);
                EXPECT_EQ(normal.pixel(x, y), was == kRed ? face : was);
                EXPECT_EQ(alternate.pixel(x, y), was == kRed ? 0xFFFFFFFF : was);
                // Counts the pixels that are not red. Requiring more than a tenth of the area
                // keeps a picture of bare background from passing: for 30 by 11 that is more than
                // 33.
                drawn += was != kRed;
            }
        EXPECT_EQ(normal.pixel(0, 0), face) << c.bitmap;
        EXPECT_GT(drawn, c.w * c.h / 10) << c.bitmap;
    }
}

TEST(IconButton, HeldStateAndAlternateLook) {
    CIconButton button;
    EXPECT_FALSE(button.GetState());
    button.SetState(true);
    EXPECT_TRUE(button.GetState());
    button.SetState(false);
    EXPECT_FALSE(button.GetState());
    button.SetAlternateLook(true);
    EXPECT_TRUE(button.GetAlternateLook());
}

TEST(IconButton, NameIsAccessibleNameAndTooltip) {
    CIconButton button;
    button.SetName("Mission Control");
    EXPECT_EQ(button.accessibleName(), "Mission Control");
    EXPECT_EQ(button.toolTip(), "Mission Control");
}

// The held button (the page shown) is checked for assistive technology, as it
// is drawn pushed.
TEST(IconButton, HeldStateIsCheckedForAssistiveTechnology) {
    CIconButton button;
    button.SetName("Mission Control");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), "Mission Control");
    EXPECT_FALSE(a->state().checked);
    EXPECT_FALSE(a->state().checkable);
    // Both values are repeated, to show that SetState sets the state and does not toggle it, and
    // the list ends on false so that setDown below acts on a button that is not held.
    for (bool held : {true, true, false, true, false, false}) {
        button.SetState(held);
        const QAccessible::State state = a->state();
        EXPECT_EQ(state.checked, held);
        EXPECT_EQ(state.checkable, held);
        EXPECT_EQ(state.pressed, held);
    }
    button.setDown(true);  // held by the mouse: pressed, not checked
    EXPECT_TRUE(a->state().pressed);
    EXPECT_FALSE(a->state().checked);
}

// A screen reader presses the button as a click would; the held state is the
// program's, so there is no toggle action.
TEST(IconButton, PressActionClicksAndThereIsNoToggle) {
    CIconButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString press = QAccessibleActionInterface::pressAction();
    button.SetState(true);
    EXPECT_TRUE(actions->actionNames().contains(press));
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(press);
    EXPECT_EQ(clicks, 1);
    // The click leaves the held state as SetState put it.
    EXPECT_TRUE(button.GetState());
    button.setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(press));
    actions->doAction(press);
    EXPECT_EQ(clicks, 1);
}

QImage shot(bool pushed, bool enabled = true, bool alternate = false) {
    CIconButton button;
    button.resize(34, 34);
    button.SetIcon(140, 16, 16);  // opaque from (1, 1) to (14, 14)
    button.SetState(pushed);
    button.setEnabled(enabled);
    button.SetAlternateLook(alternate);
    return button.grab().toImage();
}

TEST(IconButton, ImageIsCentredAndPushedFrameMovesItOnePixel) {
    const QImage up = shot(false), down = shot(true);
    // QImage counts images of different formats as unequal, hence the conversion.
    const QImage icon = kt43xIcon(140).pixmap(16, 16).toImage().convertToFormat(up.format());
    // Pixels 2 to 13 lie inside the opaque part, so no button face shows through. The offsets 9
    // and 10 are (34 - 16) / 2 without and with the press.
    const QRect inner(2, 2, 12, 12);
    EXPECT_EQ(up.copy(inner.translated(9, 9)), icon.copy(inner));
    EXPECT_EQ(down.copy(inner.translated(10, 10)), icon.copy(inner));
    const QRect frameBand(0, 0, 34, 8);  // above the image: only the frame
    EXPECT_NE(up.copy(frameBand), down.copy(frameBand));
}

// The blue of the datalog trace.
bool hasTraceBlue(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Low red is required as well, since white or a light grey has high blue too.
            if (c.blue() > 150 && c.red() < 100) return true;
        }
    return false;
}

TEST(IconButton, DisabledAndAlternateLooksAreEmbossed) {
    EXPECT_TRUE(hasTraceBlue(shot(false)));
    EXPECT_FALSE(hasTraceBlue(shot(false, false)));
    EXPECT_FALSE(hasTraceBlue(shot(false, true, true)));
    // Missing blue alone could mean that nothing was drawn, so the shot is also compared with a
    // disabled button of the same size that has no picture.
    CIconButton blank;  // the embossed image is there all the same
    blank.resize(34, 34);
    blank.setEnabled(false);
    EXPECT_NE(shot(false, false), blank.grab().toImage());
}

}  // namespace
