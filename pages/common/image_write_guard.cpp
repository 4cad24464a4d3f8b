/*
 * Treats a queue with no line behind it as a memory image and refuses writes on that test alone.
 */
#include "image_write_guard.h"

#include "prompter.h"

namespace ui {

bool ReadsImage(const kt43x::CommandQueue& queue) { return !queue.line_behind(); }

bool RefuseImageWrite(QWidget* parent, const kt43x::CommandQueue& queue, const QString& caption) {
    if (!ReadsImage(queue)) return false;
    // Only picks the wording; any route other than ImageFile is called the built-in image here.
    const bool file = queue.route() == kt43x::DataSource::Kind::ImageFile;
    prompter().message(parent,
                       file ? "A memory image file cannot be changed. Nothing was written."
                            : "The built-in memory image cannot be changed. Nothing was written.",
                       caption, QMessageBox::Ok, QMessageBox::Warning);
    return true;
}

}  // namespace ui
