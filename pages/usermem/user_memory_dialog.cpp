#include "user_memory_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

using namespace kt43x::usermem_ctrl;

CUserMemoryDialog::CUserMemoryDialog(kt43x::Link& link, int timerId, const QString& title, QWidget* parent)
    : QDialog(parent), m_Editor(link), m_nTimerId(timerId) {
    setWindowTitle(title);
    setWindowIcon(kt43xIcon(128));
    connect(&m_Timer, &QTimer::timeout, this, &CUserMemoryDialog::OnTimer);
    m_Timer.start(100);
}

void CUserMemoryDialog::BuildLayout(QLayout* editorPart) {
    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(163));
    picture->setAccessibleName("User memory chip");
    picture->setAlignment(Qt::AlignTop);

    auto* read = ui::withCtrlId(new QPushButton("Read", this), kRead);
    read->setAutoDefault(false);
    read->setToolTip("Read the user memory from the recorder again");
    auto* save = ui::withCtrlId(new QPushButton("Save", this), kSave);
    save->setAutoDefault(false);
    save->setToolTip("Write the user memory to the recorder");
    auto* close = ui::withCtrlId(new QPushButton("Close", this), kClose);
    close->setDefault(true);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), kCancel);
    cancel->hide();
    connect(read, &QPushButton::clicked, this, &CUserMemoryDialog::OnRead);
    connect(save, &QPushButton::clicked, this, &CUserMemoryDialog::OnSave);
    connect(close, &QPushButton::clicked, this, &CUserMemoryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CUserMemoryDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(save);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(editorPart, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CUserMemoryDialog::OnTimer() {
    if (m_Editor.tick()) ShowMemory();
}

void CUserMemoryDialog::OnRead() { m_Editor.request_read(); }

void CUserMemoryDialog::OnSave() {
    FillFromControl();
    m_Editor.save();
}

void CUserMemoryDialog::accept() {
    switch (m_Editor.finish_read()) {
        case kt43x::UserMemoryEditor::Finish::Leaving: end(QDialog::Rejected); return;
        case kt43x::UserMemoryEditor::Finish::Arrived: ShowMemory(); break;
        case kt43x::UserMemoryEditor::Finish::NothingAsked: break;
    }
    FillFromControl();
    if (m_Editor.edited() &&
        ui::prompter().message(this, "Save Data?", "Edit User Memory", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Question) == QMessageBox::Yes)
        m_Editor.save();
    end(QDialog::Accepted);
}

void CUserMemoryDialog::reject() { end(QDialog::Rejected); }

void CUserMemoryDialog::end(int result) {
    m_Editor.release();
    m_Timer.stop();
    QDialog::done(result);
}
