// Tab page 4: an older form of the user memory editor, made with the other
// pages but never shown.
#pragma once

#include "app/page_host.h"

class CPageFourDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageFourDialog(QWidget* parent = nullptr);
    void OnInitDialog() override;
};
