// Faces the pages name that this platform lacks, with the free faces that
// stand in for them (fonts-comic-neue, fonts-liberation2).
#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The face at the size in points, normal weight; a missing face gives its stand-in.
QFont StandInFont(const QString& face, int points);

// The interface face the calendar draws its month and days in.
inline constexpr const char* kInterfaceFace = "MS Sans Serif";

}  // namespace ui
