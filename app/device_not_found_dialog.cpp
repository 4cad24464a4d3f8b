/*
 * Builds the question shown when the recorder does not answer and turns its result into the
 * engine's answer. Retry accepts the dialog and Exit Program rejects it; askDeviceNotFound maps
 * these to the two answers, and leaveProgram ends the event loops as a separate step.
 */
#include "device_not_found_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

CDeviceNotFoundDlg::CDeviceNotFoundDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Device Not Found");
    setWindowIcon(kt43xIcon(128));
    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(151));
    picture->setAccessibleName("Device not found");
    auto* text = new QLabel("Device not found,\n Please Retry or Exit program.", this);
    auto* retry = ui::withCtrlId(new QPushButton("Retry", this), 1);
    // Enter retries, even with the focus on Exit Program, because that button is not auto-default.
    // Leaving the program takes a click, the space bar or Escape.
    retry->setDefault(true);
    auto* exitProgram = ui::withCtrlId(new QPushButton("Exit Program", this), 1013);
    exitProgram->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(10);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(retry);
    buttons->addWidget(exitProgram);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(retry, &QPushButton::clicked, this, &QDialog::accept);
    connect(exitProgram, &QPushButton::clicked, this, &QDialog::reject);
}

// Any result but Accepted counts as Exit Program, so closing the window is never taken for a
// retry.
kt43x::DeviceNotFoundAnswer askDeviceNotFound() {
    CDeviceNotFoundDlg dialog;
    return ui::prompter().runDialog(dialog) == QDialog::Accepted ? kt43x::DeviceNotFoundAnswer::Retry
                                                                 : kt43x::DeviceNotFoundAnswer::ExitProgram;
}

// This only tells the running loops to end: the code that called it goes on until it returns to
// its loop. With no loop running it does nothing.
void leaveProgram() { QCoreApplication::exit(0); }
