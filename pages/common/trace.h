// The trace hook of the pages: lines for the program's debug output window,
// which the application installs. Without a sink the lines go nowhere.
#pragma once

#include <QString>
#include <functional>

#include "pages/common/pages_layer.h"

namespace ui {

void setTraceSink(std::function<void(const QString&)> sink);
void trace(const QString& line);

}  // namespace ui
