// A tab page through its controls against a recorder behind the port,
// stepped tick by tick on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <memory>
#include <optional>

#include "pages/common/tab_page.h"
#include "support/answering_port.h"
#include "support/link_rig.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"

namespace kt43x::test {

// Sets a page up as the host does when it places one: controls and timer,
// enabled, and active unless told otherwise.
inline void place_page(CTabPageDialog& page, bool active = true) {
    page.OnInitDialog();
    page.setEnabled(true);
    if (active) page.Activate();
}

// Port: an AnsweringPort, or another stand-in made from the memory it starts with.
template <class Page, class Port = AnsweringPort>
struct PageRig : ManualLinkRig {
    Port port;
    ScriptedPrompter prompter;
    Session session;
    PageContext context{link.queue, session};
    std::unique_ptr<Page> page;

    PageRig(const DeviceMemoryImage& memory, std::optional<RecorderModel> model) : port(memory) {
        fill_builtin_image(link.transport.builtin_image());
        port.plug_into(link.transport);
        session.model = model;
    }
    // Makes the page (Made where Page is the base of the models' pages) and places it.
    template <class Made = Page>
    void open(bool active = true) {
        page = std::make_unique<Made>(context);
        place_page(*page, active);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) page->OnTimer();
    }
    template <typename W = QWidget>
    W* ctrl(int id) {
        W* w = ui::findCtrl<W>(page.get(), id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void click(int id) { ctrl<QAbstractButton>(id)->click(); }
    // Presses the key on the target (a graph of the page) that often, then ticks once.
    void pressOn(QWidget& target, int key, int times) {
        for (int i = 0; i < times; ++i) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &press);
        }
        page->OnTimer();
    }
    std::vector<std::string> drain() { return writes_until_dry(link.queue, port); }
};

}  // namespace kt43x::test
