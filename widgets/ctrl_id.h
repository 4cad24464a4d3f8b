// Controls carry their dialog-template number as the property "ctrlId", so
// code and tests can find "Start Now" as control 1033.
#pragma once

#include <QVariant>
#include <QWidget>

namespace ui {

inline constexpr const char* kCtrlIdProperty = "ctrlId";

template <typename W>
W* withCtrlId(W* widget, int id) {
    widget->setProperty(kCtrlIdProperty, id);
    return widget;
}

template <typename W = QWidget>
W* findCtrl(const QObject* root, int id) {
    for (W* child : root->findChildren<W*>()) {
        const QVariant v = child->property(kCtrlIdProperty);
        if (v.isValid() && v.toInt() == id) return child;
    }
    return nullptr;
}

}  // namespace ui
