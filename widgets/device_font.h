// Text heights here are cell heights in device pixels (ascent plus descent),
// on the screen and on a printer page alike.
#pragma once

#include <QFont>
#include <QString>

QFont DeviceFont(const QString& family, int cellHeight, QFont::Weight weight);
