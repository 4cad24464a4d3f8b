#include "page_table.h"

#include "main_window_ids.h"
#include "memory_to_file_dialog.h"
#include "output_window.h"
#include "pages/adc/adc_page.h"
#include "pages/clock/clock_page.h"
#include "pages/alarmlog/alarm_log_page.h"
#include "pages/histogram/histogram_page.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "pages/datalog/datalog_page.h"
#include "pages/mission/mission_page.h"
#include "pages/mission/obsolete_thresholds_page.h"
#include "pages/usermem/obsolete_user_memory_page.h"
#include "pages/usermem/run_user_memory_editor.h"

using namespace main_ctrl;

namespace {

template <typename Page>
CTabPageDialog* make(PageContext& context) {
    return new Page(context);
}

void runMemoryDump(PageContext& context, QWidget* parent) {
    CMemoryToFile dump(context.queue, parent);
    ui::prompter().runDialog(dump);
}

// "Button1" of the ADC page tries the output window out.
CTabPageDialog* makeAdcPage(PageContext& context) {
    auto* page = new CPageTenDialog(context);
    QObject::connect(page, &CPageTenDialog::OutputWindowTest, page, [page] {
        OutputWindow::create(page->window(), QRect(QPoint(10, 10), QPoint(300, 300)));
        OutputWindow::show(true);
        OutputWindow::appendLine("This is a test");
    });
    return page;
}

CTabPageDialog* makeObsoleteUserMemory(PageContext&) { return new CPageFourDialog; }

using enum PageModels;

const PageRow kRows[] = {
    {.dialogId = page_id::kDateTime,
     .models = Both,
     .button = kDateTimeButton,
     .icon = 141,
     .entry = 1,
     .entryText = "Date/Time",
     .pushedButton = kDateTimeButton,
     .selectedEntry = 1,
     .makePage = make<CPageOneDialog>},
    {.dialogId = page_id::kAlarmLogKT430,
     .models = KT430,
     .button = kAlarmLogButton,
     .icon = 1059,
     .entry = 4,
     .entryText = "Temperature Alarm Log",
     .pushedButton = kAlarmLogButton,
     .selectedEntry = 4,
     .makePage = make<CPageTwoDialog>},
    {.dialogId = page_id::kAlarmLogKT431,
     .models = KT431,
     .button = kAlarmLogButton,
     .icon = 1059,
     .entry = 4,
     .entryText = "Temperature Alarm Log",
     .pushedButton = kAlarmLogButton,
     .selectedEntry = 4,
     .makePage = make<CPageElevenDialog>},
    {.dialogId = page_id::kDatalogKT430,
     .models = KT430,
     .button = kDatalogButton,
     .icon = 140,
     .entry = 2,
     .entryText = "DataLog Graph",
     .pushedButton = kDatalogButton,
     .selectedEntry = 2,
     .makePage = make<CPageThreeDialog>},
    {.dialogId = page_id::kDatalogKT431,
     .models = KT431,
     .button = kDatalogButton,
     .icon = 140,
     .entry = 2,
     .entryText = "DataLog Graph",
     .pushedButton = kDatalogButton,
     .selectedEntry = 2,
     .makePage = make<CPageEightDialog>},
    // Made but never shown; were it shown, it would push the user memory button.
    {.dialogId = page_id::kUserMemoryObsolete,
     .pushedButton = kUserMemoryButton,
     .selectedEntry = 3,
     .makePage = makeObsoleteUserMemory},
    {.dialogId = page_id::kMissionControl,
     .models = Both,
     .button = kMissionButton,
     .icon = 138,
     .entry = 0,
     .entryText = "Mission Control",
     .pushedButton = kMissionButton,
     .selectedEntry = 0,
     .makePage = make<CPageFiveDialog>},
    // Made but never shown, likewise.
    {.dialogId = page_id::kThresholdsObsolete,
     .pushedButton = kSourceButton,
     .selectedEntry = 2,
     .makePage = make<CPageSixDialog>},
    {.dialogId = page_id::kHistogramKT430,
     .models = KT430,
     .button = kHistogramButton,
     .icon = 144,
     .entry = 3,
     .entryText = "Histogram Graph",
     .pushedButton = kHistogramButton,
     .selectedEntry = 3,
     .makePage = make<CPageSevenDialog>},
    {.dialogId = page_id::kHistogramKT431,
     .models = KT431,
     .button = kHistogramButton,
     .icon = 144,
     .entry = 3,
     .entryText = "Histogram Graph",
     .pushedButton = kHistogramButton,
     .selectedEntry = 3,
     .makePage = make<CPageNineDialog>},
    {.dialogId = page_id::kAdcThresholds,
     .models = KT431,
     .button = kAdcButton,
     .icon = 1063,
     .makePage = makeAdcPage},
    {.dialogId = page_id::kEditUserMemory,
     .button = kUserMemoryButton,
     .icon = 142,
     .runDialog = ui::RunUserMemoryEditor,
     .dialog = true},
    {.dialogId = page_id::kMemoryDump,
     .button = kDumpButton,
     .icon = 1060,
     .runDialog = runMemoryDump,
     .dialog = true},
};

}  // namespace

bool PageRow::existsOn(std::optional<kt43x::RecorderModel> model) const {
    const bool kt431 = model == kt43x::RecorderModel::KT431;
    return models == Both || (models == KT431) == kt431;
}

std::span<const PageRow> pageTable() { return kRows; }

const PageRow* rowOfDialog(int dialogId) {
    for (const auto& row : kRows)
        if (row.dialogId == dialogId) return &row;
    return nullptr;
}

const PageRow* rowOfButton(int button, std::optional<kt43x::RecorderModel> model) {
    for (const auto& row : kRows)
        if (row.button == button && row.existsOn(model)) return &row;
    return nullptr;
}

const PageRow* rowOfEntry(int entry, std::optional<kt43x::RecorderModel> model) {
    for (const auto& row : kRows)
        if (row.entry == entry && row.existsOn(model)) return &row;
    return nullptr;
}
