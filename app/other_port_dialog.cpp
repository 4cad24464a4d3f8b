/*
 * Fills a list with the serial devices given at construction and, when a lister was passed,
 * matches it against a fresh scan each second. OK or activating a row accepts the dialog. The
 * caller then reads the choice through port().
 */
#include "other_port_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/pictures.h"

COtherPortDlg::COtherPortDlg(const QStringList& ports, Lister lister, QWidget* parent)
    : QDialog(parent), m_Lister(std::move(lister)) {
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
    connect(&m_ListTimer, &QTimer::timeout, this, &COtherPortDlg::OnListTimer);
    // Without a lister the timer stays stopped and the list keeps its first contents.
    if (m_Lister) m_ListTimer.start(1000);
}

void COtherPortDlg::OnListTimer() {
    const QStringList present = m_Lister();
    // From the last row up, because taking a row out shifts the ones after it. takeItem hands the
    // item over, so it is deleted here.
    for (int row = m_pList->count() - 1; row >= 0; --row)
        if (!present.contains(m_pList->item(row)->text())) delete m_pList->takeItem(row);
    for (const QString& port : present)
        if (m_pList->findItems(port, Qt::MatchExactly).isEmpty()) m_pList->addItem(port);
    // Covers a list that ran empty and filled again: nothing is current then, so the first row is
    // taken.
    if (!m_pList->currentItem() && m_pList->count() > 0) m_pList->setCurrentRow(0);
}

QString COtherPortDlg::port() const {
    const QListWidgetItem* item = m_pList->currentItem();
    return item ? item->text() : QString();
}
