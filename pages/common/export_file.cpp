#include "export_file.h"

#include "pages/common/prompter.h"
#include "report/text_file.h"

namespace ui {

namespace {

// The one message of a file that could not be written.
bool Written(QWidget* parent, const QString& path, bool written, const std::string& why) {
    if (written) return true;
    prompter().message(
        parent, QString("Could not write %1: %2. Nothing was saved.").arg(path, QString::fromStdString(why)),
        "Save", QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

}  // namespace

bool WriteExportFile(QWidget* parent, const QString& path, const std::vector<std::string>& lines) {
    std::string why;
    return Written(parent, path, report::WriteTextFile(path.toStdString(), lines, &why), why);
}

bool WriteExportWorkbook(QWidget* parent, const QString& path, const report::Workbook& workbook) {
    std::string why;
    return Written(parent, path, report::WriteWorkbookFile(path.toStdString(), workbook, &why), why);
}

}  // namespace ui
