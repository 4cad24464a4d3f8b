// Writes a page's export file; a file that cannot be written is said so,
// naming it, and nothing is reported as saved.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "pages/common/pages_layer.h"

class QWidget;

namespace ui {

bool WriteExportFile(QWidget* parent, const QString& path, const std::vector<std::string>& lines);

}  // namespace ui
