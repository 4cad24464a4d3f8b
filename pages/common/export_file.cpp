#include "export_file.h"

#include "pages/common/prompter.h"
#include "report/text_file.h"

namespace ui {

bool WriteExportFile(QWidget* parent, const QString& path, const std::vector<std::string>& lines) {
    std::string why;
    if (report::WriteTextFile(path.toStdString(), lines, &why)) return true;
    prompter().message(
        parent, QString("Could not write %1: %2. Nothing was saved.").arg(path, QString::fromStdString(why)),
        "Save", QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

}  // namespace ui
