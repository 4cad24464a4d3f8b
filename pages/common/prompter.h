// Every modal interaction of the program goes through the installed
// Prompter: message boxes, the file dialogs, the printer dialog and
// running a modal dialog. The program installs the Qt one; tests install a
// scripted one that records each prompt and answers from a queue.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pages/common/pages_layer.h"

class QPrinter;

namespace ui {

struct FileFilter {
    QString label;    // "Text files *.txt"
    QString pattern;  // "*.txt"
};

// The filter as the file dialog lists it: "label (pattern)". A pattern of
// "*.*" becomes "*", since names here need no dot ("dump" is a file too).
QString nameFilter(const FileFilter& filter);

struct FileRequest {
    QString title;
    QString initialName;
    std::vector<FileFilter> filters;
    QString defaultExtension;  // appended when the typed name has none
    QString folder;            // where the dialog opens; the working folder when empty
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual QMessageBox::StandardButton message(QWidget* parent, const QString& text, const QString& caption,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> fileName(const FileRequest& request) = 0;
    // Several existing files to read (initialName and defaultExtension unused); none when cancelled.
    virtual std::vector<QString> openFileNames(const FileRequest& request) = 0;
    // The printer dialog for printing a report; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
    // Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog& dialog) = 0;
};

Prompter& prompter();
// Installs the prompter everything uses from now on; null puts the Qt one back.
void setPrompter(Prompter* p);

}  // namespace ui
