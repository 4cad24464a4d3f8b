/*
 * Hands each kind of export to its writer and turns a failure into one message with the writer's
 * reason.
 */
#include "export_file.h"

#include "pages/common/prompter.h"
#include "link/file_replacement.h"
#include "report/text_file.h"

namespace ui {

namespace {

// The result is false in every case, so it can follow a writer after ||: a successful write skips
// it, and a failed one shows the message and yields false.
bool SaidWhy(QWidget* parent, const QString& path, const std::string& why) {
    prompter().message(
        parent, QString("Could not write %1: %2. Nothing was saved.").arg(path, QString::fromStdString(why)),
        "Save", QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

}  // namespace

bool WriteExportFile(QWidget* parent, const QString& path, const std::vector<std::string>& lines) {
    std::string why;
    // The writer fills why before SaidWhy reads it, since || runs its left side first.
    return report::WriteTextFile(path.toStdString(), lines, &why) || SaidWhy(parent, path, why);
}

bool WriteExportFile(QWidget* parent, const QString& path, std::string_view text) {
    std::string why;
    return kt43x::replace_file(path.toStdString(), text, &why) || SaidWhy(parent, path, why);
}

bool WriteExportWorkbook(QWidget* parent, const QString& path, const report::Workbook& workbook) {
    std::string why;
    return report::WriteWorkbookFile(path.toStdString(), workbook, &why) || SaidWhy(parent, path, why);
}

}  // namespace ui
