/*
 * Creates a numbered push button at a fixed rectangle.
 */
#include "page_controls.h"

#include <QPushButton>

#include "widgets/ctrl_id.h"

namespace ui {

QPushButton* PageButton(int id, const QString& text, const QRect& where, QWidget* parent) {
    auto* b = withCtrlId(new QPushButton(text, parent), id);
    b->setGeometry(where);
    // Inside a QDialog a push button is auto-default unless this is turned off.
    b->setAutoDefault(false);
    return b;
}

}  // namespace ui
