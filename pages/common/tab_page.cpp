#include "tab_page.h"

#include <QKeyEvent>
#include <QLabel>

#include "trace.h"

CTabPageDialog::CTabPageDialog(int dialogId, int pageNumber, QWidget* parent)
    : QDialog(parent, Qt::Widget), m_nDialogId(dialogId) {
    auto* number = new QLabel(QString::number(pageNumber), this);
    number->hide();
    setVisible(false);
    setEnabled(false);
    connect(&m_Timer, &QTimer::timeout, this, &CTabPageDialog::OnTimer);
}

void CTabPageDialog::OnInitDialog() { m_bActive = false; }

void CTabPageDialog::StartPageTimer(kt43x::CommandQueue& queue, int periodMs, PageTickTrace trace) {
    m_pQueue = &queue;
    m_Trace = trace;
    m_Timer.start(periodMs);
}

void CTabPageDialog::OnTimer() {
    if (!IsActive() || !m_pQueue) return;
    if (m_Trace.debug) m_pQueue->debug().print(1, "%s", m_Trace.debug);
    if (!OnActiveTick()) return;
    if (!m_pQueue->engine_tick()) return;
    RefreshCycle();
    if (m_Trace.output) ui::trace(m_Trace.output);
}

void CTabPageDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: event->accept(); return;
        default: QDialog::keyPressEvent(event);
    }
}
