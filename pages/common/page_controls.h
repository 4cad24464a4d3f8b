// The push buttons the pages place by the template's rectangles: numbered,
// and never the default, so Enter inside a page presses nothing.
#pragma once

#include <QRect>
#include <QString>

#include "pages/common/pages_layer.h"

class QPushButton;
class QWidget;

namespace ui {

QPushButton* PageButton(int id, const QString& text, const QRect& where, QWidget* parent);

}  // namespace ui
