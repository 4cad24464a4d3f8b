/*
 * Notes each prompt first and then takes the front answer off the queue for that kind of prompt,
 * so a test fills the queues before it runs the code that asks. A prompt that finds its queue
 * empty is still recorded, gets a fixed answer and raises the unexpected count, which a test can
 * compare with 0.
 */
#include "scripted_prompter.h"

#include <QPageSize>
#include <QPrinter>

namespace kt43x::test {

QMessageBox::StandardButton ScriptedPrompter::message(QWidget*, const QString& text, const QString& caption,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::Icon icon) {
    messages.push_back({text, caption, buttons, icon});
    if (messageAnswers.empty()) {
        ++unexpected;
        return QMessageBox::Ok;
    }
    const auto answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompter::fileName(const ui::FileRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    const auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::vector<QString> ScriptedPrompter::openFileNames(const ui::FileRequest& request) {
    fileRequests.push_back(request);
    if (openFilesAnswers.empty()) {
        ++unexpected;
        return {};
    }
    auto answer = std::move(openFilesAnswers.front());
    openFilesAnswers.pop_front();
    return answer;
}

bool ScriptedPrompter::choosePrinter(QPrinter& printer, QWidget*) {
    ++printDialogs;
    if (printerAnswers.empty()) {
        ++unexpected;
        return false;
    }
    const auto answer = printerAnswers.front();
    printerAnswers.pop_front();
    // A scripted Cancel uses up its entry and does not count as unexpected; the printer is left as
    // it came.
    if (!answer) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*answer);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    return true;
}

int ScriptedPrompter::runDialog(QDialog& dialog) {
    dialogTitles.push_back(dialog.windowTitle());
    if (dialogAnswers.empty()) {
        ++unexpected;
        return QDialog::Rejected;
    }
    const auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    // The function works on the dialog itself and its return value is the dialog's result. It was
    // copied and popped first, so a dialog opened from inside it takes the next answer.
    return answer(dialog);
}

}  // namespace kt43x::test
