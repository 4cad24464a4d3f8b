/*
 * Holds the table that ties each page's button, list entry, models and factory together, and the
 * lookups over it. Tab pages are made through a function pointer in their row, dialogs are run
 * through another. The lookups scan the rows in order and return the first match, or null. Those
 * by button or entry also skip rows that do not exist on the given model.
 */
#include "page_table.h"

#include "main_window_ids.h"
#include "memory_to_file_dialog.h"
#include "output_window.h"
#include "pages/adc/adc_page.h"
#include "pages/alarmlog/alarm_log_page.h"
#include "pages/clock/clock_page.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "pages/datalog/datalog_page.h"
#include "pages/histogram/histogram_page.h"
#include "pages/mission/mission_page.h"
#include "pages/mission/obsolete_thresholds_page.h"
#include "pages/usermem/obsolete_user_memory_page.h"
#include "pages/usermem/run_user_memory_editor.h"

using namespace main_ctrl;

namespace {

// One instance per page class gives the rows a plain function pointer of the type that
// TabPage::make expects.
template <typename Page>
CTabPageDialog* make(PageContext& context) {
    return new Page(context);
}

// The dialog lives on the stack, so each click starts with a new one and it is gone when runDialog
// returns.
void runMemoryDump(PageContext& context, QWidget* parent) {
    CMemoryToFile dump(context.queue, parent, context.archive);
    ui::prompter().runDialog(dump);
}

// "Button1" of the ADC page tries the output window out.
CTabPageDialog* makeAdcPage(PageContext& context) {
    auto* page = new CPageTenDialog(context);
    QObject::connect(page, &CPageTenDialog::OutputWindowTest, page, [page] {
        // window() is asked when the signal comes, not when the page is made, since the page gets
        // its parent only later. The two points are inclusive corners, which makes a rectangle of
        // 291 by 291.
        OutputWindow::create(page->window(), QRect(QPoint(10, 10), QPoint(300, 300)));
        OutputWindow::show(true);
        OutputWindow::appendLine("This is a test");
    });
    return page;
}

using enum PageModels;

// Row order is the order of making; the place in the page list is entry, so Mission Control comes
// first there with 0 and Date/Time second with 1. Designated initializers must follow the order of
// the fields in PageRow.
const PageRow kRows[] = {
    {.name = "Date/Time",
     .button = {kDateTimeButton, {44, 6, 34, 34}, 141},
     .entry = 1,
     .page = {page_id::kDateTime, make<CPageOneDialog>}},
    {.name = "Temperature Alarm Log",
     .button = {kAlarmLogButton, {152, 6, 34, 34}, 1059},
     .entry = 4,
     .page = {page_id::kAlarmLogKT430, make<CPageTwoDialog>},
     .kt431Page = {page_id::kAlarmLogKT431, make<CPageElevenDialog>}},
    {.name = "DataLog Graph",
     .button = {kDatalogButton, {80, 6, 34, 34}, 140},
     .entry = 2,
     .page = {page_id::kDatalogKT430, make<CPageThreeDialog>},
     .kt431Page = {page_id::kDatalogKT431, make<CPageEightDialog>}},
    // Made but never shown; were it shown, it would push the user memory button.
    {.pushed = kUserMemoryButton,
     .selected = 3,
     .page = {page_id::kUserMemoryObsolete, make<CPageFourDialog>}},
    {.name = "Mission Control",
     .button = {kMissionButton, {8, 6, 34, 34}, 138},
     .entry = 0,
     .page = {page_id::kMissionControl, make<CPageFiveDialog>}},
    // Made but never shown, likewise.
    {.pushed = kSourceButton, .selected = 2, .page = {page_id::kThresholdsObsolete, make<CPageSixDialog>}},
    {.name = "Histogram Graph",
     .button = {kHistogramButton, {116, 6, 34, 34}, 144},
     .entry = 3,
     .page = {page_id::kHistogramKT430, make<CPageSevenDialog>},
     .kt431Page = {page_id::kHistogramKT431, make<CPageNineDialog>}},
    // Not in the page list; while it is shown no button is pushed.
    {.name = "ADC Thresholds",
     .models = KT431,
     .button = {kAdcButton, {188, 6, 34, 34}, 1063},
     .pushed = 0,
     .page = {page_id::kAdcThresholds, makeAdcPage}},
    {.name = "Edit User Memory",
     .button = {kUserMemoryButton, {224, 6, 34, 34}, 142},
     .runDialog = ui::RunUserMemoryEditor},
    {.name = "Save Memory Image to File",
     .button = {kDumpButton, {260, 6, 34, 34}, 1060},
     .runDialog = runMemoryDump},
};

}  // namespace

bool PageRow::existsOn(std::optional<kt43x::RecorderModel> model) const {
    // An unknown model counts as not KT431. The ADC row, for KT431 only, therefore gives true ==
    // false and does not exist, while a row for Both always does.
    const bool kt431 = model == kt43x::RecorderModel::KT431;
    return models == Both || (models == KT431) == kt431;
}

const TabPage& PageRow::pageOn(std::optional<kt43x::RecorderModel> model) const {
    // A dialog number of 0 means the row has no page of the KT431's own, so both models share
    // page, as for Date/Time.
    return model == kt43x::RecorderModel::KT431 && kt431Page.dialogId ? kt431Page : page;
}

std::span<const PageRow> pageTable() { return kRows; }

const PageRow* rowOfDialog(int dialogId) {
    if (dialogId == 0) return nullptr;  // no page: a dialog row's, a KT431 page a row does not have
    for (const auto& row : kRows)
        if (row.page.dialogId == dialogId || row.kt431Page.dialogId == dialogId) return &row;
    return nullptr;
}

// Expects a real control id: rows without a button hold 0 there.
const PageRow* rowOfButton(int button, std::optional<kt43x::RecorderModel> model) {
    for (const auto& row : kRows)
        if (row.button.id == button && row.existsOn(model)) return &row;
    return nullptr;
}

// Expects a place from 0 up, since rows outside the page list hold -1.
const PageRow* rowOfEntry(int entry, std::optional<kt43x::RecorderModel> model) {
    for (const auto& row : kRows)
        if (row.entry == entry && row.existsOn(model)) return &row;
    return nullptr;
}
