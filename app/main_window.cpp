#include "main_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include "about_dialog.h"
#include "memory_to_file_dialog.h"
#include "page_factory.h"
#include "page_ids.h"
#include "prompter.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"

using namespace kt43x;

namespace {

struct ButtonPlace {
    int id;
    const char* name;
    QRect geometry;
};

// Page buttons in a row, the source and About buttons beside the page list.
const ButtonPlace kButtons[] = {
    {main_ctrl::kMissionButton, "Mission Control", {8, 6, 34, 34}},
    {main_ctrl::kDateTimeButton, "Date/Time", {44, 6, 34, 34}},
    {main_ctrl::kDatalogButton, "DataLog Graph", {80, 6, 34, 34}},
    {main_ctrl::kHistogramButton, "Histogram Graph", {116, 6, 34, 34}},
    {main_ctrl::kAlarmLogButton, "Temperature Alarm Log", {152, 6, 34, 34}},
    {main_ctrl::kAdcButton, "ADC Thresholds", {188, 6, 34, 34}},
    {main_ctrl::kUserMemoryButton, "Edit User Memory", {224, 6, 34, 34}},
    {main_ctrl::kDumpButton, "Save Memory Image to File", {260, 6, 34, 34}},
    {main_ctrl::kSourceButton, "Select Source", {212, 42, 40, 42}},
    {main_ctrl::kAboutButton, "About", {260, 54, 38, 20}},
};

const char* const kPageListEntries[] = {"Mission Control", "Date/Time", "DataLog Graph", "Histogram Graph",
                                        "Temperature Alarm Log"};

constexpr QRect kFrame{34, 90, 579, 434};  // 386 x 267 dialog units
constexpr QSize kWindowSize{648, 532};

}  // namespace

CKT43xDlg::CKT43xDlg(Link& link, QWidget* parent) : CPageHostDialog(parent), m_Link(link) {
    setWindowIcon(kt43xIcon(128));
    setWindowTitle("KT43x Demo Software");
    setFixedSize(kWindowSize);

    m_pFrame = ui::withCtrlId(new QLabel(this), main_ctrl::kPageFrame);
    m_pFrame->setGeometry(kFrame);
    m_pFrame->hide();
    m_pFrame->setEnabled(false);

    m_pPageList = ui::withCtrlId(new QComboBox(this), main_ctrl::kPageList);
    m_pPageList->setGeometry(8, 50, 196, 26);
    m_pPageList->setAccessibleName("Page");
    connect(m_pPageList, &QComboBox::activated, this, &CKT43xDlg::OnPageListSelection);

    auto* banner = ui::withCtrlId(new QLabel(this), main_ctrl::kBanner);
    banner->setPixmap(kt43xBitmap(145));
    banner->setGeometry(316, 6, 324, 78);
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    banner->setAccessibleName("KT430 / KT431 Evaluation Software");

    for (const auto& b : kButtons) {
        auto* button = ui::withCtrlId(new CIconButton(this), b.id);
        button->setGeometry(b.geometry);
        button->SetName(b.name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnButton(id); });
        m_Buttons[b.id] = button;
    }
    // Until the model is known there are no pages to switch to.
    for (const auto& [id, button] : m_Buttons)
        if (id != main_ctrl::kSourceButton && id != main_ctrl::kAboutButton) button->setEnabled(false);
    m_Buttons[main_ctrl::kAdcButton]->hide();

    showSourcePicture(false);
    m_Buttons[main_ctrl::kAboutButton]->SetBitmap(191, 30, 11, QColor(255, 0, 0));
    connect(&m_PollTimer, &QTimer::timeout, this, &CKT43xDlg::OnPollTimer);
}

CKT43xDlg::~CKT43xDlg() { m_PollTimer.stop(); }

CIconButton* CKT43xDlg::button(int ctrlId) const {
    const auto it = m_Buttons.find(ctrlId);
    return it == m_Buttons.end() ? nullptr : it->second;
}

void CKT43xDlg::showSourcePicture(bool imageFile) {
    m_Buttons[main_ctrl::kSourceButton]->SetBitmap(imageFile ? 184 : 183, 31, 35, QColor(255, 0, 0));
}

void CKT43xDlg::OnPollTimer() {
    if (m_Link.device_not_found || m_Link.queue_hold) return;
    m_Link.Cmd_Process();
    if (m_bStartDetection && m_nDetectionFlag == kCompletionIdle) {
        m_Link.Cmd_Insert(CMD_READ_PAGE, m_DetectionPage.data(), &m_DetectionPageNumber,
                          &m_DetectionPageNumber, nullptr, &m_nDetectionFlag);
        m_bStartDetection = false;
    }
    if (m_nDetectionFlag == kCompletionDone) {
        m_nDetectionFlag = kCompletionIdle;
        m_Link.model = detect_model(m_DetectionPage);
        m_PollTimer.stop();
        buildPages();
    }
}

void CKT43xDlg::buildPages() {
    const bool kt431 = m_Link.model == RecorderModel::KT431;
    for (const char* entry : kPageListEntries) m_pPageList->addItem(entry);
    setWindowTitle(kt431 ? "KT431 Demo Software" : "KT430 Demo Software");

    const int order[] = {page_id::kDateTime,
                         kt431 ? page_id::kAlarmLogKT431 : page_id::kAlarmLogKT430,
                         kt431 ? page_id::kDatalogKT431 : page_id::kDatalogKT430,
                         page_id::kUserMemoryObsolete,
                         page_id::kMissionControl,
                         page_id::kThresholdsObsolete,
                         kt431 ? page_id::kHistogramKT431 : page_id::kHistogramKT430};
    for (int id : order) CreatePage(id);
    if (kt431) CreatePage(page_id::kAdcThresholds);

    const std::pair<int, int> icons[] = {
        {main_ctrl::kDateTimeButton, 141}, {main_ctrl::kAlarmLogButton, 1059},
        {main_ctrl::kDatalogButton, 140},  {main_ctrl::kUserMemoryButton, 142},
        {main_ctrl::kMissionButton, 138},  {main_ctrl::kHistogramButton, 144},
        {main_ctrl::kDumpButton, 1060}};
    for (const auto& [id, icon] : icons) {
        m_Buttons[id]->SetIcon(icon, 16, 16);
        // A button whose page this version does not have yet stays disabled.
        const int shows = pageFor(id);
        m_Buttons[id]->setEnabled(!shows || page(shows));
    }
    // The user memory editor is not part of this version yet.
    m_Buttons[main_ctrl::kUserMemoryButton]->setEnabled(false);
    if (kt431) {
        m_Buttons[main_ctrl::kAdcButton]->SetIcon(1063, 16, 16);
        m_Buttons[main_ctrl::kAdcButton]->setEnabled(page(page_id::kAdcThresholds) != nullptr);
        m_Buttons[main_ctrl::kAdcButton]->show();
    }

    ShowPage(page_id::kMissionControl);
    m_Buttons[main_ctrl::kMissionButton]->SetState(true);
    m_strLastImageFile.clear();
    fill_builtin_image(m_Link.builtin_image());
}

CTabPageDialog* CKT43xDlg::CreatePageObject(int dialogId) { return createTabPage(dialogId, m_Link); }

void CKT43xDlg::PageNotification(int dialogId, bool shown) {
    const int first = main_ctrl::kDateTimeButton;
    if (!shown) {
        for (int id = first; id <= main_ctrl::kDumpButton; ++id) m_Buttons[id]->update();
        return;
    }
    for (int id = first; id <= main_ctrl::kHistogramButton; ++id) m_Buttons[id]->SetState(false);
    struct Entry {
        int page, listIndex, button;
    };
    static constexpr Entry kEntries[] = {
        {page_id::kDateTime, 1, main_ctrl::kDateTimeButton},
        {page_id::kAlarmLogKT430, 4, main_ctrl::kAlarmLogButton},
        {page_id::kAlarmLogKT431, 4, main_ctrl::kAlarmLogButton},
        {page_id::kDatalogKT430, 2, main_ctrl::kDatalogButton},
        {page_id::kDatalogKT431, 2, main_ctrl::kDatalogButton},
        {page_id::kUserMemoryObsolete, 3, main_ctrl::kUserMemoryButton},
        {page_id::kMissionControl, 0, main_ctrl::kMissionButton},
        {page_id::kThresholdsObsolete, 2, main_ctrl::kSourceButton},
        {page_id::kHistogramKT430, 3, main_ctrl::kHistogramButton},
        {page_id::kHistogramKT431, 3, main_ctrl::kHistogramButton},
    };
    for (const auto& e : kEntries) {
        if (e.page != dialogId) continue;
        m_pPageList->setCurrentIndex(e.listIndex);
        m_Buttons[e.button]->SetState(true);
        return;
    }
}

int CKT43xDlg::pageFor(int ctrlId) const {
    const bool kt431 = m_Link.model == RecorderModel::KT431;
    switch (ctrlId) {
        case main_ctrl::kDateTimeButton: return page_id::kDateTime;
        case main_ctrl::kAlarmLogButton: return kt431 ? page_id::kAlarmLogKT431 : page_id::kAlarmLogKT430;
        case main_ctrl::kDatalogButton: return kt431 ? page_id::kDatalogKT431 : page_id::kDatalogKT430;
        case main_ctrl::kMissionButton: return page_id::kMissionControl;
        case main_ctrl::kHistogramButton: return kt431 ? page_id::kHistogramKT431 : page_id::kHistogramKT430;
        case main_ctrl::kAdcButton: return page_id::kAdcThresholds;
        default: return 0;
    }
}

void CKT43xDlg::OnButton(int ctrlId) {
    switch (ctrlId) {
        case main_ctrl::kSourceButton: OnSelectSource(); return;
        case main_ctrl::kDumpButton: {
            CMemoryToFile dump(m_Link, this);
            ui::prompter().runDialog(dump);
            return;
        }
        case main_ctrl::kAboutButton: {
            CAboutDlg about(this);
            ui::prompter().runDialog(about);
            return;
        }
        default:
            if (const int page = pageFor(ctrlId)) ShowPage(page);
    }
}

void CKT43xDlg::OnPageListSelection(int index) {
    static constexpr int kButtonOfEntry[] = {main_ctrl::kMissionButton, main_ctrl::kDateTimeButton,
                                             main_ctrl::kDatalogButton, main_ctrl::kHistogramButton,
                                             main_ctrl::kAlarmLogButton};
    if (index >= 0 && index < static_cast<int>(std::size(kButtonOfEntry)))
        ShowPage(pageFor(kButtonOfEntry[index]));
}

void CKT43xDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    CPageHostDialog::keyPressEvent(event);
}
