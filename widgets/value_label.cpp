/*
 * Keeps a label's caption and its changing text apart for screen readers.
 */
#include "value_label.h"

#include <QAccessible>

#include "accessible_roles.h"

CValueLabel::CValueLabel(const QString& caption, QWidget* parent) : QLabel(parent) {
    ui::InstallAccessibleRoles();
    setAccessibleName(caption);
}

void CValueLabel::SetValue(const QString& value) {
    // An unchanged value raises no event, so repeated updates stay silent.
    if (value == text()) return;
    setText(value);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
