/*
 * Runs one of two user memory editors and swaps to the other whenever the dialog ends with
 * kOtherEditorResult; another result ends the loop.
 */
#include "run_user_memory_editor.h"

#include <memory>

#include "edit_user_memory.h"
#include "edit_user_memory_detailed.h"
#include "pages/common/prompter.h"

namespace ui {

void RunUserMemoryEditor(PageContext& context, QWidget* parent) {
    bool& detailed = context.session.detailed_user_memory;
    for (;;) {
        // Declared inside the loop so that the finished editor is destroyed before the next one is
        // built on the same queue.
        std::unique_ptr<CUserMemoryDialog> editor;
        if (detailed)
            editor = std::make_unique<CEditUserMemoryDetailed>(context.queue, parent);
        else
            editor = std::make_unique<CEditUserMemory>(context.queue, parent);
        if (prompter().runDialog(*editor) != CUserMemoryDialog::kOtherEditorResult) return;
        detailed = !detailed;  // and the next opening starts there too
    }
}

}  // namespace ui
