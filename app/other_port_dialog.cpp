#include "other_port_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/pictures.h"

COtherPortDlg::COtherPortDlg(const QStringList& ports, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Other Port");
    setWindowIcon(kt43xIcon(128));
    auto* prompt = new QLabel("Select the serial port that the Device is connected to:", this);
    m_pList = new QListWidget(this);
    m_pList->addItems(ports);
    m_pList->setAccessibleName("Serial ports");
    m_pList->setMinimumWidth(m_pList->sizeHintForColumn(0) + 40);
    prompt->setBuddy(m_pList);
    if (!ports.isEmpty()) m_pList->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemActivated, this, &QDialog::accept);
}

QString COtherPortDlg::port() const {
    const QListWidgetItem* item = m_pList->currentItem();
    return item ? item->text() : QString();
}
