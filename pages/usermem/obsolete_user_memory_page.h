// Tab page 4: an older form of the user memory editor, made with the other
// pages but never shown.
#pragma once

#include "pages/common/pages_layer.h"
#include "pages/common/tab_page.h"

class CPageFourDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageFourDialog(PageContext& context, QWidget* parent = nullptr);
    void OnInitDialog() override;
};
