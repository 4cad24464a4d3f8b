// The base of every tab page. A page is made with its context, which the base
// keeps for it. The host tells a page whether it is the active one; the
// page's timer runs the one tick every page shares: only while active,
// nothing while a guard flag of the queue is set, one engine step, then the
// page's own refresh cycle.
#pragma once

#include <QDialog>
#include <QTimer>

#include "link/command_queue.h"
#include "pages_layer.h"
#include "session.h"

namespace kt43x::archive {
class ArchiveWriter;
}
class DesktopNotifier;

// What a page is made with: the link it reaches the recorder through, the
// session state it shares with the other pages, the window's archiver
// for the missions it reads (none while archiving is off), and where the
// warnings of the polls go (none: nowhere).
struct PageContext {
    kt43x::CommandQueue& queue;
    Session& session;
    kt43x::archive::ArchiveWriter* archive = nullptr;
    DesktopNotifier* notifier = nullptr;
};

// What a page's tick leaves for diagnostics: a debug channel message as it
// starts, and a line for the output window after the cycle.
struct PageTickTrace {
    const char* debug = nullptr;
    const char* output = nullptr;
};

class CTabPageDialog : public QDialog {
    Q_OBJECT
public:
    // pageNumber: the tab page number its template names in a hidden label ("1" to "11").
    CTabPageDialog(const PageContext& context, int dialogId, int pageNumber, QWidget* parent = nullptr);

    int dialogId() const { return m_nDialogId; }
    bool IsActive() const { return m_bActive; }

    virtual void OnInitDialog();  // sets up the controls and starts the page's timer
    virtual void Activate() { m_bActive = true; }
    virtual void Deactivate() { m_bActive = false; }
    virtual void PageCreated() {}
    virtual void PageDestroying() {}

    // Enter and Escape inside a page never end it.
    void accept() override {}
    void reject() override {}

    // The page timer's tick; tests call it to step the page.
    void OnTimer();
    QTimer& timer() { return m_Timer; }

protected:
    void StartPageTimer(int periodMs, PageTickTrace trace = {});

    // Runs first on each active tick, guard flags or not; false ends the tick there.
    virtual bool OnActiveTick() { return true; }
    // The page's own cycle, after the engine step.
    virtual void RefreshCycle() {}

    void keyPressEvent(QKeyEvent* event) override;

    // The link and the session, for the page as for its tick.
    const PageContext m_Context;

private:
    int m_nDialogId;
    bool m_bActive = false;
    QTimer m_Timer;
    PageTickTrace m_Trace;
};
