/*
 * Runs the two dialogs one after the other through the installed prompter and copies each answer
 * into one PrintChoices, so nothing refers to a dialog after the return.
 */
#include "print_choices.h"

#include "pages/common/haccp_dialog.h"
#include "pages/common/print_options_dialog.h"
#include "pages/common/prompter.h"

namespace ui {

std::optional<PrintChoices> AskPrintChoices(QWidget* parent, bool textOnly, bool histogram) {
    PrintChoices choices;
    CHaccpDlg haccp(parent);
    if (prompter().runDialog(haccp) == QDialog::Accepted) choices.haccp = haccp.info();
    CPrintInformation options(textOnly, histogram, parent);
    if (prompter().runDialog(options) != QDialog::Accepted) return std::nullopt;
    choices.options = options.options();
    return choices;
}

}  // namespace ui
