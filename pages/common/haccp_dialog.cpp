#include "haccp_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/ctrl_id.h"

CHaccpDlg::CHaccpDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("HACCP Information to be Included on Printout");
    auto* form = new QFormLayout;
    const auto field = [&](int id, const char* label) {
        auto* edit = ui::withCtrlId(new QLineEdit(this), id);
        edit->setAccessibleName(QString(label).chopped(1));
        edit->setMinimumWidth(320);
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
    connect(m_pNotes, &QPlainTextEdit::textChanged, this, &CHaccpDlg::KeepNotesShort);
    form->addRow("Corrective action or notes:", m_pNotes);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = ui::withCtrlId(buttons->addButton(QDialogButtonBox::Ok), 1);
    ok->setDefault(true);
    ui::withCtrlId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    connect(ok, &QPushButton::clicked, this, &CHaccpDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CHaccpDlg::KeepNotesShort() {
    const QString text = m_pNotes->toPlainText();
    if (text.size() <= kNotesLimit) return;
    QTextCursor cursor = m_pNotes->textCursor();
    const int position = std::min<int>(cursor.position(), kNotesLimit);
    m_pNotes->setPlainText(text.left(kNotesLimit));
    cursor = m_pNotes->textCursor();
    cursor.setPosition(position);
    m_pNotes->setTextCursor(cursor);
}

void CHaccpDlg::OnOK() {
    m_Info = {m_pName->text().toStdString(), m_pLocation->text().toStdString(),
              m_pProduct->text().toStdString(), m_pCode->text().toStdString(),
              m_pNotes->toPlainText().toStdString()};
    accept();
}
