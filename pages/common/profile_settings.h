// The program's profile: QSettings in INI format, ~/.config/kt43x/kt43x.ini.
// The shell keeps its ports there; the pages their remembered choices.
#pragma once

#include <QSettings>

#include "pages/common/pages_layer.h"

namespace ui {

QSettings profileSettings();

}  // namespace ui
