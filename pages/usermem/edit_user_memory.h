// "Edit User Memory" (dialog 170): the 32 bytes of user memory as one line of text.
#pragma once

#include "pages/common/pages_layer.h"
#include "user_memory_dialog.h"

class QLineEdit;

class CEditUserMemory : public CUserMemoryDialog {
    Q_OBJECT
public:
    static constexpr int kTimerId = 21;
    explicit CEditUserMemory(kt43x::CommandQueue& queue, QWidget* parent = nullptr);

protected:
    void ShowMemory() override;
    void FillFromControl() override;

private:
    QLineEdit* m_pText;
    kt43x::UserMemoryBytes m_Shown{};  // what the field was last set from
};
