/*
 * Puts Qt's modal dialogs behind the Prompter interface and keeps the pointer that decides who
 * answers. prompter() looks at that pointer on each call, so a newly installed prompter takes the
 * next prompt, and code that kept an earlier reference would miss the change.
 */
#include "prompter.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

namespace {

// The platform's own dialogs.
class QtPrompter final : public Prompter {
public:
    QMessageBox::StandardButton message(QWidget* parent, const QString& text, const QString& caption,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override {
        QMessageBox box(icon, caption, text, buttons, parent);
        // For a box with standard buttons, exec() returns the value of the one pressed, so the
        // cast is exact.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    std::optional<QString> fileName(const FileRequest& request) override {
        QFileDialog dialog(nullptr, request.title,
                           request.folder.isEmpty() ? QDir::currentPath() : request.folder);
        // One dialog serves for reading and writing: the file need not exist, no overwrite question.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        QStringList filters;
        for (const auto& f : request.filters) filters << nameFilter(f);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(request.defaultExtension);
        dialog.selectFile(request.initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front();
    }

    std::vector<QString> openFileNames(const FileRequest& request) override {
        QStringList filters;
        for (const auto& f : request.filters) filters << nameFilter(f);
        // Cancel gives an empty list, which becomes the empty vector the interface promises. Qt
        // separates filters in one string by ";;".
        const QStringList chosen = QFileDialog::getOpenFileNames(
            nullptr, request.title, request.folder.isEmpty() ? QDir::currentPath() : request.folder,
            filters.join(";;"));
        return {chosen.begin(), chosen.end()};
    }

    bool choosePrinter(QPrinter& printer, QWidget* parent) override {
        // All pages, no range or selection; "Print to File (PDF)" stays among
        // the printers, so a report can be kept without a printer driver.
        QPrintDialog dialog(&printer, parent);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                          QAbstractPrintDialog::PrintCollateCopies);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        // The dialog works on the caller's printer, so on acceptance the user's settings are
        // already in it.
        return dialog.exec() == QDialog::Accepted;
    }

    int runDialog(QDialog& dialog) override { return dialog.exec(); }
};

// Made on first use and kept until the program ends, so the reference stays valid.
QtPrompter& qtPrompter() {
    static QtPrompter p;
    return p;
}

// Not owned: whoever installs a prompter must keep it alive until another, or null, replaces it.
Prompter* installed = nullptr;

}  // namespace

QString nameFilter(const FileFilter& filter) {
    // "All Files *.*" with pattern "*.*" becomes "All Files *.* (*)". Both arguments go into one
    // arg() call, so a "%1" inside a label is not substituted again.
    return QStringLiteral("%1 (%2)").arg(filter.label, filter.pattern == "*.*" ? "*" : filter.pattern);
}

Prompter& prompter() { return installed ? *installed : qtPrompter(); }

void setPrompter(Prompter* p) { installed = p; }

}  // namespace ui
