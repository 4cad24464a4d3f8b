// Writes a page's export file; a file that cannot be written is said so,
// naming it, and nothing is reported as saved.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "pages/common/pages_layer.h"
#include "report/xlsx_workbook.h"

class QWidget;

namespace ui {

bool WriteExportFile(QWidget* parent, const QString& path, const std::vector<std::string>& lines);
// The same of a file that is one text, written as it is.
bool WriteExportFile(QWidget* parent, const QString& path, std::string_view text);
bool WriteExportWorkbook(QWidget* parent, const QString& path, const report::Workbook& workbook);

}  // namespace ui
