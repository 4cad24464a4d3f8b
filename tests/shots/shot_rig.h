// What the picture programs share: a page over a memory image answered on a
// stand-in port, the main window over the built-in KT430 image, and the
// saving of a picture.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

#include "app/main_window.h"
#include "link/image_file.h"
#include "link/link.h"
#include "pages/common/tab_page.h"
#include "support/answering_port.h"
#include "support/manual_clock.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"

namespace kt43x::shots {

inline void SavePicture(QWidget& w, const QString& path) {
    w.show();
    QApplication::processEvents();
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// The pointer on a plotted record, as a user would place the cursor.
inline void PointAt(COScopeCtrl& graph, int record) {
    const auto& r = graph.records().at(static_cast<std::size_t>(record));
    const QPointF at = QPointF(r.x + 1, r.y) + graph.contentsRect().topLeft();
    QMouseEvent move(QEvent::MouseMove, at, graph.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &move);
}

struct PageRig {
    test::ManualClock clock;
    DebugChannel quiet{"/nonexistent"};
    Link link{clock, quiet};
    test::AnsweringPort port;
    Session session;
    PageContext context{link.queue, session};

    PageRig(const DeviceMemoryImage& image, RecorderModel model) {
        port.image = image;
        port.plug_into(link.transport);
        session.model = model;
        session.channel_states = {true, true, true, false};
    }
    PageRig(const char* imageFile, RecorderModel model) : PageRig(DeviceMemoryImage{}, model) {
        load_image_file(imageFile, port.image);
    }
};

// A page at its size in the host, shown and active.
inline void ShowPage(CTabPageDialog& page) {
    page.OnInitDialog();
    page.resize(579, 434);
    page.setEnabled(true);
    page.show();
    page.Activate();
}

// The main window as a user starts it on the built-in KT430 image, or with
// an image file on the command line, its pages built and showing values.
struct MainWindowRig {
    test::ManualClock clock;
    DebugChannel quiet{"/nonexistent"};
    Link link{clock, quiet};
    test::ScriptedPrompter prompter;
    CKT43xDlg window{link};

    explicit MainWindowRig(const StartChoice& start = {}) {
        if (!start.imageFile) {
            prompter.dialogAnswers = {[](QDialog& d) {
                ui::findCtrl<QAbstractButton>(&d, 1007)->click();
                ui::findCtrl<QAbstractButton>(&d, 1004)->click();
                return d.result();
            }};
        }
        window.OnInitDialog(start);
        detectAndRead();
    }
    // Until the pages are built, then a few mission page cycles so it shows values.
    void detectAndRead() {
        for (int i = 0; i < 20 && window.pollTimer().isActive(); ++i) window.OnPollTimer();
        for (int i = 0; i < 15 && window.shownPage(); ++i) window.shownPage()->OnTimer();
    }
};

}  // namespace kt43x::shots
