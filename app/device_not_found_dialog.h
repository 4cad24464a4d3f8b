// "Device Not Found": asked by the command engine after three failed
// attempts at a page. Retry accepts; "Exit Program" and Escape reject.
#pragma once

#include <QDialog>

#include "app_layer.h"
#include "link/link.h"

class CDeviceNotFoundDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDeviceNotFoundDlg(QWidget* parent = nullptr);
};

// The engine's handler: runs the dialog through the prompter.
kt43x::DeviceNotFoundAnswer askDeviceNotFound();

// The close request after "Exit Program": ends every running modal loop (the
// main window's and any dialog's above it), so the program ends from wherever
// the question came.
void leaveProgram();
