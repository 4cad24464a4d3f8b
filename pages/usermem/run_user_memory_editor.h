// The user memory button: runs the editor the session last chose, and the
// other one in its place whenever the user leaves for it.
#pragma once

#include "pages/common/pages_layer.h"
#include "pages/common/tab_page.h"

class QWidget;

namespace ui {

void RunUserMemoryEditor(PageContext& context, QWidget* parent);

}  // namespace ui
