// The design both user memory editors share: a modal dialog that holds the
// command queue while open and drives it from its own 100 ms timer, with
// Read, Save, Close (and a hidden Cancel, which Escape presses) and the
// button that leaves for the other editor. The editors differ only in the
// control that shows the 32 bytes.
#pragma once

#include <QDialog>
#include <QTimer>
#include <optional>

#include "pages/common/pages_layer.h"
#include "user_memory_editor.h"

class QBoxLayout;

class CUserMemoryDialog : public QDialog {
    Q_OBJECT
public:
    // The result of leaving for the other editor.
    static constexpr int kOtherEditorResult = QDialog::Accepted + 1;

    // The editor's tick; also ends a leave that waits for a read.
    void OnTimer();
    QTimer& timer() { return m_Timer; }
    int timerId() const { return m_nTimerId; }
    // A read is asked for and not shown yet.
    bool ReadRequested() const { return m_Editor.read_requested(); }
    // A Close (or the other editor's button) waits for the read on its way.
    bool LeaveWaiting() const { return m_nLeaving.has_value(); }

    void OnRead();
    void OnSave();
    // Close: asks "Save Data?" when the text changed. With a read on its way
    // it returns at once and the timer finishes it once the read has arrived;
    // a second Close (or the other editor's button) meanwhile keeps waiting
    // with the first choice.
    void accept() override;
    // As Close, ending with kOtherEditorResult.
    void OnOtherEditor();
    // Cancel: ends at once, without the question.
    void reject() override;

protected:
    CUserMemoryDialog(kt43x::CommandQueue& queue, int timerId, const QString& title, QWidget* parent);
    // The picture, the buttons and the editor's own control between them;
    // otherEditor is the text of the button that leaves for the other one.
    void BuildLayout(QLayout* editorPart, const QString& otherEditor);

    // The bytes of edit() into the control, and back.
    virtual void ShowMemory() = 0;
    virtual void FillFromControl() = 0;

    kt43x::UserMemoryEditor& editor() { return m_Editor; }

private:
    void leave(int result);
    void finishLeave(int result);
    void end(int result);
    void saveEdits();
    void tellSaveCheck();

    kt43x::UserMemoryEditor m_Editor;
    QTimer m_Timer;
    int m_nTimerId;
    std::optional<int> m_nLeaving;  // the result a waiting leave ends with
};
