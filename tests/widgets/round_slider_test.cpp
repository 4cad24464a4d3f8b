// The round slider as a user and a screen reader meet it: clicks, drags and
// keys, the notifications its parent gets (posted, after the control's own
// handling), its value for assistive technology, and its picture.
#include "widgets/round_slider.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

using Notes = std::vector<std::pair<int, int>>;  // code, position

// A slider inside a parent, with a record of what it reports. The parent is needed because a
// slider without one reports nothing; it also owns the slider and deletes it, so the rig has no
// delete. It must stay declared before the slider, whose initializer takes its address.
struct SliderRig {
    QWidget parent;
    CRoundSliderCtrl* slider = new CRoundSliderCtrl(&parent);
    Notes notes;

    SliderRig() {
        // This replaces the default range of 0 to 359, so a full turn is 256 positions and a
        // quarter turn is 64.
        slider->setRange(0, 255);
        QObject::connect(slider, &CRoundSliderCtrl::Scrolled,
                         [this](int code, int position) { notes.emplace_back(code, position); });
    }
    // What the parent has been told once the posted messages are handled.
    Notes delivered() {
        // Notifications are posted, so they reach the notes while events are processed here.
        // Swapping the notes out leaves them empty, and each call returns just what arrived since
        // the last one.
        QCoreApplication::processEvents();
        Notes out;
        std::swap(out, notes);
        return out;
    }
    void key(QEvent::Type type, int key) {
        // Sending the event straight to the slider bypasses focus, so the key tests work without
        // showing a window.
        QKeyEvent event(type, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    }
    void mouse(QEvent::Type type, QPoint at) {
        // Qt reports the buttons held after the event, so a release has none, and a move has no
        // button of its own. Moves here carry a held left button even when no press came before.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, slider->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    }
};

// Points around the centre (50, 50) of the default 100 x 100 slider. With the rig's range they
// stand for positions 0, 90 x 256 / 360 = 64 and 128.
constexpr QPoint kTop{50, 20}, kThreeOClock{80, 50}, kSixOClock{50, 80};

TEST(RoundSlider, TakesOverAsATrackbarOfZeroTo359) {
    CRoundSliderCtrl slider;
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 359);
    EXPECT_EQ(slider.singleStep(), 1);
    EXPECT_EQ(slider.pageStep(), 10);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(slider.GetLayout(), (round_slider::Layout{100, {50, 50}, 42}));
    EXPECT_EQ(slider.GetFormat(), "%1.3f V");
    EXPECT_EQ(slider.GetKnobRadius(), 7);
    // The window is the circle: its corners are not part of it.
    EXPECT_FALSE(slider.mask().contains(QPoint(2, 2)));
    // This point is 48 from the centre, inside a circle of radius 50; the corner point (2, 2) is
    // about 68 away.
    EXPECT_TRUE(slider.mask().contains(QPoint(50, 2)));
}

TEST(RoundSlider, KeysStepAndWrapAndTellTheParentAfterwards) {
    struct Case {
        int start, key, position, code;
    };
    // Steps wrap over the 256 positions: 5 - 10 = -5 becomes 251, and 250 + 10 = 260 becomes 4.
    // The codes tell a step from a page and down from up: 0 and 1 for steps, 2 and 3 for pages.
    const Case cases[] = {
        {0, Qt::Key_Left, 255, 0},    {0, Qt::Key_Up, 255, 0},      {255, Qt::Key_Right, 0, 1},
        {255, Qt::Key_Down, 0, 1},    {5, Qt::Key_PageUp, 251, 2},  {250, Qt::Key_PageDown, 4, 3},
        {100, Qt::Key_Right, 101, 1}, {100, Qt::Key_PageUp, 90, 2},
    };
    for (const Case& c : cases) {
        SliderRig rig;
        // Setting the value from code posts nothing, or the single note expected after the key
        // press would not be the only one.
        rig.slider->setValue(c.start);
        rig.key(QEvent::KeyPress, c.key);
        EXPECT_EQ(rig.slider->value(), c.position) << c.start << " key " << c.key;
        EXPECT_TRUE(rig.notes.empty()) << "posted, not sent";
        EXPECT_EQ(rig.delivered(), (Notes{{c.code, c.position}})) << c.start << " key " << c.key;
        rig.key(QEvent::KeyRelease, c.key);
        EXPECT_EQ(rig.delivered(), (Notes{{round_slider::kEndScroll, c.position}}));
    }
}

TEST(RoundSlider, HomeAndEndDoNothing) {
    SliderRig rig;
    rig.slider->setValue(100);
    for (int key : {Qt::Key_Home, Qt::Key_End}) {
        rig.key(QEvent::KeyPress, key);
        // Releasing these keys must be silent too, unlike the step keys, whose release reports the
        // end of scrolling.
        rig.key(QEvent::KeyRelease, key);
    }
    EXPECT_EQ(rig.slider->value(), 100);
    EXPECT_TRUE(rig.delivered().empty());
}

TEST(RoundSlider, WithoutAParentNobodyIsTold) {
    CRoundSliderCtrl slider;
    Notes notes;
    QObject::connect(&slider, &CRoundSliderCtrl::Scrolled,
                     [&](int code, int pos) { notes.emplace_back(code, pos); });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&slider, &press);
    // Without this the empty notes would prove nothing, as a posted notification would still be
    // waiting. The value does move: 0 wraps to 359, the end of the default range.
    QCoreApplication::processEvents();
    EXPECT_EQ(slider.value(), 359);
    EXPECT_TRUE(notes.empty());
}

TEST(RoundSlider, ClickTracksThenReportsThePositionOnRelease) {
    SliderRig rig;
    rig.mouse(QEvent::MouseButtonPress, kThreeOClock);
    EXPECT_TRUE(rig.slider->IsDragging());
    EXPECT_EQ(rig.slider->value(), 64);
    rig.mouse(QEvent::MouseButtonRelease, kThreeOClock);
    EXPECT_FALSE(rig.slider->IsDragging());
    // The press moves the knob and reports tracking; the release at the same point adds the final
    // position but no second tracking note.
    EXPECT_EQ(rig.delivered(), (Notes{{round_slider::kThumbTrack, 64}, {round_slider::kThumbPosition, 64}}));
}

TEST(RoundSlider, ClickOnThePresentPositionTellsNothing) {
    SliderRig rig;
    rig.slider->setValue(64);
    rig.mouse(QEvent::MouseButtonPress, kThreeOClock);
    rig.mouse(QEvent::MouseButtonRelease, kThreeOClock);
    EXPECT_EQ(rig.slider->value(), 64);
    // The final position is left out as well when the press and release changed nothing.
    EXPECT_TRUE(rig.delivered().empty());
}

TEST(RoundSlider, DragFollowsTheMouseAndReleaseEndsIt) {
    SliderRig rig;
    rig.mouse(QEvent::MouseButtonPress, kTop);  // already at 0: nothing yet
    rig.mouse(QEvent::MouseMove, kThreeOClock);
    rig.mouse(QEvent::MouseMove, kSixOClock);
    rig.mouse(QEvent::MouseButtonRelease, kSixOClock);
    EXPECT_EQ(rig.slider->value(), 128);
    EXPECT_EQ(rig.delivered(), (Notes{{round_slider::kThumbTrack, 64},
                                      {round_slider::kThumbTrack, 128},
                                      {round_slider::kThumbPosition, 128}}));
    // Moving without a press is not a drag.
    rig.mouse(QEvent::MouseMove, kThreeOClock);
    // The move carries a held left button, so this shows that dragging depends on a press the
    // slider has seen, not on the button state.
    EXPECT_EQ(rig.slider->value(), 128);
    EXPECT_TRUE(rig.delivered().empty());
}

TEST(RoundSlider, ReleaseElsewhereTracksThere) {
    SliderRig rig;
    rig.slider->setValue(64);
    rig.mouse(QEvent::MouseButtonPress, kThreeOClock);
    rig.mouse(QEvent::MouseButtonRelease, kSixOClock);
    // The press lands on the present position and is silent. The release first moves the knob to
    // its own point, as a move would, then reports the final position.
    EXPECT_EQ(rig.delivered(),
              (Notes{{round_slider::kThumbTrack, 128}, {round_slider::kThumbPosition, 128}}));
}

TEST(RoundSlider, ResizingPutsThePositionToZeroShowingDoesNot) {
    SliderRig rig;
    rig.slider->setValue(200);
    // Showing a widget can make Qt deliver a resize event although the size is unchanged, and that
    // must not reset the position as a real change of size does.
    rig.parent.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.slider->value(), 200);
    rig.slider->resize(120, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.slider->value(), 0);
    // The dial radius is half the side less the knob radius and 1: 60 - 7 - 1 = 52.
    EXPECT_EQ(rig.slider->GetLayout(), (round_slider::Layout{120, {60, 60}, 52}));
}

TEST(RoundSlider, ValueTextOfThePosition) {
    SliderRig rig;
    rig.slider->setValue(255);
    // A position counts 0.008 V, so 255 gives 2.040 and 128 gives 1.024.
    EXPECT_EQ(rig.slider->GetValueText(), "2.040 V");
    rig.slider->setValue(128);
    EXPECT_EQ(rig.slider->GetValueText(), "1.024 V");
}

TEST(RoundSlider, AssistiveTechnologySeesASliderAndCanTurnIt) {
    SliderRig rig;
    rig.slider->setAccessibleName("ADC 1 Hi");
    rig.slider->setValue(128);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rig.slider);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), "ADC 1 Hi");
    EXPECT_EQ(a->text(QAccessible::Value), "1.024 V");
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 128);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 255);
    EXPECT_EQ(value->minimumStepSize().toInt(), 1);

    // A value set directly is clamped, where steps wrap, and reports a final position without
    // tracking.
    value->setCurrentValue(300);  // held to the range
    EXPECT_EQ(rig.slider->value(), 255);
    EXPECT_EQ(rig.delivered(), (Notes{{round_slider::kThumbPosition, 255}}));

    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(rig.slider->value(), 0);  // wraps as the Right key does
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(rig.slider->value(), 255);
    // The actions report the same codes as the arrow keys, but no end of scrolling follows, since
    // there is no key to release.
    EXPECT_EQ(rig.delivered(), (Notes{{round_slider::kLineDown, 0}, {round_slider::kLineUp, 255}}));
}

TEST(RoundSlider, FocusIsADottedCircleOnTheKnob) {
    SliderRig rig;
    rig.slider->setValue(64);
    rig.parent.show();
    // A widget has focus only while its window is active, so this must come before setFocus.
    QApplication::setActiveWindow(&rig.parent);
    const round_slider::Point knob = rig.slider->GetKnobCentre();
    // The knob radius is 7, so this is 3 pixels right of the knob's centre, the rightmost dot of
    // the focus circle. Without focus the plain button colour shows there.
    const QPoint dot(knob.x + rig.slider->GetKnobRadius() - 4, knob.y);
    rig.slider->setFocus();
    ASSERT_TRUE(rig.slider->hasFocus());
    EXPECT_EQ(rig.slider->grab().toImage().pixel(dot), qRgb(0, 0, 0));
    rig.slider->clearFocus();
    EXPECT_EQ(rig.slider->grab().toImage().pixelColor(dot), rig.slider->palette().color(QPalette::Button));
}

TEST(RoundSlider, KnobIsRaisedWhereThePositionSaysAndPressedWhileDragged) {
    SliderRig rig;
    // The upper left of the knob's rim: light on a raised knob, dark on a pressed one.
    auto rim = [&] {
        // The centre is read anew on each call because the knob moves with the position; the press
        // below takes it from 192 to 64.
        const round_slider::Point k = rig.slider->GetKnobCentre();
        return rig.slider->grab().toImage().pixelColor(k.x - 4, k.y - 4).lightness();
    };
    const int face = rig.slider->palette().color(QPalette::Button).lightness();
    // Quarter turns put the knob at the top, right, bottom and left. The light must stay at its
    // upper left in all four, not turn with the dial.
    for (int position : {0, 64, 128, 192}) {
        rig.slider->setValue(position);
        EXPECT_GT(rim(), face) << position;
    }
    rig.mouse(QEvent::MouseButtonPress, kThreeOClock);
    EXPECT_LT(rim(), face);
    rig.mouse(QEvent::MouseButtonRelease, kThreeOClock);
    EXPECT_GT(rim(), face);
}

}  // namespace
