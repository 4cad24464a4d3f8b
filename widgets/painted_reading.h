// A reading in the look the pages paint their large values in: Times New
// Roman (Liberation Serif here), black on light grey, but a label, so screen
// readers hear it.
#pragma once

#include <QString>

class CValueLabel;
class QWidget;

CValueLabel* PaintedReading(const QString& name, int pixelSize, QWidget* parent);
