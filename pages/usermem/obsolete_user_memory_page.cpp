/*
 * Builds a tab page with a note, a plain text box and two buttons at fixed pixel positions. The
 * constructor only hands the context, page id and number to the base; the controls are made in
 * OnInitDialog.
 */
#include "obsolete_user_memory_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pages/common/page_ids.h"
#include "widgets/ctrl_id.h"

CPageFourDialog::CPageFourDialog(PageContext& context, QWidget* parent)
    : CTabPageDialog(context, page_id::kUserMemoryObsolete, 4, parent) {}

namespace {
constexpr int kText = 1007, kWrite = 1008, kRead = 1009;
}  // namespace

// The controls become children of the page, which deletes them with itself. A second call would
// add a second set on top of the first.
void CPageFourDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    auto* note = new QLabel("NOTE - Obsolete Page - NOTE", this);
    note->setGeometry(20, 16, 300, 20);
    auto* edit = ui::withCtrlId(new QPlainTextEdit(this), kText);
    edit->setGeometry(20, 44, 380, 120);
    edit->setAccessibleName("User memory");
    ui::withCtrlId(new QPushButton("Write", this), kWrite)->setGeometry(20, 176, 90, 28);
    ui::withCtrlId(new QPushButton("Read", this), kRead)->setGeometry(120, 176, 90, 28);
}
