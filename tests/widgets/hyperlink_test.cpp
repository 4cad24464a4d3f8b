/*
 * Covers a link widget at two levels: the rules in namespace hyperlink, checked as tables without
 * a widget, and CHyperLink itself, driven by hand-made Qt events. Tests that click or type first
 * give the link a FakeOpener, so an attempt to open ends in a recorded string and the prepared
 * answer goes back to the link. sendEvent runs the handlers before it returns, so the next line
 * can check the outcome. Colours are read from the palette, without painting.
 */
#include "widgets/hyperlink.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

using namespace hyperlink;

TEST(HyperlinkRules, ColourFromOptionsAndState) {
    struct Case {
        int options;
        bool over, focused, visited;
        Colour colour;
    };
    // The rows fix the precedence: hover, then focus, then visited, then the plain link colour.
    // Hover counts only with kHoverColour, and kNoFocusColour takes focus out, so a focused and
    // visited link shows Visited again.
    const Case cases[] = {
        {kDefaultOptions, false, false, false, Colour::Link},
        {kDefaultOptions, false, false, true, Colour::Visited},
        {kDefaultOptions, false, true, true, Colour::Focus},
        {kDefaultOptions, true, false, false, Colour::Link},  // no hover colour by default
        {kDefaultOptions | kHoverColour, true, true, true, Colour::Hover},
        {kDefaultOptions | kHoverColour, false, true, false, Colour::Focus},
        {kDefaultOptions | kNoFocusColour, false, true, true, Colour::Visited},
        {kDefaultOptions | kNoFocusColour, false, true, false, Colour::Link},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourFor(c.options, c.over, c.focused, c.visited), c.colour)
            << c.options << c.over << c.focused << c.visited;
    EXPECT_EQ(ToRgb(Colour::Link), (Rgb{0, 0, 255}));
    EXPECT_EQ(ToRgb(Colour::Visited), (Rgb{128, 0, 128}));
    EXPECT_EQ(ToRgb(Colour::Focus), (Rgb{0, 128, 128}));
    EXPECT_EQ(ToRgb(Colour::Hover), (Rgb{255, 0, 0}));
}

TEST(HyperlinkRules, FitKeepsTheEdgeOfTheAlignment) {
    struct Case {
        HAlign align;
        bool vcentre;
        Rect fitted;
    };
    const Rect control{10, 20, 200, 30};
    // The text is 80 by 14. Right keeps the control's right edge, 10 + 200 - 80 = 130; Centre
    // gives 10 + (200 - 80) / 2 = 70; vcentre moves the top to 20 + (30 - 14) / 2 = 28.
    const Case cases[] = {
        {HAlign::Left, false, {10, 20, 80, 14}},
        {HAlign::Right, false, {130, 20, 80, 14}},
        {HAlign::Centre, false, {70, 20, 80, 14}},
        {HAlign::Left, true, {10, 28, 80, 14}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitToText(control, 80, 14, c.align, c.vcentre), c.fitted);
    // The right edge stays at 50, so a text wider than the control moves the left edge to 50 - 80
    // = -30.
    EXPECT_EQ(FitToText({0, 0, 50, 10}, 80, 14, HAlign::Right, false), (Rect{-30, 0, 80, 14}));  // grows too
}

TEST(HyperlinkRules, OpenErrorMessages) {
    struct Case {
        int error;
        const char* text;
    };
    // Texts are compared to the character, line breaks and trailing space included. Codes without
    // a wording of their own, 33 and -1 here, get a message that quotes the number.
    const Case cases[] = {
        {31, "There is no application associated\nwith the given filename extension."},
        {2, "The specified file was not found."},
        {0, "The operating system is out\nof memory or resources."},
        {26, "A sharing violation occurred. "},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {33, "Unknown Error (33) occurred."},
        {-1, "Unknown Error (-1) occurred."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenErrorMessage(c.error), std::string("Can't open link:\n\n") + c.text);
}

// An opener that starts no browser and counts its calls.
struct FakeOpener {
    OpenResult answer{true, 0};
    std::vector<QString> targets;
    // The returned function holds this, so the fake must stay in place and outlive the link's use
    // of it; the tests declare it before the link, which is therefore destroyed first. answer is
    // read at each call, so it may also be changed after get().
    Opener get() {
        return [this](const QString& t) {
            targets.push_back(t);
            return answer;
        };
    }
};

void mouse(CHyperLink& link, QEvent::Type type) {
    // The buttons argument tells what is still held after the event, so a release passes NoButton
    // although the button that changed is the left one.
    QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&link, &event);
}

void focusOut(CHyperLink& link) {
    QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(&link, &event);
}

QColor textColour(const CHyperLink& link) { return link.palette().color(QPalette::WindowText); }

TEST(HyperLink, AttachFillsTextTargetTooltipAndLook) {
    CHyperLink link("", nullptr, "https://www.norvane.example/");
    EXPECT_EQ(link.text(), "https://www.norvane.example/");
    EXPECT_EQ(link.GetTarget(), "https://www.norvane.example/");
    EXPECT_EQ(link.toolTip(), "https://www.norvane.example/");
    // The link was built without options, so this is the default set; the bare number also pins
    // the bit values.
    EXPECT_EQ(link.GetOptions(), 21);
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(textColour(link), QColor(0, 0, 255));
    EXPECT_EQ(link.size(), link.fontMetrics().size(Qt::TextSingleLine, link.text()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Link);
    EXPECT_EQ(accessible->text(QAccessible::Name), link.text());

    // kNoHandCursor replaces the default set instead of being added to it, so the underline goes
    // as well as the hand. With no target passed, the text serves as one.
    CHyperLink plain("Norvane", nullptr, {}, kNoHandCursor);
    EXPECT_EQ(plain.GetTarget(), "Norvane");
    EXPECT_FALSE(plain.font().underline());
    EXPECT_NE(plain.cursor().shape(), Qt::PointingHandCursor);
}

TEST(HyperLink, OpensOnButtonUpAndTurnsPurple) {
    FakeOpener opener;
    CHyperLink link("https://a.example/");
    link.SetOpener(opener.get());
    mouse(link, QEvent::MouseButtonPress);
    EXPECT_TRUE(opener.targets.empty());
    EXPECT_EQ(textColour(link), QColor(0, 128, 128));  // focused while clicked
    mouse(link, QEvent::MouseButtonRelease);
    ASSERT_EQ(opener.targets.size(), 1u);
    EXPECT_EQ(opener.targets[0], "https://a.example/");
    EXPECT_TRUE(link.IsVisited());
    // Focus outranks visited, so purple shows only once the focus is gone.
    focusOut(link);
    EXPECT_EQ(textColour(link), QColor(128, 0, 128));
}

TEST(HyperLink, OpensOnButtonDownWithItsOption) {
    FakeOpener opener;
    CHyperLink link("https://a.example/", nullptr, {}, kDefaultOptions | kOpenOnButtonDown);
    link.SetOpener(opener.get());
    mouse(link, QEvent::MouseButtonPress);
    EXPECT_EQ(opener.targets.size(), 1u);
    // The release that ends the same click must not open the target a second time.
    mouse(link, QEvent::MouseButtonRelease);
    EXPECT_EQ(opener.targets.size(), 1u);
}

TEST(HyperLink, SpaceOpensOtherKeysDoNot) {
    FakeOpener opener;
    CHyperLink link("https://a.example/");
    link.SetOpener(opener.get());
    for (int key : {Qt::Key_Return, Qt::Key_A, Qt::Key_Space}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
        QCoreApplication::sendEvent(&link, &event);
    }
    EXPECT_EQ(opener.targets.size(), 1u);
}

TEST(HyperLink, FailureIsReportedAndTheLinkStaysUnvisited) {
    FakeOpener opener;
    opener.answer = {false, kErrorNoAssociation};
    CHyperLink link("https://a.example/");
    link.SetOpener(opener.get());
    QStringList failed;
    QObject::connect(&link, &CHyperLink::openFailed, [&failed](const QString& m) { failed << m; });
    mouse(link, QEvent::MouseButtonPress);
    mouse(link, QEvent::MouseButtonRelease);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0],
              "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_FALSE(link.IsVisited());
    // Without focus the colour depends on the visited state, so blue confirms that the failed
    // attempt left no mark.
    focusOut(link);
    EXPECT_EQ(textColour(link), QColor(0, 0, 255));
}

TEST(HyperLink, HoverColourOnlyWithItsOption) {
    for (bool hover : {false, true}) {
        CHyperLink link("https://a.example/", nullptr, {}, kDefaultOptions | (hover ? kHoverColour : 0));
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&link, &enter);
        EXPECT_EQ(textColour(link), hover ? QColor(255, 0, 0) : QColor(0, 0, 255));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&link, &leave);
        EXPECT_EQ(textColour(link), QColor(0, 0, 255));
    }
}

}  // namespace
