// "Edit User Memory (Detailed)" (dialog 162): the 32 bytes of user memory in
// the hex edit control, as address, hexadecimal and text columns.
#pragma once

#include "pages/common/pages_layer.h"
#include "user_memory_dialog.h"

class CHexEditCtrl;

class CEditUserMemoryDetailed : public CUserMemoryDialog {
    Q_OBJECT
public:
    static constexpr int kTimerId = 20;
    explicit CEditUserMemoryDetailed(kt43x::CommandQueue& queue, QWidget* parent = nullptr);

protected:
    void ShowMemory() override;
    void FillFromControl() override;

private:
    CHexEditCtrl* m_pHexEdit;
};
