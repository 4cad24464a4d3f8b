// Faces the pages name that this platform lacks, with the free faces that
// stand in for them (fonts-comic-neue, fonts-liberation2).
#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The face at the size in points, normal weight; a missing face gives its stand-in.
QFont StandInFont(const QString& face, int points);

// The face the calendar draws with, as the desktop's interface font is on the recorder's home system.
inline constexpr const char* kInterfaceFace = "MS Sans Serif";

}  // namespace ui
