// A prompter for tests: records every prompt and answers from queues, so no
// test ever blocks on a window.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "pages/common/prompter.h"

namespace kt43x::test {

struct MessagePrompt {
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
};

class ScriptedPrompter final : public ui::Prompter {
public:
    ScriptedPrompter() { ui::setPrompter(this); }
    ~ScriptedPrompter() override { ui::setPrompter(nullptr); }

    QMessageBox::StandardButton message(QWidget*, const QString& text, const QString& caption,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override;
    std::optional<QString> fileName(const ui::FileRequest& request) override;
    std::vector<QString> openFileNames(const ui::FileRequest& request) override;
    bool choosePrinter(QPrinter& printer, QWidget*) override;
    int runDialog(QDialog& dialog) override;

    // Answers, taken in order. An empty queue answers OK, a cancelled file
    // dialog and a rejected dialog, and counts as unexpected. Both file
    // dialogs record their request in fileRequests.
    std::deque<QMessageBox::StandardButton> messageAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::vector<QString>> openFilesAnswers;  // an empty one is Cancel
    std::deque<std::function<int(QDialog&)>> dialogAnswers;
    // A PDF file to print to (Letter, 600 dpi, the whole sheet printable:
    // 5100 x 6600 pixels), or nothing for Cancel.
    std::deque<std::optional<QString>> printerAnswers;
    int printDialogs = 0;

    std::vector<MessagePrompt> messages;
    std::vector<ui::FileRequest> fileRequests;
    std::vector<QString> dialogTitles;
    int unexpected = 0;
};

}  // namespace kt43x::test
