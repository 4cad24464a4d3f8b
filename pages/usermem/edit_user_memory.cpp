/*
 * Shows the user memory as one line of text and turns that line back into bytes for the shared
 * dialog. The bytes last shown are kept beside the field, so that bytes displayed only as dots can
 * be restored when the text around them is edited.
 */
#include "edit_user_memory.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "widgets/ctrl_id.h"

using namespace kt43x::usermem_ctrl;

CEditUserMemory::CEditUserMemory(kt43x::CommandQueue& queue, QWidget* parent)
    : CUserMemoryDialog(queue, kTimerId, "Edit User Memory", parent) {
    m_pText = ui::withCtrlId(new QLineEdit(this), kText);
    m_pText->setMaxLength(static_cast<int>(kt43x::kPageSize));
    // Printable characters only: each is one byte, shown as typed.
    m_pText->setValidator(new QRegularExpressionValidator(QRegularExpression("[ -~]*"), m_pText));
    m_pText->setAccessibleName("User memory");
    m_pText->setAccessibleDescription("Up to 32 characters");
    m_pText->setMinimumWidth(QFontMetrics(m_pText->font()).horizontalAdvance(QString(34, 'W')));
    auto* caption = new QLabel("&User memory (up to 32 characters):", this);
    caption->setBuddy(m_pText);
    auto* part = new QVBoxLayout;
    part->addWidget(caption);
    part->addWidget(m_pText);
    part->addStretch();
    BuildLayout(part, "Edit as &Bytes");
}

// m_Shown must change together with the text, because FillFromControl compares the two to find
// which characters were edited.
void CEditUserMemory::ShowMemory() {
    m_Shown = editor().edit();
    m_pText->setText(QString::fromStdString(kt43x::user_memory_shown_text(m_Shown)));
}

// Starts from m_Shown and not from edit(), so calling it twice without a new ShowMemory gives the
// same bytes.
void CEditUserMemory::FillFromControl() {
    editor().edit() = kt43x::user_memory_from_text(m_Shown, m_pText->text().toLatin1().toStdString());
}
