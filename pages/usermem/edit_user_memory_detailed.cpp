/*
 * Offers the user memory as single bytes in a hex control, with column titles placed by hand above
 * it. ShowMemory and FillFromControl pass whole pages between the control and edit(), without the
 * merging that a text form would need.
 */
#include "edit_user_memory_detailed.h"

#include <QGridLayout>
#include <QLabel>

#include "widgets/ctrl_id.h"
#include "widgets/hex_edit_ctrl.h"

using namespace kt43x::usermem_ctrl;

CEditUserMemoryDetailed::CEditUserMemoryDetailed(kt43x::CommandQueue& queue, QWidget* parent)
    : CUserMemoryDialog(queue, kTimerId, "Edit User Memory (Detailed)", parent) {
    m_pHexEdit = ui::withCtrlId(new CHexEditCtrl(this), kHexEdit);
    m_pHexEdit->setAccessibleName("User memory bytes");
    // Each row holds 8 bytes, so the 32-byte page takes 4 rows.
    m_pHexEdit->setFixedSize(m_pHexEdit->SizeForRows(static_cast<int>(kt43x::kPageSize) / 8));

    // The column titles stand centred over the columns they name, never over each other.
    const QFontMetrics metrics(m_pHexEdit->font());
    const int cell = metrics.horizontalAdvance('0');
    const int frame = m_pHexEdit->frameWidth();
    auto* titles = new QWidget(this);
    // Columns are counted in character cells. The address takes cells 0 to 3 and a gap follows.
    // Eight bytes at three cells each, less the last gap, take 23 cells from cell 5, and the text
    // starts at cell 29.
    const struct {
        const char* text;
        int first, cells;  // the column's character cells
    } columns[] = {{"Address", 0, 4}, {"Hexidecimal", 5, 3 * 8 - 1}, {"Text", 5 + 3 * 8, 8}};
    int height = 0;
    int end = 0;
    for (const auto& c : columns) {
        auto* title = new QLabel(c.text, titles);
        title->adjustSize();
        const int centred = frame + c.first * cell + (c.cells * cell - title->width()) / 2;
        // A title wider than its column would start too far left, so it is held at 0 or behind the
        // previous title. With a frame of 2, cells of 8 and an "Address" label 40 wide, the
        // centred position is 2 + (32 - 40) / 2 = -2, which becomes 0, and the next title may
        // start at 48.
        title->move(std::max({centred, end, 0}), 0);
        end = title->x() + title->width() + cell;
        height = std::max(height, title->height());
    }
    titles->setFixedSize(m_pHexEdit->width(), height);

    auto* hint = new QLabel("Tab or click to switch fields", this);
    auto* part = new QVBoxLayout;
    part->setSpacing(2);
    part->addWidget(titles);
    part->addWidget(m_pHexEdit);
    part->addWidget(hint);
    part->addStretch();
    BuildLayout(part, "Edit as &Text");
    m_pHexEdit->setFocus();
}

void CEditUserMemoryDetailed::ShowMemory() {
    m_pHexEdit->SetData(editor().edit().data(), static_cast<int>(kt43x::kPageSize));
}

void CEditUserMemoryDetailed::FillFromControl() {
    m_pHexEdit->GetData(editor().edit().data(), static_cast<int>(kt43x::kPageSize));
}
