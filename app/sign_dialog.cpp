/*
 * Asks for the meaning and comment of a signature and keeps both in its fields, where the caller
 * reads them after the dialog closes; nothing is signed or stored here.
 */
#include "sign_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "archive/audit_trail.h"

CSignDlg::CSignDlg(const QString& reading, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Sign");
    auto* what = new QLabel(reading, this);
    what->setAccessibleName("Signed reading");
    m_pMeaning = new QComboBox(this);
    m_pMeaning->setAccessibleName("Meaning");
    // The box is not editable, so meaning() can only return one of these texts, the first unless
    // the user picks another.
    for (const char* meaning : kt43x::archive::kSignatureMeanings) m_pMeaning->addItem(meaning);
    m_pComment = new QLineEdit(this);
    m_pComment->setAccessibleName("Comment");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box owns this button; the pointer is valid only as long as the dialog.
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow("&Meaning:", m_pMeaning);
    fields->addRow("&Comment:", m_pComment);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Room for about 40 average characters in the current font; longer comments scroll.
    m_pComment->setMinimumWidth(m_pComment->fontMetrics().averageCharWidth() * 40);
}

std::string CSignDlg::meaning() const { return m_pMeaning->currentText().toStdString(); }

// A comment of spaces alone comes back empty.
std::string CSignDlg::comment() const { return m_pComment->text().trimmed().toStdString(); }
