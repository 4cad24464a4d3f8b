/*
 * Shows the datalog of either recorder model and keeps the graph, readouts, statistics and output
 * files in step with the mission that m_Control holds. Refresh and the file saves just leave a
 * request there; RefreshCycle moves the read forward, and when it reports a decode the page is
 * redrawn and the waiting files are written. A change of unit or channel redraws from the mission
 * already held, without a new read. The graph decides which range is shown, and the statistics and
 * cursor texts are taken from it. The controls must be built before the other methods run, since
 * these look them up or use their pointers directly.
 */
#include "datalog_page.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <ctime>

#include "mission/datalog_stats.h"
#include "mission/epcis_document.h"
#include "mission/mission_workbooks.h"
#include "pages/common/archive_read.h"
#include "pages/common/graph_commands.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_ids.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

using namespace kt43x;
using namespace kt43x::datalog_ctrl;
using kt43x::datalog::Channel;

namespace {

const ui::SaveAndPrintTexts kFileTexts{.caption = "Save Datalog",
                                       .textTitle = "Save The Device Data File",
                                       .textName = "Datalog.txt",
                                       .pdfName = "Datalog.pdf",
                                       .savedIcon = QMessageBox::NoIcon,
                                       .noDataIcon = QMessageBox::NoIcon};

CValueLabel* readout(QWidget* page, int id, const char* caption, const char* text, const QRect& where) {
    auto* label = ui::withCtrlId(new CValueLabel(caption, page), id);
    label->setGeometry(where);
    label->SetValue(text);
    return label;
}

// The id must belong to a CValueLabel already built on this page, as the lookup result is used
// directly.
void showText(QWidget* page, int id, const std::string& text) {
    ui::findCtrl<CValueLabel>(page, id)->SetValue(QString::fromStdString(text));
}

}  // namespace

CDatalogPage::CDatalogPage(int dialogId, int pageNumber, bool kt431, PageContext& context, QWidget* parent)
    : CTabPageDialog(context, dialogId, pageNumber, parent),
      m_bKT431(kt431),
      m_Control(context.queue, kt431) {
    // The rest of the memory is fetched only for the archive, so without one a refresh ends with
    // the datalog pages.
    m_Control.complete_images(context.archive != nullptr);
}

// Differs from the KT431 page just in the dialog id, the page number and the model flag; the flag
// leaves out the channel buttons.
CPageThreeDialog::CPageThreeDialog(PageContext& context, QWidget* parent)
    : CDatalogPage(page_id::kDatalogKT430, 3, false, context, parent) {}

CPageEightDialog::CPageEightDialog(PageContext& context, QWidget* parent)
    : CDatalogPage(page_id::kDatalogKT431, 8, true, context, parent) {}

void CDatalogPage::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    // Creates the graph, the progress bar and the channel buttons that the lines below set up.
    buildControls();
    m_pGraph->SetGraphMode(oscope::GraphMode::Datalog);
    m_pGraph->SetRange(-10.0, 10.0, 1);
    m_pGraph->SetYUnits("Temperature");
    m_pGraph->SetXUnits("Samples");
    m_pGraph->SetBackgroundColor(Qt::black);
    m_pGraph->SetGridColor(QColor(192, 192, 255));
    m_pGraph->SetPlotColor(Qt::white);
    m_pGraph->SetUnitChar(unit_letter(m_Options.unit));
    m_pProgress->setRange(0, m_Control.log_pages());
    StartPageTimer(10, {.debug = m_bKT431 ? "Page8 tick" : "Page3 tick", .output = nullptr});
    // setChecked does not emit clicked, so this marks the button without running OnChannel.
    if (m_bKT431) m_Channels[0]->setChecked(true);
}

void CDatalogPage::buildControls() {
    // Widgets made here get the page as parent, which deletes them with itself; the pointers kept
    // are for access only.
    m_pGraph = ui::withCtrlId(new COScopeCtrl(this), kGraphFrame);
    m_pGraph->setGeometry(8, 8, 563, 214);
    m_pGraph->setAccessibleName("DataLog plot");
    // Comes after the graph is created, because the graph pointer is handed over by value. The
    // lambda builds the report lines when they are asked for, from the state of the page at that
    // moment.
    m_Files.emplace(
        this, kFileTexts, m_Context.session.seal,
        [this](const ui::PrintChoices& choices, const auto& seal) { return reportLines(choices, seal); }, m_pGraph);

    readout(this, kCursorValue, "Cursor value", "Temp: ----", {10, 226, 150, 20});
    readout(this, kCursorTime, "Cursor time", "Date Time: --/--/--  --:--", {165, 226, 250, 20});
    readout(this, kCursorSample, "Cursor sample", "Sample: ----", {430, 226, 140, 20});
    readout(this, kRange, "Shown range", "Start: --/--/-- --:--    End: --/--/-- --:--  ",
            {10, 246, 420, 20});
    readout(this, kHighest, "Highest", "Highest: ----", {10, 266, 150, 20});
    readout(this, kLowest, "Lowest", "Lowest: ----", {165, 266, 150, 20});
    readout(this, kSerial, "Serial Number", "Serial Number: -- -- -- -- -- -- -- --", {320, 266, 252, 20});

    struct Icon {
        int id, icon;
        const char* name;
        std::function<void()> action;
    };
    // The order here is the order on screen, from left to right.
    const Icon icons[] = {
        {kCelsius, 1055, "Degrees Celsius", [this] { OnUnit(TemperatureUnit::Celsius); }},
        {kFahrenheit, 1056, "Degrees Fahrenheit", [this] { OnUnit(TemperatureUnit::Fahrenheit); }},
        {kSave, 1057, "Save the datalog to a file", [this] { OnSave(); }},
        {kPrint, 171, "Print the datalog report", [this] { OnPrint(); }},
        {kMarkers, 170, "Show point markers", [this] { OnMarkers(); }},
        {kZoomIn, 172, "Zoom in", [this] { OnZoom(kZoomIn); }},
        {kZoomOut, 173, "Zoom out", [this] { OnZoom(kZoomOut); }},
        {kShowAll, 174, "Show all", [this] { OnZoom(kShowAll); }},
        {kFitThresholds, 1061, "Fit to thresholds", [this] { OnZoom(kFitThresholds); }},
    };
    // Left edge of the next button. It runs 10, 48, then 96 after the wider gap behind Fahrenheit,
    // 134 for Print, 172 for PDF, 222 for EPCIS and 276 for the markers. The last icon starts at
    // 428 and ends at 462, clear of Refresh at 480, so a new button has little room.
    int x = 10;
    for (const Icon& i : icons) {
        auto* button = ui::withCtrlId(new CIconButton(this), i.id);
        button->setGeometry(x, 290, 34, 30);
        button->SetIcon(i.icon, 16, 16);
        button->SetName(i.name);
        // In a dialog an auto-default button can be triggered by the Enter key.
        button->setAutoDefault(false);
        // connect keeps its own copy of the action, so the local array may go when this method
        // returns.
        connect(button, &QPushButton::clicked, this, i.action);
        x += i.id == kFahrenheit ? 48 : 38;
        // The two text buttons below belong directly behind Print; the other icons skip them.
        if (i.id != kPrint) continue;
        // Beyond the original: the same report into a PDF file, with no printer.
        auto* pdf = ui::PageButton(kSavePdf, "PDF", {x, 290, 40, 30}, this);
        pdf->setAccessibleName("Save the datalog report as PDF");
        pdf->setToolTip(pdf->accessibleName());
        connect(pdf, &QPushButton::clicked, this, &CDatalogPage::OnSavePdf);
        x += 50;
        // Beyond the original: the mission as an EPCIS 2.0 document for trading partners.
        auto* epcis = ui::PageButton(kSaveEpcis, "EPCIS", {x, 290, 46, 30}, this);
        epcis->setAccessibleName("Save the datalog as an EPCIS document");
        epcis->setToolTip(epcis->accessibleName());
        connect(epcis, &QPushButton::clicked, this, &CDatalogPage::OnSaveEpcis);
        x += 54;
    }
    m_pRefresh = ui::PageButton(kRefresh, "Refresh", {480, 290, 90, 30}, this);
    connect(m_pRefresh, &QPushButton::clicked, this, &CDatalogPage::OnRefresh);

    m_pProgress = ui::withCtrlId(new QProgressBar(this), kProgress);
    m_pProgress->setGeometry(10, 326, 560, 12);

    // Beyond the original: statistics of the shown range, following the zoom.
    m_pStatistics = ui::withCtrlId(new CValueLabel("Statistics of the shown range", this), kStatistics);
    m_pStatistics->setGeometry(10, 342, 560, 60);
    m_pStatistics->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_pStatistics->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_pStatistics->setFont(small);
    m_pProgress->setTextVisible(false);
    m_pProgress->setAccessibleName("Read progress");

    // Empty until the archive has had a read; one line under the statistics,
    // whose fifth line is never used, above the KT431's channels.
    m_pArchiveStatus = ui::withCtrlId(new CValueLabel("Archive", this), kArchiveStatus);
    m_pArchiveStatus->setGeometry(10, 389, 560, 14);
    m_pArchiveStatus->setFont(small);

    // A KT430 page has no channel buttons, so code that touches m_Channels has to test m_bKT431
    // first.
    if (!m_bKT431) return;
    const char* const names[] = {"Temperature", "ADC 1", "ADC 2", "ADC 3"};
    for (int i = 0; i < 4; ++i) {
        m_Channels[i] = ui::withCtrlId(new QRadioButton(names[i], this), kChannels[i]);
        m_Channels[i]->setGeometry(10 + i * 110, 404, 105, 22);
        connect(m_Channels[i], &QRadioButton::clicked, this,
                [this, i] { OnChannel(static_cast<Channel>(i)); });
    }
}

// Picks the first channel the session lists as enabled, shows what is already held for it, and
// asks for a fresh read. With states off, on, on, off that is index 1, ADC 1, whatever was chosen
// before.
void CDatalogPage::Activate() {
    CTabPageDialog::Activate();
    if (m_bKT431) {
        const auto& states = m_Context.session.channel_states;
        int first = -1;
        for (int i = 0; i < 4; ++i) {
            m_Channels[i]->setEnabled(states[i]);
            if (states[i] && first < 0) first = i;
        }
        // No channel is enabled, so there is nothing to read: the request is left out and the
        // graph stays as it is.
        if (first < 0) {
            m_pRefresh->setFocus();
            return;
        }
        m_Channels[first]->setChecked(true);
        // Set by hand, because setChecked above does not run OnChannel.
        m_Options.channel = static_cast<Channel>(first);
        enableUnits();
        // The mission held in that channel until the read asked for below comes in.
        showMission();
    }
    m_pRefresh->setFocus();
    // This only sets a flag; the read starts in a later RefreshCycle, once no other read is on its
    // way.
    m_Control.request_refresh();
    m_pGraph->ShowAll();
}

// Clicks during a read are not lost: the flag waits until that read is decoded, and several clicks
// make one further read.
void CDatalogPage::OnRefresh() {
    m_Control.request_refresh();
    m_pGraph->ShowAll();
}

// Converts the mission already held, with no read. showMission goes first, because the cursor
// texts are taken from the graph points it replaces.
void CDatalogPage::OnUnit(TemperatureUnit unit) {
    m_Options.unit = unit;
    m_pGraph->SetUnitChar(unit_letter(unit));
    showMission();
    showCursor();
}

void CDatalogPage::OnChannel(Channel channel) {
    m_Options.channel = channel;
    enableUnits();
    showMission();
    showCursor();
}

void CDatalogPage::enableUnits() {
    // Volts have no Celsius or Fahrenheit, so both unit buttons are off for the analog channels.
    const bool temperature = m_Options.channel == Channel::Temperature;
    for (int id : {kCelsius, kFahrenheit}) ui::findCtrl<QWidget>(this, id)->setEnabled(temperature);
}

void CDatalogPage::OnMarkers() {
    m_bMarkers = !m_bMarkers;
    m_pGraph->SetShowMarkers(m_bMarkers);
}

void CDatalogPage::OnZoom(int button) {
    switch (button) {
        case kZoomIn: ui::ZoomIn(*m_pGraph, this); break;
        case kZoomOut: m_pGraph->ZoomOut(); break;
        case kShowAll: m_pGraph->ShowAll(); break;
        // Covers kFitThresholds, the one other id the buttons pass.
        default: m_pGraph->FitToThresholds(); break;
    }
    // The graph's extremes are asked for again after the zoom, so the two labels and the stored
    // texts follow it.
    showHighestLowest();
}

// The file is written once the fresh read it asks for is decoded.
void CDatalogPage::OnSave() {
    // When no path comes back, nothing is requested and no read starts.
    if (const auto path = m_Files->AskTextFile()) m_Control.request_save(path->toStdString());
}

// Works from the mission already held and the graph as it stands, unlike the file saves, which
// wait for a new read.
void CDatalogPage::OnPrint() { m_Files->PrintReport(); }

void CDatalogPage::OnSavePdf() { m_Files->SavePdf(); }

// Like Save, the document is written once the fresh read it asks for (with the alarm log) is decoded.
void CDatalogPage::OnSaveEpcis() {
    if (const auto path = m_Files->AskEpcisFile()) m_Control.request_epcis_save(path->toStdString());
}

// Uses the mission carried in the save and not the one in m_Control, since the carried one has the
// alarm log added. When no document can be made, nullopt is passed on together with the reason.
void CDatalogPage::writeEpcis(const DatalogControl::EpcisSave& save) const {
    epcis::EpcisOptions options;
    options.imageSha256 = m_Context.session.reading_sha256;
    std::string why;
    const auto document = epcis::epcis_document(save.mission, options, std::time(nullptr), &why);
    m_Files->WriteDocument(QString::fromStdString(save.path),
                           document ? std::optional(document->dump(2) + "\n") : std::nullopt, why);
}

std::deque<std::string> CDatalogPage::reportLines(const ui::PrintChoices& choices,
                                                  const std::optional<report::ReadingSeal>& seal) const {
    // The sample indexes in the graph's current records, so the report is built with the points of
    // the plot.
    std::vector<int> plotted;
    for (const auto& r : m_pGraph->records()) plotted.push_back(r.sample);
    const auto lines = datalog::report_lines(m_Control.mission(), m_Options, m_Stored, choices.options,
                                             choices.haccp, plotted, seal);
    return {lines.begin(), lines.end()};
}

// One tick of the page. The read is moved forward first, so that the progress, the redraw and the
// files below all see its newest state.
void CDatalogPage::RefreshCycle() {
    const bool decoded = m_Control.refresh_cycle();
    // Over the pages this read fetches; an empty range would show a busy bar.
    if (const int pages = std::max(1, m_Control.log_pages()); m_pProgress->maximum() != pages)
        m_pProgress->setRange(0, pages);
    // Follows the range, because QProgressBar ignores a value outside its limits.
    m_pProgress->setValue(m_Control.progress());
    if (decoded) {
        showDecoded();
        // The path is handed out once, so one request writes one file. The two callbacks leave it
        // to the writer whether text, CSV or a workbook is built.
        if (const auto path = m_Control.take_save())
            m_Files->WriteTextFile(
                QString::fromStdString(*path), [this](bool csv) { return exportLines(csv); },
                [this] { return exportWorkbook(); });
        // Not an alternative to the save above: one decode can serve both requests.
        if (const auto save = m_Control.take_epcis_save()) writeEpcis(*save);
    }
    // Stands outside the decoded branch, because the remaining pages are queued after the decode
    // and come in on a later tick.
    if (const auto whole = m_Control.take_whole_image())
        ui::ArchiveRead(m_Context.archive, m_Context.queue, *whole, this, [this](const auto& outcome) {
            // The line may be too short for a long reason.
            const QString text = ui::ArchiveOutcomeText(outcome);
            m_pArchiveStatus->SetValue(text);
            m_pArchiveStatus->setToolTip(text);
        });
    // Runs on ticks without a decode too, which is how the labels follow a cursor moved in the
    // graph.
    showCursor();
}

void CDatalogPage::enableChannels(std::uint8_t enables) {
    for (int i = 0; i < 4; ++i)
        m_Channels[i]->setEnabled(datalog::channel_enabled(enables, static_cast<Channel>(i)));
}

bool CDatalogPage::decodedNothing() const {
    // A KT430 has no channel enables to look at, so the question arises only for a KT431.
    return m_bKT431 ? enabled_channels(m_Control.channel_enables()) == 0 : false;
}

void CDatalogPage::showDecoded() {
    // Done before the early return, so that a read that found no channels still turns the buttons
    // off.
    if (m_bKT431) enableChannels(m_Control.channel_enables());
    // The mission before stays on screen, as m_Control keeps it too.
    if (decodedNothing()) return;
    // These two outlive the reset below, as showMission rewrites them only for missions of more
    // than two samples. The other stored texts start afresh.
    const std::string highest = m_Stored.highest, lowest = m_Stored.lowest;
    m_Stored = {};
    m_Stored.highest = highest;
    m_Stored.lowest = lowest;
    showMission();
}

void CDatalogPage::showMission() {
    // Nothing read yet: the graph and labels keep their first state.
    if (!m_Control.has_decoded()) return;
    // Marks the graph content as new, so that showStatistics recalculates even when the same range
    // of points is shown, as after a change of unit.
    ++m_nShown;
    const Mission& m = m_Control.mission();
    const datalog::DatalogSeries series = datalog::datalog_series(m, m_Options);
    showText(this, kSerial, "Serial Number: " + m.summary.serial);
    m_pGraph->SetXUnits(QString::fromStdString(series.xUnits));
    m_pGraph->SetYUnits(QString::fromStdString(series.yUnits));
    // The old points must go first, since the loop below appends.
    m_pGraph->ClearPoints();
    m_pGraph->SetSampleOffset(static_cast<int>(m.records.offset));
    for (double v : series.values) m_pGraph->AppendPoint(v);
    m_pGraph->SetLowThreshold(static_cast<float>(series.lines.low));
    m_pGraph->SetHighThreshold(static_cast<float>(series.lines.high));
    // Comes once the points and both thresholds are in place, and before the extremes are read
    // back from the graph.
    m_pGraph->Redraw();
    // One or two samples get dashes. On a KT430 in Fahrenheit the label then reads "Highest: --.-
    // F"; on a KT431 a blank takes the place of the letter.
    if (m.summary.samples > 2) {
        showHighestLowest();
    } else {
        const char letter = m_bKT431 ? ' ' : unit_letter(m_Options.unit);
        showText(this, kHighest, std::string("Highest: --.- ") + letter);
        showText(this, kLowest, std::string("Lowest: --.- ") + letter);
    }
}

void CDatalogPage::showHighestLowest() {
    const char letter = datalog::value_letter(m_Control.mission(), m_Options);
    // Kept as well as shown, because the report and the cursor readouts are given m_Stored.
    m_Stored.highest = datalog::highest_text(m_pGraph->GetHighest(), letter);
    m_Stored.lowest = datalog::lowest_text(m_pGraph->GetLowest(), letter);
    showText(this, kHighest, m_Stored.highest);
    showText(this, kLowest, m_Stored.lowest);
}

// Gathers what the graph shows at this moment. With no records, first and last keep the defaults
// of ShownPoints.
datalog::ShownPoints CDatalogPage::shownPoints() const {
    datalog::ShownPoints shown;
    const auto& cursor = m_pGraph->cursorPoint();
    shown.cursorValid = cursor.valid;
    shown.cursorIndex = cursor.sample;
    shown.cursorValue = cursor.value;
    if (!m_pGraph->records().empty()) {
        shown.first = m_pGraph->records().front().sample;
        shown.last = m_pGraph->records().back().sample;
    }
    return shown;
}

void CDatalogPage::showStatistics() {
    const datalog::ShownPoints shown = shownPoints();
    // This runs on each tick through showCursor, so the work is skipped while both the content and
    // the range are unchanged. Zooming from points 0 to 99 to points 20 to 59 changes the key, and
    // so does a redraw through m_nShown.
    const StatisticsKey key{m_nShown, shown.first, shown.last};
    if (key == m_StatisticsKey) return;
    m_StatisticsKey = key;
    const Mission& m = m_Control.mission();
    const auto statistics = datalog::shown_statistics(m, m_Options, shown.first, shown.last);
    QStringList lines;
    if (statistics)
        for (const auto& line : datalog::statistics_lines(m, m_Options, *statistics))
            lines << QString::fromStdString(line);
    // Without statistics the list is empty, and this clears the panel.
    m_pStatistics->SetValue(lines.join('\n'));
}

void CDatalogPage::showCursor() {
    showStatistics();
    // Nothing read yet: the labels keep their first texts.
    if (!m_Control.has_decoded()) return;
    // Takes the stored texts along with the graph state, so m_Stored has to be up to date before
    // this call.
    const auto labels = datalog::cursor_readouts(m_Control.mission(), m_Options, shownPoints(), m_Stored);
    showText(this, kCursorValue, labels.value);
    showText(this, kCursorTime, labels.dateTime);
    showText(this, kCursorSample, labels.sample);
    showText(this, kRange, labels.range);
}

std::vector<std::string> CDatalogPage::exportLines(bool csv) const {
    // m_Control still holds the mission before when a KT431 read finds no channels. Returning no
    // lines keeps that older mission out of a file asked for with the new read.
    if (decodedNothing()) return {};
    const Mission& m = m_Control.mission();
    return csv ? datalog::csv_lines(m, m_Options) : datalog::export_lines(m, m_Options);
}

std::optional<report::Workbook> CDatalogPage::exportWorkbook() const {
    // The same rule as for the text export: no workbook from a read without channels.
    if (decodedNothing()) return std::nullopt;
    return datalog_workbook(m_Control.mission(), m_Options);
}
