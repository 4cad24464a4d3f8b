// One row per page the main window reaches: its name, the picture button and
// page list entry that open it, the models it exists on, and the tab page it
// shows or the dialog it runs. The window makes its page buttons and its page
// list from the rows, and its page factory, the enabling of the buttons, the
// pushed button and the selected entry all read them: adding a page is adding
// a row.
#pragma once

#include <QRect>
#include <optional>
#include <span>

#include "app_layer.h"
#include "link/device_memory.h"
#include "pages/common/tab_page.h"

enum class PageModels { Both, KT430, KT431 };

// A picture button in the row along the window's top.
struct PageButton {
    int id = 0;  // its control id; 0 for a page without a button
    QRect geometry{};
    int icon = 0;
};

// A tab page as made: its dialog number and factory. It is made once and then
// shown and hidden; a page this version does not have yet has no factory.
struct TabPage {
    int dialogId = 0;
    CTabPageDialog* (*make)(PageContext&) = nullptr;
};

struct PageRow {
    // The button's tooltip and accessible name, and the text of the page list entry.
    const char* name = nullptr;
    PageModels models = PageModels::Both;
    PageButton button{};
    int entry = -1;  // its place in the page list, -1 for none
    // Pushed and selected while its page is shown, when not the row's own
    // button and entry (0 and -1: none).
    std::optional<int> pushed{};
    std::optional<int> selected{};
    // A tab page, with a page of the KT431's own where the models differ;
    // or a dialog, run modally on each click.
    TabPage page{};
    TabPage kt431Page{};
    void (*runDialog)(PageContext&, QWidget* parent) = nullptr;

    bool existsOn(std::optional<kt43x::RecorderModel> model) const;
    bool runsDialog() const { return runDialog != nullptr; }
    const TabPage& pageOn(std::optional<kt43x::RecorderModel> model) const;
    int pushedButton() const { return pushed.value_or(button.id); }
    int selectedEntry() const { return selected.value_or(entry); }
};

// In the order the pages are made.
std::span<const PageRow> pageTable();
// The row whose tab page, on either model, has that dialog number.
const PageRow* rowOfDialog(int dialogId);
const PageRow* rowOfButton(int button, std::optional<kt43x::RecorderModel> model);
const PageRow* rowOfEntry(int entry, std::optional<kt43x::RecorderModel> model);
