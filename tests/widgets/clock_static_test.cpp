// The clock display and the coloured static it is made of.
#include "widgets/clock_static.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QImage>

#include "widgets/clock_text.h"

namespace {

// Hours 0 and 12 both read 12 in the short form, and 13 becomes 1 without a leading zero, while
// the long form pads to two digits. Values out of range are printed as they are, neither wrapped
// nor clamped.
TEST(ClockText, TwelveAndTwentyFourHourForms) {
    const struct {
        int h, m, s;
        const char* twelve;
        const char* twentyFour;
    } cases[] = {
        {0, 0, 0, "12:00:00 am", "00:00:00"},
        {12, 30, 5, "12:30:05 pm", "12:30:05"},
        {23, 59, 59, "11:59:59 pm", "23:59:59"},
        {13, 5, 9, "1:05:09 pm", "13:05:09"},
        {11, 59, 59, "11:59:59 am", "11:59:59"},
        {1, 0, 0, "1:00:00 am", "01:00:00"},
        // A damaged hours register has no 12-hour form: its value, without am or pm.
        {24, 0, 0, "24:00:00", "24:00:00"},
        {165, 165, 165, "165:165:165", "165:165:165"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock_text::ClockText(c.h, c.m, c.s, false), c.twelve);
        EXPECT_EQ(clock_text::ClockText(c.h, c.m, c.s, true), c.twentyFour);
    }
}

TEST(ClockStatic, EmptyUntilShownThenTheFormItIsSetTo) {
    CClockStatic clock("Device Time");
    // Setting the time alone leaves the text empty. Show() is what puts it on the display, so it
    // is called again after the form changes.
    clock.SetTime(13, 5, 9);
    EXPECT_EQ(clock.text(), "");
    EXPECT_FALSE(clock.IsTwentyFourHour());
    clock.Show();
    EXPECT_EQ(clock.text(), "1:05:09 pm");
    clock.SetTwentyFourHour(true);
    clock.Show();
    EXPECT_EQ(clock.text(), "13:05:09");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&clock);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Device Time");
    EXPECT_EQ(a->text(QAccessible::Value), "13:05:09");
}

TEST(ColorStatic, PaintsItsColoursFontAndEdge) {
    CColorStatic label("Caption");
    EXPECT_EQ(label.GetTextColour(), QColor(Qt::white));
    EXPECT_EQ(label.GetBackgroundColour(), QColor(Qt::black));
    EXPECT_FALSE(label.HasEdge());
    label.resize(120, 40);
    label.SetBackgroundColour(QColor(0, 0, 50));
    label.SetTextColour(QColor(0, 180, 255));
    label.SetFont(25, "Comic Sans MS");
    label.SetText("88");
    // The face asked for is replaced by the installed match, which only QFontInfo reveals.
    EXPECT_EQ(QFontInfo(label.font()).family(), "Comic Neue");
    EXPECT_EQ(label.font().weight(), QFont::Normal);
    QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 50));
    // One pixel of the exact colour is enough, since smoothing may blend the edges of the digits
    // with the ground.
    bool textColour = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) textColour |= image.pixelColor(x, y) == QColor(0, 180, 255);
    EXPECT_TRUE(textColour);

    label.SetEdge(true);
    EXPECT_TRUE(label.HasEdge());
    // The edge takes one pixel on each side, leaving 118 by 38 of the 120 by 40. The ground is
    // therefore sampled at (2, 2) from here on.
    EXPECT_EQ(label.contentsRect(), label.rect().adjusted(1, 1, -1, -1));
    image = label.grab().toImage();
    EXPECT_NE(image.pixelColor(0, 0), QColor(0, 0, 50));  // the edge
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 50));
}

}  // namespace
