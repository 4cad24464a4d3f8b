#include "main_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <vector>

#include "about_dialog.h"
#include "main_window_ids.h"
#include "page_table.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "profile.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"

using namespace kt43x;

namespace {

struct WindowButton {
    int id;
    const char* name;
    QRect geometry;
};

// Beside the page list, the window's own buttons: they open no page, exist
// whatever the source and model, and show pictures the window sets.
const WindowButton kWindowButtons[] = {
    {main_ctrl::kSourceButton, "Select Source", {212, 42, 40, 42}},
    {main_ctrl::kAboutButton, "About", {260, 54, 38, 20}},
    {main_ctrl::kArchiveButton, "Archive", {302, 42, 34, 42}},
};

// The page rows with a picture button, left to right along the row of buttons.
std::vector<const PageRow*> rowsWithButtons() {
    std::vector<const PageRow*> rows;
    for (const auto& row : pageTable())
        if (row.button.id) rows.push_back(&row);
    std::ranges::stable_sort(rows, {}, [](const PageRow* row) { return row->button.geometry.x(); });
    return rows;
}

constexpr QRect kFrame{34, 90, 579, 434};  // 386 x 267 dialog units
constexpr QSize kWindowSize{868, 532};     // wide enough for the mission page's live trend

}  // namespace

CKT43xDlg::CKT43xDlg(Link& link, QWidget* parent)
    : CPageHostDialog(parent), m_Link(link), m_Archive(profile::chosenArchiveUrl()) {
    m_Context.notifier = &m_Notifier;
    useProfileSettings();
    setWindowIcon(kt43xIcon(128));
    setFixedSize(kWindowSize);

    m_pFrame = ui::withCtrlId(new QLabel(this), main_ctrl::kPageFrame);
    m_pFrame->setGeometry(kFrame);
    m_pFrame->hide();
    m_pFrame->setEnabled(false);

    m_pPageList = ui::withCtrlId(new QComboBox(this), main_ctrl::kPageList);
    m_pPageList->setGeometry(8, 50, 196, 26);
    m_pPageList->setAccessibleName("Page");
    connect(m_pPageList, &QComboBox::activated, this, &CKT43xDlg::OnPageListSelection);

    // A port settles on the engine's deadline, not in a sleep: meanwhile the window says why nothing shows.
    m_pConnecting = ui::withCtrlId(new QLabel(this), main_ctrl::kConnecting);
    m_pConnecting->setGeometry(kFrame.x(), kFrame.y(), kFrame.width(), 30);
    m_pConnecting->setAlignment(Qt::AlignCenter);
    m_pConnecting->setAccessibleName("Connection");
    m_pConnecting->hide();

    auto* banner = ui::withCtrlId(new QLabel(this), main_ctrl::kBanner);
    banner->setPixmap(kt43xBitmap(145));
    // The picture's own width, right of the Archive button.
    banner->setGeometry(340, 6, 300, 78);
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    banner->setAccessibleName("KT430 / KT431 Evaluation Software");

    // In the order Tab visits them: the page buttons from left to right, then the window's own.
    for (const PageRow* row : rowsWithButtons()) addButton(row->button.id, row->name, row->button.geometry);
    for (const auto& b : kWindowButtons) addButton(b.id, b.name, b.geometry);
    showNoPages();
    showSourcePicture(false);
    m_Buttons[main_ctrl::kAboutButton]->SetBitmap(191, 30, 11, QColor(255, 0, 0));
    m_Buttons[main_ctrl::kArchiveButton]->SetBitmap(192, 28, 35, QColor(255, 0, 0));
    connect(&m_PollTimer, &QTimer::timeout, this, &CKT43xDlg::OnPollTimer);
}

CKT43xDlg::~CKT43xDlg() {
    m_PollTimer.stop();
    // The change in hand goes to the archive's writer while there is one.
    m_Link.queue.set_watch({});
    m_pChanges.reset();
    m_pAttached.reset();
    stopDemo();
}

void CKT43xDlg::useProfileSettings() {
    m_Archive.set_url(profile::chosenArchiveUrl());
    m_Context.archive = profile::archiveEveryRead() ? &m_Archive : nullptr;
    m_Notifier.setDesktop(profile::notifications());
    if (!profile::readWhenAttached()) {
        m_pAttached.reset();
    } else if (!m_pAttached) {
        m_pAttached = std::make_unique<CAttachedRecorders>(m_Archive, m_Notifier, m_Link.queue.debug(), [this] {
            return m_Link.transport.port_open() ? m_strOpenPort : std::string();
        });
    }
}

void CKT43xDlg::addButton(int ctrlId, const char* name, const QRect& geometry) {
    auto* button = ui::withCtrlId(new CIconButton(this), ctrlId);
    button->setGeometry(geometry);
    button->SetName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, ctrlId] { OnButton(ctrlId); });
    m_Buttons[ctrlId] = button;
}

CIconButton* CKT43xDlg::button(int ctrlId) const {
    const auto it = m_Buttons.find(ctrlId);
    return it == m_Buttons.end() ? nullptr : it->second;
}

void CKT43xDlg::showSourcePicture(bool imageFile) {
    m_Buttons[main_ctrl::kSourceButton]->SetBitmap(imageFile ? 184 : 183, 31, 35, QColor(255, 0, 0));
}

// The title and the source button tell which archived reading is the source; empty for none.
// Its seal goes with it into the pages' reports, its image's SHA-256 into their EPCIS documents.
void CKT43xDlg::showArchivedReading(const QString& name, std::optional<report::ReadingSeal> seal,
                                    std::string sha256) {
    m_strArchivedReading = name;
    m_Session.seal = std::move(seal);
    m_Session.reading_sha256 = std::move(sha256);
    m_Buttons[main_ctrl::kSourceButton]->setAccessibleDescription(name);
}

void CKT43xDlg::startDetection() {
    watchChanges();
    m_bStartDetection = true;
    m_PollTimer.start(100);
}

void CKT43xDlg::watchChanges() {
    m_Link.queue.set_watch({});
    m_pChanges.reset();
    if (!m_Link.queue.line_behind()) return;
    m_pChanges =
        std::make_unique<ChangeTracker>([this](const RecorderChange& change) { enterChange(change); });
    m_Link.queue.set_watch(m_pChanges->watch());
}

// The entry is made here, when the change closed; the archive's thread appends it.
void CKT43xDlg::enterChange(const RecorderChange& change) {
    DebugChannel& debug = m_Link.queue.debug();
    m_Archive.append(archive::change_entry(change, archive::local_actor("kt43x")),
                     [&debug](const archive::AuditOutcome& outcome) {
                         if (!outcome.appended)
                             debug.print(3, "Archive: the change is kept for the next one: %s",
                                         outcome.why.c_str());
                     });
}

void CKT43xDlg::OnPollTimer() {
    m_pConnecting->setVisible(m_Link.transport.settling());
    if (!m_Link.queue.engine_tick()) return;
    if (m_bStartDetection && m_Detection.idle()) {
        m_Detection.queue(m_Link.queue);
        // The tracker learns the serial from it, so a change made on any page first names its recorder.
        if (m_pChanges) PageRead(page::kSerial, page::kSerial).queue(m_Link.queue);
        m_bStartDetection = false;
    }
    if (m_Detection.done()) {
        m_Detection.set_idle();
        m_Session.model = detect_model(m_Detection.page());
        m_PollTimer.stop();
        buildPages();
    }
}

// The window as before the model is known: no pages, nothing to switch to.
// A new source may be another model, and no page may keep what the previous
// source held, so its pages are made afresh once the new model is known.
void CKT43xDlg::showNoPages() {
    DestroyPages();
    // What the previous source told; the user's editor choice stays.
    m_Session.model.reset();
    m_Session.channel_states = {};
    m_pPageList->clear();
    for (const auto& row : pageTable()) {
        if (!row.button.id) continue;
        CIconButton* button = m_Buttons[row.button.id];
        button->SetState(false);
        button->setEnabled(false);
        // Shown again once the model is known to have the page.
        if (row.models != PageModels::Both) button->hide();
    }
    setWindowTitle("KT43x Demo Software");
}

void CKT43xDlg::buildPages() {
    const auto model = m_Session.model;
    for (int entry = 0; const PageRow* row = rowOfEntry(entry, model); ++entry)
        m_pPageList->addItem(row->name);
    const QString title = m_Session.kt431() ? "KT431 Demo Software" : "KT430 Demo Software";
    setWindowTitle(m_strArchivedReading.isEmpty() ? title : title + " - " + m_strArchivedReading);

    for (const auto& row : pageTable())
        if (!row.runsDialog() && row.existsOn(model)) CreatePage(row.pageOn(model).dialogId);
    for (const auto& row : pageTable()) {
        if (!row.button.id || !row.existsOn(model)) continue;
        CIconButton* button = m_Buttons[row.button.id];
        button->SetIcon(row.button.icon, 16, 16);
        // A button whose page this version does not have yet stays disabled.
        button->setEnabled(row.runsDialog() || page(row.pageOn(model).dialogId) != nullptr);
        button->show();
    }

    ShowPage(page_id::kMissionControl);
    m_Buttons[main_ctrl::kMissionButton]->SetState(true);
    if (m_bPagesBuilt) return;
    m_bPagesBuilt = true;
    // Only a file named on the command line outlives the first build.
    m_strLastImageFile = m_strStartImageFile;
    fill_builtin_image(m_Link.transport.builtin_image());
}

CTabPageDialog* CKT43xDlg::CreatePageObject(int dialogId) {
    const PageRow* row = rowOfDialog(dialogId);
    const auto make = row ? row->pageOn(m_Session.model).make : nullptr;
    return make ? make(m_Context) : nullptr;
}

void CKT43xDlg::PageNotification(int dialogId, bool shown) {
    if (!shown) {
        for (const auto& [id, button] : m_Buttons) button->update();
        return;
    }
    for (const auto& [id, button] : m_Buttons) button->SetState(false);
    const PageRow* row = rowOfDialog(dialogId);
    if (!row) return;
    m_pPageList->setCurrentIndex(row->selectedEntry());
    if (row->pushedButton()) m_Buttons[row->pushedButton()]->SetState(true);
}

void CKT43xDlg::OnButton(int ctrlId) {
    switch (ctrlId) {
        case main_ctrl::kSourceButton: OnSelectSource(); return;
        case main_ctrl::kArchiveButton: OnArchive(); return;
        case main_ctrl::kAboutButton: {
            CAboutDlg about(this);
            ui::prompter().runDialog(about);
            return;
        }
        default: break;
    }
    const PageRow* row = rowOfButton(ctrlId, m_Session.model);
    if (!row) return;
    if (row->runsDialog())
        row->runDialog(m_Context, this);
    else
        ShowPage(row->pageOn(m_Session.model).dialogId);
}

void CKT43xDlg::OnPageListSelection(int index) {
    if (const PageRow* row = rowOfEntry(index, m_Session.model))
        ShowPage(row->pageOn(m_Session.model).dialogId);
}

void CKT43xDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    CPageHostDialog::keyPressEvent(event);
}
