// The About box (dialog 178): program, maker, copyright and version from the
// program file's version record, build time, and links to the maker's sites.
#pragma once

#include <QDialog>

#include "app_layer.h"

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the version record of the program file found from the current directory.
    explicit CAboutDlg(QWidget* parent = nullptr);

private:
    void OnLinkFailed(const QString& message);
};
