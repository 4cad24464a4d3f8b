// The "Debug" tool window: a read-only text that a few places append lines
// to. Made only on request; closing it only hides it.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "app_layer.h"

class QPlainTextEdit;

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    // Makes the window once; later calls do nothing.
    static void create(QWidget* owner, const QRect& rect);
    static void show(bool visible);
    // Each text starts a new line, the very first one does not. Nothing happens before create.
    static void appendLine(const QString& text);
    static OutputWindow* instance();
    // Owners count in at start and out at the end; the last one out destroys the window.
    static void addOwner();
    static void releaseOwner();

    QString text() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    explicit OutputWindow(QWidget* owner);
    QPlainTextEdit* m_pEdit;
    static QPointer<OutputWindow> s_window;
    static int s_owners;
};
