/*
 * Gives the custom widgets their accessible interfaces. InstallAccessibleRoles registers
 * rolesFactory with Qt, which then calls it with a class name and an object; it answers with a
 * plain QAccessibleWidget of a fixed role or with one of the classes defined here. Those classes
 * keep no state and read the widget at each query. The match is by the text of the class name, so
 * renaming a widget class means changing its string here too.
 */
#include "accessible_roles.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "calendar_ctrl.h"
#include "hex_edit_ctrl.h"
#include "icon_button.h"
#include "round_slider.h"

namespace ui {
namespace {

// A push button that reports the held look as checked. It offers the press
// action but no toggle: only the program holds it, when it shows the page.
class IconButtonAccessible : public QAccessibleWidget {
public:
    explicit IconButtonAccessible(CIconButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Both flags follow the held look, so a button that is not held reads as a plain push
        // button and not as an unchecked one.
        state.checkable = state.checked = button()->IsHeld();
        state.pressed = button()->GetState();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action goes ahead of what the base class lists, and a disabled button does not
        // offer it.
        if (button()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        // Other action names, such as setting the focus, are left to the base class.
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // A client may still hold a list of names from before the button was disabled, so the
        // state is tested again.
        if (button()->isEnabled()) button()->click();
    }

private:
    CIconButton* button() const { return static_cast<CIconButton*>(widget()); }
};

// A value beside its caption: the caption is the name, the shown text the
// value and description, so a screen reader hears both.
class ValueLabelAccessible final : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        switch (t) {
            // The property is returned as it stands, without the substitutes the base class tries
            // when it is empty.
            case QAccessible::Name: return label->accessibleName();
            case QAccessible::Value:
            case QAccessible::Description: return label->text();
            default: return QAccessibleWidget::text(t);
        }
    }
};

// The month sheet: its name says whose date it is, its value the date shown.
class CalendarAccessible final : public QAccessibleWidget {
public:
    explicit CalendarAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    // The name comes from the base class. The value is the same DateText that
    // CCalendarCtrl::SetDate sends with its change event, so event and query agree.
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Value:
            case QAccessible::Description: return static_cast<const CCalendarCtrl*>(widget())->DateText();
            default: return QAccessibleWidget::text(t);
        }
    }
};

// The hex edit control: its rows as value, where the caret is as description.
class HexEditAccessible final : public QAccessibleWidget {
public:
    explicit HexEditAccessible(CHexEditCtrl* w) : QAccessibleWidget(w, QAccessible::EditableText) {}
    QString text(QAccessible::Text t) const override {
        // Both texts are asked of the model at each query, so they follow the control's present
        // content and caret.
        const auto& model = static_cast<const CHexEditCtrl*>(widget())->model();
        switch (t) {
            case QAccessible::Value: return QString::fromStdString(model.Content());
            case QAccessible::Description: return QString::fromStdString(model.CaretDescription());
            default: return QAccessibleWidget::text(t);
        }
    }
};

// The round knob as a slider: its position as current, minimum and maximum
// value, the value text ("1.024 V") as its value text, and increase and
// decrease actions that step it as the arrow keys do, wrapping round.
class RoundSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit RoundSliderAccessible(CRoundSliderCtrl* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    // Qt reaches the value methods only through this cast; without it the slider would have a role
    // but no numeric value. The static_cast is needed because the second base class lies at
    // another address than the object's start. Other types must go on to the base class, which
    // supplies the action interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return slider()->GetValueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->value(); }
    // Moves by the difference through Step, the same way the actions do. With a range of 0 to 100
    // and the slider at 80, a request for 300 is clamped to 100 and becomes a step of 20, so it
    // stops at the end instead of wrapping. A value that does not convert to a number counts as 0
    // before the clamp.
    void setCurrentValue(const QVariant& value) override {
        const int position = std::clamp(value.toInt(), slider()->minimum(), slider()->maximum());
        // A request for the present position ends here, so Step is not called with 0.
        if (position == slider()->value()) return;
        slider()->Step(position - slider()->value(), round_slider::kThumbPosition);
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (slider()->isEnabled()) names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& action) override {
        // A disabled slider does not step. The name still goes to the base class, which ignores
        // actions it does not know.
        if (!slider()->isEnabled()) return QAccessibleWidget::doAction(action);
        // Increasing goes with kLineDown: as on a scroll bar, line down is the direction of rising
        // positions.
        if (action == increaseAction())
            slider()->Step(slider()->singleStep(), round_slider::kLineDown);
        else if (action == decreaseAction())
            slider()->Step(-slider()->singleStep(), round_slider::kLineUp);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    CRoundSliderCtrl* slider() const { return static_cast<CRoundSliderCtrl*>(widget()); }
};

// Null means this factory has no answer, and Qt goes on looking. An interface that is returned
// belongs to Qt from then on.
QAccessibleInterface* rolesFactory(const QString& className, QObject* object) {
    // The cast below is unchecked, so objects that are not widgets must be turned away first.
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("CLampCtrl")) return new QAccessibleWidget(widget, QAccessible::Indicator);
    if (className == QLatin1String("COScopeCtrl")) return new QAccessibleWidget(widget, QAccessible::Chart);
    if (className == QLatin1String("CCompareChartCtrl") || className == QLatin1String("CLiveTrendCtrl"))
        return new QAccessibleWidget(widget, QAccessible::Chart);
    if (className == QLatin1String("CHyperLink")) return new QAccessibleWidget(widget, QAccessible::Link);
    if (className == QLatin1String("CIconButton"))
        return new IconButtonAccessible(static_cast<CIconButton*>(widget));
    if (className == QLatin1String("CRoundSliderCtrl"))
        return new RoundSliderAccessible(static_cast<CRoundSliderCtrl*>(widget));
    // Qt asks again with the base class name when a class gets no answer, so CColorStatic and
    // CClockStatic, which derive from CValueLabel, end up here too.
    if (className == QLatin1String("CValueLabel")) return new ValueLabelAccessible(widget);
    if (className == QLatin1String("CCalendarCtrl")) return new CalendarAccessible(widget);
    if (className == QLatin1String("CHexEditCtrl"))
        return new HexEditAccessible(static_cast<CHexEditCtrl*>(widget));
    return nullptr;
}

}  // namespace

// The static initialiser runs once however often this is called, so widget constructors can call
// it freely.
void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(rolesFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace ui
