/*
 * Gives each caller its own QSettings over one per-user INI file.
 */
#include "profile_settings.h"

namespace ui {

QSettings profileSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "kt43x", "kt43x");
}

}  // namespace ui
