/*
 * Drives the archive window as a chain of questions put to a session on another thread and answers
 * heard back here. A filter change makes requery count the missions, the model then fetches rows
 * in parts, listingArrived selects a row, and that selection asks for readings and, when the
 * mission changed, the audit trail. Numbered requests drop answers that a newer request has
 * overtaken, while flags keep Open, Compare and Sign from starting twice. Work lambdas touch the
 * archive and their own captured copies; widgets and members are used in the answers.
 */
#include "archive_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "archive/archive_session.h"
#include "archive/reading_facts.h"
#include "archive/reading_seal.h"
#include "archive_listing.h"
#include "archive_table_models.h"
#include "compare_dialog.h"
#include "compared_image_files.h"
#include "mission/comparison.h"
#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "sign_dialog.h"

using namespace kt43x;

namespace {

// Used for display, for the filter texts requery builds and for parsing the archive's start days,
// so a change here alters all three.
constexpr const char* kDateFormat = "yyyy-MM-dd";

// A reading's image with the seal its reports print, read on the session's thread.
struct StoredReading {
    kt43x::DeviceMemoryImage image;
    std::optional<report::ReadingSeal> seal;
};

// Runs inside a question's work, off the window's thread. The seal is looked up by the SHA-256 of
// the image's content, not by the reading's number. An unsigned reading comes back with an empty
// seal, but a failed lookup fails the whole reading, so that a signed one is not passed on as
// unsigned.
std::optional<StoredReading> read_stored(kt43x::archive::MissionArchive& archive, std::int64_t mission,
                                         std::int64_t reading, std::string* why) {
    auto image = archive.image(mission, reading, why);
    if (!image) return std::nullopt;
    // The image moves into stored here, so the facts below must be taken from stored.image and no
    // longer from image.
    StoredReading stored{std::move(*image), std::nullopt};
    if (!kt43x::archive::read_seal(archive, kt43x::archive::reading_facts(stored.image).sha256, &stored.seal, why))
        return std::nullopt;
    return stored;
}

// A view does not own its model; the callers give the models the dialog as parent. Single
// selection is the starting point, which the missions table widens afterwards.
QTableView* table(QAbstractItemModel* model, const QString& name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Rows have one fixed height, the font's plus 8 pixels: a font 16 high gives rows of 24. With
    // word wrap off, long text does not need a second line.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

QDateEdit* dateField(const QString& name, QWidget* parent) {
    auto* field = new QDateEdit(QDate::currentDate(), parent);
    field->setDisplayFormat(kDateFormat);
    field->setCalendarPopup(true);
    field->setAccessibleName(name);
    // Its text field is a control of its own to assistive technology.
    if (auto* text = field->findChild<QLineEdit*>()) text->setAccessibleName(name);
    // Starts disabled because its check box starts unticked; buildControls ties the two together.
    field->setEnabled(false);
    return field;
}

int selectedCount(const QTableView* view) {
    return static_cast<int>(view->selectionModel()->selectedRows().size());
}

// Gives -1 for an empty selection. Callers pass the result straight to a model's row() and test
// the pointer they get back.
int selectedRow(const QTableView* view) {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace

// The controls must exist before the session does, because the answer to opening writes to the
// status line. The filter signals are connected after the controls are built and lead nowhere
// until the archive is open, since requery returns early while there is no location.
CArchiveDlg::CArchiveDlg(const std::string& archiveUrl, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Archive");
    setWindowIcon(kt43xIcon(128));
    buildControls();
    // Nothing to filter until the archive is open.
    setFiltersEnabled(false);
    std::string refused;
    // Parsed here just to name the place while it opens. A location that does not parse gives the
    // shorter text; whether the archive opens is decided by the session, which gets the same
    // argument.
    const auto where = archive::parse_archive_location(archiveUrl, &refused);
    setStatus(where ? "Opening the archive " + where->shown + "\u2026" : "Opening the archive\u2026");

    connect(m_pSearch, &QLineEdit::textChanged, this, &CArchiveDlg::requery);
    connect(m_pSerial, &QComboBox::currentIndexChanged, this, &CArchiveDlg::requery);
    for (QCheckBox* box : {m_pSince, m_pUntil, m_pAlarmsOnly})
        connect(box, &QCheckBox::toggled, this, &CArchiveDlg::requery);
    for (QDateEdit* date : {m_pSinceDate, m_pUntilDate})
        connect(date, &QDateEdit::dateChanged, this, &CArchiveDlg::requery);
    connect(m_pMissionModel, &CMissionTableModel::listingArrived, this, &CArchiveDlg::listingArrived);

    // Counted before the session is made, so waiting() is true from the start. On success opened()
    // puts its own questions before the count falls: it goes from 1 to 3, then to 2, when the
    // filter is accepted. waiting() therefore does not turn false between opening and listing.
    ++m_nWaiting;
    m_Session = std::make_unique<archive::ArchiveSession>(
        archiveUrl, [this](const archive::Answer<archive::ArchiveLocation>& answer) {
            if (answer.value)
                opened(answer.value->shown);
            else
                // Nothing to filter or open: the reason stays in the status line.
                setStatus("The archive cannot be opened: " + answer.why);
            --m_nWaiting;
        });
}

// The one way a question reaches the session once it is made. The count falls after heard has run,
// so an answer that asks a further question keeps waiting() true across both. The answer is passed
// as const; heard copies what it wants to keep.
template <class Work, class Heard>
void CArchiveDlg::ask(Work work, Heard heard) {
    ++m_nWaiting;
    m_Session->ask(std::move(work), [this, heard = std::move(heard)](const auto& answer) {
        heard(answer);
        --m_nWaiting;
    });
}

void CArchiveDlg::opened(const std::string& location) {
    // Must be stored before requery is called, which does nothing while the location is empty.
    m_strLocation = location;
    askFilterChoices();
    requery();
}

// Defined here and not in the header, where ArchiveSession is only declared: unique_ptr needs the
// complete type to delete it.
CArchiveDlg::~CArchiveDlg() = default;

// In the order Tab visits them: search and filters, unit, the tables, the buttons.
void CArchiveDlg::buildControls() {
    m_pSearch = new QLineEdit(this);
    m_pSearch->setAccessibleName("Search");
    m_pSearch->setPlaceholderText("Serial, model, start or user memory");
    m_pSearch->setClearButtonEnabled(true);
    // The letters after & are each used once in this window: S, R, I, U, A, F, C, N, D, O, M, L
    // and G. A new control needs a free one, because a shared shortcut moves between its controls
    // instead of acting. A label passes its shortcut to its buddy.
    auto* searchLabel = new QLabel("&Search:", this);
    searchLabel->setBuddy(m_pSearch);
    m_pSerial = new QComboBox(this);
    m_pSerial->setAccessibleName("Serial number");
    auto* serialLabel = new QLabel("Se&rial:", this);
    serialLabel->setBuddy(m_pSerial);

    m_pSince = new QCheckBox("S&ince", this);
    m_pSince->setAccessibleName("Started since");
    m_pSinceDate = dateField("Since date", this);
    m_pUntil = new QCheckBox("&Until", this);
    m_pUntil->setAccessibleName("Started until");
    m_pUntilDate = dateField("Until date", this);
    connect(m_pSince, &QCheckBox::toggled, m_pSinceDate, &QWidget::setEnabled);
    connect(m_pUntil, &QCheckBox::toggled, m_pUntilDate, &QWidget::setEnabled);
    m_pAlarmsOnly = new QCheckBox("&Alarms only", this);

    // Fahrenheit first, as the pages start.
    m_pFahrenheit = new QRadioButton("\u00B0&F", this);
    m_pFahrenheit->setAccessibleName("Degrees Fahrenheit");
    m_pFahrenheit->setChecked(true);
    m_pCelsius = new QRadioButton("\u00B0&C", this);
    m_pCelsius->setAccessibleName("Degrees Celsius");

    // Made before the buttons and holding the tables from the start, so Tab visits them in this order.
    m_pTabs = new QTabWidget(this);
    m_pTabs->setAccessibleName("Archive views");
    auto* missionsTab = new QWidget(m_pTabs);
    auto* auditTab = new QWidget(m_pTabs);
    m_pMissionModel = new CMissionTableModel(this);
    m_pMissions = table(m_pMissionModel, "Missions", missionsTab);
    // The indicator comes first because setSortingEnabled sorts at once by whatever column and
    // order the header shows. In this order the model starts with the latest start on top.
    m_pMissions->horizontalHeader()->setSortIndicator(static_cast<int>(archive_listing::Column::Start),
                                                      Qt::DescendingOrder);
    m_pMissions->setSortingEnabled(true);
    // Several missions are selected to compare them.
    m_pMissions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* readingsLabel = new QLabel("Readings of the selected mission:", missionsTab);
    m_pReadingModel = new CReadingTableModel(this);
    m_pReadings = table(m_pReadingModel, "Readings", missionsTab);
    m_pReadings->setMaximumHeight(120);
    readingsLabel->setBuddy(m_pReadings);
    m_pAuditModel = new CAuditTableModel(this);
    auto* auditLabel = new QLabel("Audit trail of the selected mission's recorder:", auditTab);
    m_pAudit = table(m_pAuditModel, "Audit trail", auditTab);
    auditLabel->setBuddy(m_pAudit);

    m_pStatus = new QLabel(this);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long reason wraps instead of widening the window.
    m_pStatus->setWordWrap(true);
    m_pStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pOpen = new QPushButton("&Open", this);
    // In a QDialog an auto-default button takes over Enter while it has the focus. The other
    // buttons switch that off, so Enter keeps meaning Open.
    m_pOpen->setDefault(true);
    m_pOpen->setEnabled(false);
    m_pOpen->setToolTip("Use the selected reading as the data source");
    m_pCompare = new QPushButton("Co&mpare", this);
    m_pCompare->setAutoDefault(false);
    m_pCompare->setEnabled(false);
    m_pCompare->setToolTip("Compare the latest readings of the selected missions (2 to 12)");
    // Left enabled from the start, unlike its neighbours, because image files can be compared
    // without a selected mission or an open archive.
    m_pCompareFiles = new QPushButton("Compare Fi&les...", this);
    m_pCompareFiles->setAccessibleName("Compare image files");
    m_pCompareFiles->setAutoDefault(false);
    m_pCompareFiles->setToolTip("Compare image files, after the selected missions (2 to 12 in all)");
    m_pSign = new QPushButton("Si&gn...", this);
    m_pSign->setAccessibleName("Sign");
    m_pSign->setAutoDefault(false);
    m_pSign->setEnabled(false);
    m_pSign->setToolTip("Sign the selected reading: reviewed, approved or released");
    auto* close = new QPushButton("Close", this);
    close->setAutoDefault(false);

    auto* filters = new QGridLayout;
    filters->addWidget(searchLabel, 0, 0);
    filters->addWidget(m_pSearch, 0, 1, 1, 4);
    filters->addWidget(serialLabel, 0, 5);
    filters->addWidget(m_pSerial, 0, 6, 1, 2);
    filters->addWidget(m_pSince, 1, 0);
    filters->addWidget(m_pSinceDate, 1, 1);
    filters->addWidget(m_pUntil, 1, 2);
    filters->addWidget(m_pUntilDate, 1, 3);
    filters->addWidget(m_pAlarmsOnly, 1, 4);
    filters->addWidget(m_pFahrenheit, 1, 6);
    filters->addWidget(m_pCelsius, 1, 7);
    filters->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStatus, 1);
    buttons->addWidget(m_pOpen);
    buttons->addWidget(m_pCompare);
    buttons->addWidget(m_pCompareFiles);
    buttons->addWidget(m_pSign);
    buttons->addWidget(close);
    // The filters choose the missions; the Audit tab follows the one selected there.
    auto* missionsLayout = new QVBoxLayout(missionsTab);
    missionsLayout->setContentsMargins(0, 0, 0, 0);
    missionsLayout->addWidget(m_pMissions, 1);
    missionsLayout->addWidget(readingsLabel);
    missionsLayout->addWidget(m_pReadings);
    auto* auditLayout = new QVBoxLayout(auditTab);
    auditLayout->setContentsMargins(0, 0, 0, 0);
    auditLayout->addWidget(auditLabel);
    auditLayout->addWidget(m_pAudit, 1);
    m_pTabs->addTab(missionsTab, "Missio&ns");
    m_pTabs->addTab(auditTab, "Au&dit");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_pTabs, 1);
    layout->addLayout(buttons);
    resize(960, 560);

    // One handler covers both units: radio buttons with the same parent exclude each other, so
    // choosing Fahrenheit toggles Celsius off. The columns are measured again because the texts in
    // the new unit may differ in width.
    connect(m_pCelsius, &QRadioButton::toggled, this, [this](bool on) {
        m_pMissionModel->setUnit(on ? TemperatureUnit::Celsius : TemperatureUnit::Fahrenheit);
        m_pMissions->resizeColumnsToContents();
    });
    // The selection model exists because table() has already set the model; setting another model
    // later would bring a new selection model without these connections. One click can raise both
    // signals and so run the slot twice, in which case the request number drops the first answer.
    connect(m_pMissions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CArchiveDlg::showReadingsOfSelection);
    // A row added to the selection becomes the current one after the selection has changed.
    connect(m_pMissions->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CArchiveDlg::showReadingsOfSelection);
    connect(m_pMissions, &QTableView::doubleClicked, this, &CArchiveDlg::OnOpen);
    connect(m_pReadings, &QTableView::doubleClicked, this, &CArchiveDlg::OnOpen);
    connect(m_pOpen, &QPushButton::clicked, this, &CArchiveDlg::OnOpen);
    connect(m_pCompare, &QPushButton::clicked, this, &CArchiveDlg::OnCompare);
    connect(m_pCompareFiles, &QPushButton::clicked, this, &CArchiveDlg::OnCompareFiles);
    connect(m_pSign, &QPushButton::clicked, this, &CArchiveDlg::OnSign);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The two date fields are left out on purpose: they follow their check boxes, and enabling them
// here would open a date whose box is not ticked.
void CArchiveDlg::setFiltersEnabled(bool enabled) {
    for (QWidget* w :
         {static_cast<QWidget*>(m_pSearch), static_cast<QWidget*>(m_pSerial), static_cast<QWidget*>(m_pSince),
          static_cast<QWidget*>(m_pUntil), static_cast<QWidget*>(m_pAlarmsOnly)})
        w->setEnabled(enabled);
}

// The serial numbers and the start days the archive holds; the filters open with them.
void CArchiveDlg::askFilterChoices() {
    struct Choices {
        std::vector<std::string> serials;
        archive::MissionArchive::StartDays days;
    };
    // A failed query costs its own choices and nothing more: an empty list stands in for the
    // serials, or no days for the range, and the filters are still enabled.
    ask(
        [](archive::MissionArchive& archive, std::string* why) -> std::optional<Choices> {
            return Choices{archive.serials(why).value_or(std::vector<std::string>{}),
                           archive.start_days(why).value_or(archive::MissionArchive::StartDays{})};
        },
        [this](const archive::Answer<Choices>& answer) {
            // Filled, not chosen: the listing asked for already stands.
            const QSignalBlocker serial(m_pSerial), since(m_pSinceDate), until(m_pUntilDate);
            const Choices choices = answer.value.value_or(Choices{});
            // Has to be the first item, because requery reads index 0 as no serial filter. Adding
            // it moves the empty box from index -1 to 0, which would start a second listing if the
            // signals were not blocked.
            m_pSerial->addItem("Any");
            for (const auto& number : choices.serials) m_pSerial->addItem(QString::fromStdString(number));
            const auto& days = choices.days;
            // With the first and last start day filled in, ticking a box begins with the full
            // range and the user narrows it from there. Without both days the fields keep today's
            // date.
            if (days.first && days.last) {
                m_pSinceDate->setDate(QDate::fromString(QString::fromStdString(*days.first), kDateFormat));
                m_pUntilDate->setDate(QDate::fromString(QString::fromStdString(*days.last), kDateFormat));
            }
            setFiltersEnabled(true);
        });
}

// Counts the listing; the model then asks for its first part. A newer filter's answer wins.
void CArchiveDlg::requery() {
    if (m_strLocation.empty()) return;
    // Raised before the filter is checked, so that a refused filter also discards a count still on
    // its way. If two keystrokes ask for listings 5 and 6, the answer to 5 finds 6 here and
    // returns.
    const std::uint64_t listing = ++m_nListing;
    // A filter that is off is passed as an empty text. The check box decides, not the date field,
    // which holds a date even while it is disabled.
    archive_listing::FilterFields fields{
        .serial = m_pSerial->currentIndex() > 0 ? m_pSerial->currentText().toStdString() : std::string(),
        .since =
            m_pSince->isChecked() ? m_pSinceDate->date().toString(kDateFormat).toStdString() : std::string(),
        .until =
            m_pUntil->isChecked() ? m_pUntilDate->date().toString(kDateFormat).toStdString() : std::string(),
        .alarmsOnly = m_pAlarmsOnly->isChecked(),
        .search = m_pSearch->text().toStdString(),
    };
    std::string why;
    const auto filter = archive_listing::mission_filter(fields, &why);
    if (!filter) {
        showEmptyListing(why);
        return;
    }
    // Work and answer each hold a copy of the filter. The work runs on another thread and must not
    // read the widgets, which the user can change in the meantime.
    ask([filter = *filter](archive::MissionArchive& archive,
                           std::string* failure) { return archive.count_missions(filter, failure); },
        [this, listing, filter = *filter](const archive::Answer<std::size_t>& count) {
            if (listing != m_nListing) return;
            if (!count.value) {
                showEmptyListing("The archive could not be listed: " + count.why);
                return;
            }
            // Cleared before the model gets the listing, because listingArrived shows this reason
            // in preference to the count.
            m_strUnlisted.clear();
            // The rows come a part at a time as the table reaches them, so a large archive lists at once.
            m_pMissionModel->setListing(
                [this, listing, filter](const archive::MissionOrder& order, const archive::ListingPart& part,
                                        CMissionTableModel::Fetched done) {
                    // The model supplies the order and the part with each call, while the filter
                    // stays the one that was counted. Rows and total therefore describe the same
                    // set of missions.
                    ask(
                        [filter, order, part](archive::MissionArchive& archive, std::string* failure) {
                            return archive.missions(filter, failure, order, part);
                        },
                        // Once another filter is asked for, its listing follows in place of this one.
                        [this, listing, done](const archive::Answer<std::vector<archive::MissionRow>>& rows) {
                            if (listing == m_nListing) done(rows.value, rows.why);
                        });
                },
                *count.value);
        });
}

void CArchiveDlg::showEmptyListing(const std::string& why) {
    // Stored before the model is emptied, so that the reason is in place when listingArrived looks
    // for it.
    m_strUnlisted = why;
    m_pMissionModel->setListing({}, 0);
}

// The first part of a listing is in: the status, and the selected mission again while it is listed.
void CArchiveDlg::listingArrived() {
    // A refused filter or failed count comes first, then a failed fetch of rows, and the mission
    // count is shown when neither left a reason.
    std::string why = m_strUnlisted;
    if (why.empty() && !m_pMissionModel->failure().empty())
        why = "The archive could not be listed: " + m_pMissionModel->failure();
    setStatus(why.empty()
                  ? archive_listing::mission_count_text(m_pMissionModel->listed()) + " in " + m_strLocation
                  : why);
    m_pMissions->resizeColumnsToContents();
    // True for the first listing and false afterwards, so a size the user has chosen since is
    // kept. With 1200 pixels of columns and a window 960 wide, the new width is 1240 on a screen
    // 1920 wide, but 1024 on one that has no more than that.
    if (std::exchange(m_bFirstListing, false)) {
        // Wide enough for every column of the first listing, within the screen; the table scrolls beyond it.
        const int columns = m_pMissions->horizontalHeader()->length() + 2 * m_pMissions->frameWidth();
        const QScreen* shown = screen();
        const int room = shown ? shown->availableGeometry().width() : columns + 40;
        resize(std::min(std::max(width(), columns + 40), room), height());
    }
    // The mission selected before is looked up by its number, since its row may have changed; if
    // it is not listed, the first row is taken. Selecting a row leads to showReadingsOfSelection
    // through the selection signals. With no rows there is nothing to select, so it is called
    // directly to clear the tables and disable the buttons.
    const int row = m_pMissionModel->rowOfMission(m_nSelected);
    if (m_pMissionModel->rowCount() > 0)
        m_pMissions->selectRow(row >= 0 ? row : 0);
    else
        showReadingsOfSelection();
}

// One query for the mission selected; its latest reading is chosen. A newer selection's answer wins.
void CArchiveDlg::showReadingsOfSelection() {
    // The row belongs to the model, which may replace it before the answer comes. The question
    // below therefore takes the mission's number by value.
    const archive::MissionRow* mission = m_pMissionModel->row(chosenRow());
    m_pOpen->setEnabled(mission != nullptr);
    const int selected = selectedCount(m_pMissions);
    // The buttons follow different rules: Compare needs a number of missions within its limits,
    // Sign exactly one, and Open any chosen mission. With three selected, Compare and Open are
    // enabled and Sign is not.
    m_pCompare->setEnabled(selected >= comparison::kFewestMissions && selected <= comparison::kMostMissions);
    m_pSign->setEnabled(mission != nullptr && selected == 1);
    // Raised even when no mission is chosen, so that a late answer cannot refill the table cleared
    // below.
    const std::uint64_t readings = ++m_nReadings;
    // The number 0 stands for no mission. Adding rows to the selection without changing the chosen
    // mission leaves this false and saves a query for the same trail; going from mission 7 to none
    // makes it true and clears the trail.
    const bool another = m_nSelected != (mission ? mission->id : 0);
    m_nSelected = mission ? mission->id : 0;
    if (another) showAuditOfSelection();
    if (!mission) {
        m_pReadingModel->setRows({});
        return;
    }
    ask([id = mission->id](archive::MissionArchive& archive,
                           std::string* why) { return archive.readings(id, why); },
        [this, readings](const archive::Answer<std::vector<archive::ReadingRow>>& answer) {
            if (readings != m_nReadings) return;
            if (!answer.value) setStatus("The readings could not be listed: " + answer.why);
            // A failed query empties the table too, so the readings of the mission before do not
            // stay under the new one.
            m_pReadingModel->setRows(answer.value.value_or(std::vector<archive::ReadingRow>{}));
            m_pReadings->resizeColumnsToContents();
            if (m_pReadingModel->rowCount() > 0) m_pReadings->selectRow(m_pReadingModel->rowCount() - 1);
        });
}

// One query for the recorder of the mission selected. A newer selection's answer wins.
void CArchiveDlg::showAuditOfSelection() {
    const archive::MissionRow* mission = m_pMissionModel->row(chosenRow());
    // Counted apart from the readings, because OnSign asks for the trail again while the readings
    // stay as they are.
    const std::uint64_t asked = ++m_nAuditAsked;
    if (!mission) {
        m_pAuditModel->setRows({});
        return;
    }
    archive::AuditFilter filter;
    // The serial number is the one condition set here, so the trail also covers other missions of
    // the same recorder.
    filter.serial = mission->key.serial;
    ask([filter](archive::MissionArchive& archive,
                 std::string* why) { return archive.audit_entries(filter, why); },
        [this, asked](const archive::Answer<std::vector<archive::AuditEntry>>& answer) {
            if (asked != m_nAuditAsked) return;
            if (!answer.value) setStatus("The audit trail could not be listed: " + answer.why);
            m_pAuditModel->setRows(answer.value.value_or(std::vector<archive::AuditEntry>{}));
            m_pAudit->resizeColumnsToContents();
            if (m_pAuditModel->rowCount() > 0) m_pAudit->scrollToBottom();
        });
}

// The signature is made on the archive's thread; the trail is asked for again once it is in.
void CArchiveDlg::OnSign() {
    const archive::MissionRow* mission = m_pMissionModel->row(chosenRow());
    // Tests the button's state as well, because this public method can be called without a click.
    // The flag refuses a second signature while the first is on its way.
    if (!mission || m_bSigning || !m_pSign->isEnabled()) return;
    // The readings shown may still be of the mission selected before.
    const archive::ReadingRow* reading = m_pReadingModel->row(selectedRow(m_pReadings));
    // If mission 4 was just selected while the table still lists readings of mission 3, the
    // selected row's mission does not match and the latest reading of mission 4 is taken.
    const std::int64_t id = reading && reading->mission == mission->id ? reading->id : mission->latestReading;
    CSignDlg dialog(QStringLiteral("Reading %1 of mission %2").arg(id).arg(mission->id), this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    m_bSigning = true;
    ask(
        [mission = mission->id, id, meaning = dialog.meaning(), comment = dialog.comment(),
         actor = archive::local_actor("kt43x")](archive::MissionArchive& archive, std::string* why) {
            return archive.sign(mission, id, meaning, comment, actor, why);
        },
        [this, mission = mission->id, id](const archive::Answer<archive::AuditEntry>& signature) {
            // Cleared before the result is looked at; otherwise one failed signature would block
            // signing for as long as the window is open.
            m_bSigning = false;
            if (!signature.value) {
                setStatus("Reading " + std::to_string(id) + " could not be signed: " + signature.why);
                return;
            }
            setStatus(signature.value->meaning + ": reading " + std::to_string(id) + " of mission " +
                      std::to_string(mission) + " signed.");
            // Asks for the mission selected now, which may differ from the one just signed.
            showAuditOfSelection();
        });
}

// The dialog accepts when the image has come.
void CArchiveDlg::OnOpen() {
    const archive::MissionRow* mission = m_pMissionModel->row(chosenRow());
    // Double clicks in both tables arrive here as well as the button, so the method does its own
    // checks. A second double click while the image is on its way is ignored.
    if (!mission || m_bOpening) return;
    // The readings shown may still be of the mission selected before.
    const archive::ReadingRow* reading = m_pReadingModel->row(selectedRow(m_pReadings));
    const std::int64_t id = reading && reading->mission == mission->id ? reading->id : mission->latestReading;
    m_bOpening = true;
    ask([mission = mission->id, id](archive::MissionArchive& archive,
                                    std::string* why) { return read_stored(archive, mission, id, why); },
        [this, chosen = *mission, id](const archive::Answer<StoredReading>& stored) {
            m_bOpening = false;
            if (!stored.value) {
                setStatus("Reading " + std::to_string(id) + " could not be read: " + stored.why);
                return;
            }
            // Set before accept(), so the caller finds the reading once the dialog has closed.
            // After a failure the window stays open and another reading can be tried.
            m_Opened = OpenedReading{stored.value->image,
                                     QString::fromStdString(archive_listing::reading_name(chosen, id)),
                                     stored.value->seal};
            accept();
        });
}

int CArchiveDlg::chosenRow() const {
    // The current row need not be selected: with rows 2 and 5 selected, Ctrl and a click on 5
    // deselects it but leaves it current. The first selected row then takes its place.
    const QModelIndex current = m_pMissions->currentIndex();
    if (current.isValid() && m_pMissions->selectionModel()->isRowSelected(current.row()))
        return current.row();
    return selectedRow(m_pMissions);
}

void CArchiveDlg::OnCompare() {
    if (m_bComparing || !m_pCompare->isEnabled()) return;
    compareSelected({});
}

void CArchiveDlg::OnCompareFiles() {
    if (m_bComparing) return;
    const std::vector<QString> paths = askImageFilesToCompare();
    if (paths.empty()) return;
    // The total is checked before any file is read. Three selected missions and ten files make 13,
    // above the 12 named in the button's tool tip.
    if (const auto refused =
            comparedCountRefusal(selectedCount(m_pMissions) + static_cast<int>(paths.size()))) {
        setStatus(*refused);
        return;
    }
    std::string why;
    // Files are taken all together: if no list comes back, the reason is shown and nothing is
    // compared, not even the selected missions.
    auto files = missionsOfImageFiles(paths, &why);
    if (!files) {
        setStatus(why);
        return;
    }
    compareSelected(std::move(*files));
}

void CArchiveDlg::compareSelected(std::vector<Mission> files) {
    std::vector<std::pair<std::int64_t, std::int64_t>> readings;  // mission, its latest reading
    // Qt does not promise the selected rows in table order, hence the sort below. It also fixes
    // the order of the seals, which are matched to the missions by position.
    QModelIndexList rows = m_pMissions->selectionModel()->selectedRows();
    // In the order listed, as the legend and the table show them.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        if (const archive::MissionRow* mission = m_pMissionModel->row(row.row()))
            readings.emplace_back(mission->id, mission->latestReading);
    if (readings.empty()) {
        // Files alone: nothing to read from the archive, which need not even be open.
        compareMissions(std::move(files), {});
        return;
    }
    m_bComparing = true;
    ask(
        [readings](archive::MissionArchive& archive,
                   std::string* why) -> std::optional<std::vector<StoredReading>> {
            // All or nothing: the first reading that fails ends the work and is named in the
            // reason, since the user asked for several at once.
            std::vector<StoredReading> stored;
            for (const auto& [mission, reading] : readings) {
                auto one = read_stored(archive, mission, reading, why);
                if (!one) {
                    *why = "Reading " + std::to_string(reading) + " could not be read: " + *why;
                    return std::nullopt;
                }
                stored.push_back(std::move(*one));
            }
            return stored;
        },
        [this, files = std::move(files)](const archive::Answer<std::vector<StoredReading>>& stored) {
            // Cleared on failure too, so that Compare can be tried again.
            m_bComparing = false;
            if (!stored.value) {
                setStatus(stored.why);
                return;
            }
            std::vector<Mission> missions;
            std::vector<std::optional<report::ReadingSeal>> seals;
            for (const auto& one : *stored.value) {
                missions.push_back(comparison::mission_of_image(one.image));
                seals.push_back(one.seal);
            }
            // The files go last because the seals are matched to the front of the list: two
            // archived missions and one file give three missions and two seals. They are copied,
            // since the captured list is const inside this lambda.
            missions.insert(missions.end(), files.begin(), files.end());
            // Once this answer is counted in, so the window waits on nothing while the comparison is open.
            QMetaObject::invokeMethod(
                this,
                [this, chosen = std::move(missions), seals = std::move(seals)]() mutable {
                    // The window is also the context of this call, so Qt drops it if the window is
                    // destroyed first. The lambda is mutable so that both lists can be moved out
                    // of it.
                    compareMissions(std::move(chosen), std::move(seals));
                },
                Qt::QueuedConnection);
        });
}

void CArchiveDlg::compareMissions(std::vector<Mission> missions,
                                  std::vector<std::optional<report::ReadingSeal>> seals) {
    std::string why;
    // The unit is read when the comparison is made, so a change while the images were being read
    // still counts. A refusal ends in the status line and no window opens.
    auto compared = comparison::compare(
        std::move(missions), comparison::Alignment::Clock,
        m_pCelsius->isChecked() ? TemperatureUnit::Celsius : TemperatureUnit::Fahrenheit, std::nullopt, &why);
    if (!compared) {
        setStatus("The missions cannot be compared: " + why);
        return;
    }
    CCompareDlg dialog(std::move(*compared), std::move(seals), this);
    ui::prompter().runDialog(dialog);
}

void CArchiveDlg::setStatus(const std::string& text) {
    m_pStatus->setText(QString::fromStdString(text));
    // Repeats the text so that a long reason can be read in full when the label has little room
    // beside the buttons.
    m_pStatus->setToolTip(m_pStatus->text());
}
