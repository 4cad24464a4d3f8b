/*
 * Drives a tab page from its own timer: each timeout runs OnTimer, whose checks can end the tick
 * before the derived page's RefreshCycle is reached. The host switches the page on and off through
 * Activate and Deactivate.
 */
#include "tab_page.h"

#include <QKeyEvent>
#include <QLabel>

#include "trace.h"

CTabPageDialog::CTabPageDialog(const PageContext& context, int dialogId, int pageNumber, QWidget* parent)
    : QDialog(parent, Qt::Widget), m_Context(context), m_nDialogId(dialogId) {
    auto* number = new QLabel(QString::number(pageNumber), this);
    number->hide();
    // Starts hidden and disabled.
    setVisible(false);
    setEnabled(false);
    connect(&m_Timer, &QTimer::timeout, this, &CTabPageDialog::OnTimer);
}

void CTabPageDialog::OnInitDialog() { m_bActive = false; }

void CTabPageDialog::StartPageTimer(int periodMs, PageTickTrace trace) {
    m_Trace = trace;
    m_Timer.start(periodMs);
}

// A page that never started its timer has no tick, even when a test steps it.
void CTabPageDialog::OnTimer() {
    if (!IsActive() || !m_Timer.isActive()) return;
    if (m_Trace.debug) m_Context.queue.debug().print(1, "%s", m_Trace.debug);
    // Comes before the engine step, so a page's override runs even when engine_tick() then
    // refuses.
    if (!OnActiveTick()) return;
    if (!m_Context.queue.engine_tick()) return;
    RefreshCycle();
    if (m_Trace.output) ui::trace(m_Trace.output);
}

void CTabPageDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Accepted here, so QDialog does not press a default button or reject, and the key does
        // not travel on to the parent.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: event->accept(); return;
        default: QDialog::keyPressEvent(event);
    }
}
