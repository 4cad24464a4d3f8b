// A label that shows a value beside its caption. Assistive technology reads
// the caption as its name and the shown text as its value and description,
// so a screen reader hears "Status, Idle" instead of only one of them.
#pragma once

#include <QLabel>

class CValueLabel : public QLabel {
    Q_OBJECT
public:
    CValueLabel(const QString& caption, QWidget* parent = nullptr);
    // Shows the value and tells assistive technology it changed.
    void SetValue(const QString& value);
};
