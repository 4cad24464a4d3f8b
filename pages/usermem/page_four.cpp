/*
 * Sets up a tab page in two stages: construction passes an id and the page number to the base, and
 * OnInitDialog adds the controls at fixed positions.
 */
#include "page_four.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/page_ids.h"
#include "widgets/ctrl_id.h"

CPageFourDialog::CPageFourDialog(QWidget* parent) : CTabPageDialog(page_id::kUserMemoryObsolete, 4, parent) {}

// The base initialisation runs before any control is added. The page owns the controls as their Qt
// parent, so no pointers are kept for deleting them.
void CPageFourDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    auto* note = new QLabel("NOTE - Obsolete Page - NOTE", this);
    note->setGeometry(20, 16, 300, 20);
    auto* edit = ui::withCtrlId(new QPlainTextEdit(this), 1007);
    edit->setGeometry(20, 44, 380, 120);
    edit->setAccessibleName("User memory");
    ui::withCtrlId(new QPushButton("Write", this), 1008)->setGeometry(20, 176, 90, 28);
    ui::withCtrlId(new QPushButton("Read", this), 1009)->setGeometry(120, 176, 90, 28);
}
