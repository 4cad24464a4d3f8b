/*
 * Collects the five HACCP texts, restores them from the profile when the dialog is built, and
 * saves them again once OK has accepted them. Both ways of entry keep to kFieldLimit: the line
 * edits by their own maximum length, the notes by KeepNotesShort after each change. OnOK checks
 * that the report fonts can print the texts before anything is remembered or the dialog closes.
 */
#include "haccp_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/common/profile_settings.h"
#include "pages/common/prompter.h"
#include "report/report_font.h"
#include "report/report_skeleton.h"
#include "widgets/ctrl_id.h"

namespace {

// The profile keys of the five texts.
constexpr const char* kNameKey = "HACCP/Name";
constexpr const char* kLocationKey = "HACCP/Location";
constexpr const char* kProductKey = "HACCP/Product";
constexpr const char* kCodeKey = "HACCP/Code";
constexpr const char* kNotesKey = "HACCP/Notes";

}  // namespace

CHaccpDlg::CHaccpDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("HACCP Information to be Included on Printout");
    auto* form = new QFormLayout;
    const auto field = [&](int id, const char* label) {
        auto* edit = ui::withCtrlId(new QLineEdit(this), id);
        // Drops the colon, so "Production Code:" is announced as "Production Code". A label passed
        // here must therefore end in a character that can go; OnOK also uses this name in its
        // message.
        edit->setAccessibleName(QString(label).chopped(1));
        edit->setMinimumWidth(320);
        edit->setMaxLength(kFieldLimit);
        form->addRow(label, edit);
        return edit;
    };
    m_pName = field(1075, "Name of processor or importer:");
    m_pLocation = field(1076, "Location of processor or importer:");
    m_pProduct = field(1077, "Description of product:");
    m_pCode = field(1078, "Production Code:");
    m_pNotes = ui::withCtrlId(new QPlainTextEdit(this), 1079);
    m_pNotes->setAccessibleName("Corrective action or notes");
    m_pNotes->setTabChangesFocus(true);
    m_pNotes->setFixedHeight(m_pNotes->fontMetrics().lineSpacing() * 4 + 12);
    // QPlainTextEdit has no maximum length of its own. Connecting before Restore() means that
    // stored notes over the limit are cut as well.
    connect(m_pNotes, &QPlainTextEdit::textChanged, this, &CHaccpDlg::KeepNotesShort);
    form->addRow("Corrective action or notes:", m_pNotes);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = ui::withCtrlId(buttons->addButton(QDialogButtonBox::Ok), 1);
    ok->setDefault(true);
    ui::withCtrlId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    // OK goes to OnOK rather than to accept, because a failed check must keep the dialog open.
    connect(ok, &QPushButton::clicked, this, &CHaccpDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Restore();
}

// The texts last confirmed with OK, so a series of prints is typed once.
void CHaccpDlg::Restore() {
    const QSettings profile = ui::profileSettings();
    m_pName->setText(profile.value(kNameKey).toString());
    m_pLocation->setText(profile.value(kLocationKey).toString());
    m_pProduct->setText(profile.value(kProductKey).toString());
    m_pCode->setText(profile.value(kCodeKey).toString());
    m_pNotes->setPlainText(profile.value(kNotesKey).toString());
}

void CHaccpDlg::Remember() const {
    QSettings profile = ui::profileSettings();
    profile.setValue(kNameKey, m_pName->text());
    profile.setValue(kLocationKey, m_pLocation->text());
    profile.setValue(kProductKey, m_pProduct->text());
    profile.setValue(kCodeKey, m_pCode->text());
    profile.setValue(kNotesKey, m_pNotes->toPlainText());
}

void CHaccpDlg::KeepNotesShort() {
    const QString text = m_pNotes->toPlainText();
    // This also ends the recursion: setPlainText below emits textChanged again, and that inner
    // call finds the text within the limit.
    if (text.size() <= kFieldLimit) return;
    QTextCursor cursor = m_pNotes->textCursor();
    // Taken before the text is replaced, since setPlainText sends the caret back to the start.
    // With text one over the limit, a caret at 11 stays at 11, while one at the very end moves
    // back by one to the new end.
    const int position = std::min<int>(cursor.position(), kFieldLimit);
    m_pNotes->setPlainText(text.left(kFieldLimit));
    cursor = m_pNotes->textCursor();
    cursor.setPosition(position);
    m_pNotes->setTextCursor(cursor);
}

void CHaccpDlg::OnOK() {
    // Filled before the check, so after a refused OK m_Info already holds the refused texts;
    // info() is meant to be read only once the dialog was accepted.
    m_Info = {m_pName->text().toStdString(), m_pLocation->text().toStdString(),
              m_pProduct->text().toStdString(), m_pCode->text().toStdString(),
              m_pNotes->toPlainText().toStdString()};
    // A character no report face has would print as a blank.
    const std::pair<QWidget*, std::string> fields[] = {
        {m_pName, m_Info.processorName}, {m_pLocation, m_Info.processorLocation},
        {m_pProduct, m_Info.product},    {m_pCode, m_Info.productionCode},
        {m_pNotes, report::OneLine(m_Info.notes)},
    };
    // Stops at the first field with such a character, so the user gets one message at a time. The
    // notes are tested in their OneLine form, not as typed.
    for (const auto& [edit, text] : fields)
        if (const auto c = FirstUnprintableCharacter(text)) {
            // At least four upper-case hex digits: 0xE9 shows as U+00E9, and 0x1F600 keeps its
            // five as U+1F600.
            const QString code = QString::number(static_cast<uint>(*c), 16).toUpper().rightJustified(4, '0');
            ui::prompter().message(
                this, QString("%1 holds U+%2, which the report fonts cannot print.").arg(edit->accessibleName(), code),
                windowTitle(), QMessageBox::Ok, QMessageBox::Warning);
            edit->setFocus();
            return;
        }
    // Reached only when all five texts passed, so the profile is never given one that was refused
    // here.
    Remember();
    accept();
}
