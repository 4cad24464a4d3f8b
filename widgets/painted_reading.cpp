/*
 * Builds a CValueLabel with fixed font and colours, whatever the parent's palette holds; the
 * caller fills in the reading through SetValue.
 */
#include "painted_reading.h"

#include <QFont>
#include <QPalette>

#include "value_label.h"

CValueLabel* PaintedReading(const QString& name, int pixelSize, QWidget* parent) {
    auto* label = new CValueLabel(name, parent);
    QFont font("Times New Roman");
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // Without this a child label leaves its background unpainted and the grey never shows.
    label->setAutoFillBackground(true);
    return label;
}
