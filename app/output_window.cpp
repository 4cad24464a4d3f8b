/*
 * Keeps one log window for the whole program behind static calls. The static QPointer is the
 * shared state: it turns null by itself when the window dies, even along with its parent, so the
 * static calls test it and do nothing without a window. An owner count decides when the window is
 * destroyed, while closing it merely hides it and keeps the text.
 */
#include "output_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>

#include "widgets/ctrl_id.h"

QPointer<OutputWindow> OutputWindow::s_window;
int OutputWindow::s_owners = 0;

OutputWindow::OutputWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setWindowTitle("Debug");
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    m_pEdit = ui::withCtrlId(new QPlainTextEdit(this), 100);
    m_pEdit->setReadOnly(true);
    m_pEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pEdit->setFrameShape(QFrame::Panel);
    m_pEdit->setFrameShadow(QFrame::Sunken);
    m_pEdit->setAccessibleName("Debug output");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
}

void OutputWindow::create(QWidget* owner, const QRect& rect) {
    if (s_window) return;
    s_window = new OutputWindow(owner);
    s_window->setGeometry(rect);
    // Qualified, because the static show(bool) hides QWidget's own show().
    s_window->QWidget::show();
}

void OutputWindow::show(bool visible) {
    if (s_window) s_window->setVisible(visible);
}

void OutputWindow::appendLine(const QString& text) {
    if (!s_window) return;
    QPlainTextEdit* edit = s_window->m_pEdit;
    // The user may have moved the cursor or selected text; inserting there would split or replace
    // it.
    edit->moveCursor(QTextCursor::End);
    if (!edit->document()->firstBlock().text().isEmpty()) edit->insertPlainText("\n");
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(text);
}

OutputWindow* OutputWindow::instance() { return s_window; }

void OutputWindow::addOwner() { ++s_owners; }

void OutputWindow::releaseOwner() {
    // Once the count is back at zero the window goes and s_window is null, so a later create can
    // make a new one.
    if (--s_owners <= 0) {
        s_owners = 0;
        delete s_window.data();
    }
}

QString OutputWindow::text() const { return m_pEdit->toPlainText(); }

void OutputWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void OutputWindow::changeEvent(QEvent* event) {
    // Draw the eye back to the window when it loses the focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) QApplication::alert(this);
    QWidget::changeEvent(event);
}
