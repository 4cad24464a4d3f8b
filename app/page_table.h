// One row per tab page or dialog the main window reaches: the models it
// exists on, the picture button and page list entry that open it, what is
// pushed and selected while it is shown, and how it is made. The main
// window, its page list, the enabling of its buttons and the page factory
// all read this table; adding a page is adding a row.
#pragma once

#include <optional>
#include <span>

#include "app_layer.h"
#include "link/device_memory.h"
#include "pages/common/tab_page.h"

enum class PageModels { Both, KT430, KT431 };

struct PageRow {
    int dialogId = 0;
    PageModels models = PageModels::Both;
    int button = 0;  // the picture button that opens it, 0 for none
    int icon = 0;    // that button's icon
    int entry = -1;  // the page list entry that opens it, -1 for none
    const char* entryText = nullptr;
    int pushedButton = 0;    // pushed while the page is shown, 0 for none
    int selectedEntry = -1;  // selected while it is shown, -1 for none
    // A tab page is made once; a dialog is run modally on each click. A row
    // whose piece this version does not have yet has neither.
    CTabPageDialog* (*makePage)(PageContext&) = nullptr;
    void (*runDialog)(PageContext&, QWidget* parent) = nullptr;
    bool dialog = false;

    bool existsOn(std::optional<kt43x::RecorderModel> model) const;
    bool available() const { return makePage || runDialog; }
};

// In the order the pages are made.
std::span<const PageRow> pageTable();
const PageRow* rowOfDialog(int dialogId);
const PageRow* rowOfButton(int button, std::optional<kt43x::RecorderModel> model);
const PageRow* rowOfEntry(int entry, std::optional<kt43x::RecorderModel> model);
