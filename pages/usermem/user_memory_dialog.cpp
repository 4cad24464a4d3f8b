/*
 * Runs the window side of user memory editing. A timer polls m_Editor, and an arrived read goes to
 * the derived class through ShowMemory; a save takes the bytes back through FillFromControl and
 * passes the image guard before it is queued. Close and the switch button go through leave(),
 * which may park its result in m_nLeaving until a requested read has been shown. These paths and
 * Cancel finish in end(), which gives up the queue hold and stops the timer.
 */
#include "user_memory_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "pages/common/image_write_guard.h"
#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

using namespace kt43x::usermem_ctrl;

namespace {
constexpr const char* kCaption = "Edit User Memory";
}

CUserMemoryDialog::CUserMemoryDialog(kt43x::CommandQueue& queue, int timerId, const QString& title,
                                     QWidget* parent)
    : QDialog(parent), m_Editor(queue), m_nTimerId(timerId) {
    setWindowTitle(title);
    setWindowIcon(kt43xIcon(128));
    connect(&m_Timer, &QTimer::timeout, this, &CUserMemoryDialog::OnTimer);
    // Timeouts are delivered by the event loop, so the derived constructor can finish and create
    // its control before OnTimer calls ShowMemory.
    m_Timer.start(100);
}

// Derived constructors call this once, after making their own control; editorPart goes between the
// picture and the buttons.
void CUserMemoryDialog::BuildLayout(QLayout* editorPart, const QString& otherEditor) {
    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(163));
    picture->setAccessibleName("User memory chip");
    picture->setAlignment(Qt::AlignTop);

    auto* read = ui::withCtrlId(new QPushButton("Read", this), kRead);
    // Push buttons in a QDialog are auto-default, and a focused one would take Enter. Switching
    // that off leaves Enter with Close, the default button.
    read->setAutoDefault(false);
    read->setToolTip("Read the user memory from the recorder again");
    auto* save = ui::withCtrlId(new QPushButton("Save", this), kSave);
    save->setAutoDefault(false);
    save->setToolTip("Write the user memory to the recorder");
    auto* close = ui::withCtrlId(new QPushButton("Close", this), kClose);
    close->setDefault(true);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), kCancel);
    cancel->hide();
    auto* other = ui::withCtrlId(new QPushButton(otherEditor, this), kOtherEditor);
    other->setAutoDefault(false);
    connect(other, &QPushButton::clicked, this, &CUserMemoryDialog::OnOtherEditor);
    connect(read, &QPushButton::clicked, this, &CUserMemoryDialog::OnRead);
    connect(save, &QPushButton::clicked, this, &CUserMemoryDialog::OnSave);
    connect(close, &QPushButton::clicked, this, &CUserMemoryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CUserMemoryDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(save);
    buttons->addWidget(close);
    buttons->addStretch();
    buttons->addWidget(other);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(editorPart, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CUserMemoryDialog::OnTimer() {
    const bool arrived = m_Editor.tick();
    // This comes before the arrived read is handled, so a waiting leave on a closing queue ends as
    // rejected without a "Save Data?" question or a new write.
    if (m_nLeaving && m_Editor.queue().closing()) {
        end(QDialog::Rejected);
        return;
    }
    // Ticks that bring no read leave the control alone, so they do not overwrite what the user is
    // typing.
    if (!arrived) return;
    ShowMemory();
    // The bytes are shown first because the warning about differing bytes says that they are
    // already on display.
    tellSaveCheck();
    // A Save meanwhile asks for its read back, which the leave waits for too.
    if (m_nLeaving && !m_Editor.read_requested()) finishLeave(*std::exchange(m_nLeaving, std::nullopt));
}

// Only marks the wish for a read; a later tick queues it. When it arrives, ShowMemory replaces
// whatever is in the control, unsaved edits included.
void CUserMemoryDialog::OnRead() { m_Editor.request_read(); }

void CUserMemoryDialog::OnSave() {
    FillFromControl();
    saveEdits();
}

// Expects edit() to be filled from the control already. After a refusal m_Editor.save() is not
// called, so no save check follows.
void CUserMemoryDialog::saveEdits() {
    if (!ui::RefuseImageWrite(this, m_Editor.queue(), kCaption)) m_Editor.save();
}

// The Save is confirmed by what the recorder gives back, not by the writes leaving.
void CUserMemoryDialog::tellSaveCheck() {
    using Check = kt43x::UserMemoryEditor::SaveCheck;
    const Check check = m_Editor.take_save_check();
    if (check == Check::None) return;
    m_Timer.stop();  // no poll from under the message
    if (check == Check::Kept)
        ui::prompter().message(this, "User Memory Saved.", kCaption, QMessageBox::Ok,
                               QMessageBox::Information);
    else
        ui::prompter().message(this, "The recorder holds other bytes than those saved; they are shown.",
                               kCaption, QMessageBox::Ok, QMessageBox::Warning);
    // Without an argument, start() reuses the interval set in the constructor.
    m_Timer.start();
}

// Does not call QDialog::accept, since the close may have to wait; the window closes later through
// end().
void CUserMemoryDialog::accept() { leave(QDialog::Accepted); }

void CUserMemoryDialog::OnOtherEditor() { leave(kOtherEditorResult); }

// The window never waits for the recorder: with a read on its way the leave
// is remembered and OnTimer finishes it once the read has been shown.
void CUserMemoryDialog::leave(int result) {
    if (m_nLeaving) return;  // already leaving with the first choice
    if (!m_Editor.read_requested()) {
        finishLeave(result);
        return;
    }
    // With the queue closing, the leave does not wait for the requested read. It ends as rejected,
    // whichever result was asked for.
    if (m_Editor.queue().closing()) {
        end(QDialog::Rejected);
        return;
    }
    m_nLeaving = result;
}

// The control is copied first because edited() compares edit() with the last read, and typed
// changes would otherwise go unnoticed.
void CUserMemoryDialog::finishLeave(int result) {
    FillFromControl();
    // On an image the question would only lead to the refusal, so the refusal comes at once.
    if (m_Editor.edited() &&
        (ui::ReadsImage(m_Editor.queue()) ||
         ui::prompter().message(this, "Save Data?", kCaption, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Question) == QMessageBox::Yes))
        saveEdits();
    // This stops the timer, so a save made while leaving brings no message from tellSaveCheck.
    end(result);
}

void CUserMemoryDialog::reject() { end(QDialog::Rejected); }

// Calls QDialog::done directly, because the overridden accept() and reject() would lead back into
// the leaving code. Clearing m_nLeaving ensures that no parked result remains.
void CUserMemoryDialog::end(int result) {
    m_nLeaving.reset();
    m_Editor.release();
    m_Timer.stop();
    QDialog::done(result);
}
