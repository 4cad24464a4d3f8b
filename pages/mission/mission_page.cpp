/*
 * Shows the mission view in widgets and turns clicks and field edits into calls on m_Mission,
 * which queues the recorder commands. OnInitDialog builds the controls and starts the timer; from
 * then on RefreshCycle runs the mission cycle and, when there is news, showView copies the view
 * into the widgets and schedules a repaint of the temperature. Handlers that would write to the
 * recorder first refuse on an image, some then check for a running mission or ask the user, and
 * only after that leave a request or queue a write. Several widgets are found again by control
 * number, so the numbers given in buildControls must match those used by the view.
 */
#include "mission_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "mission/temperature_unit.h"
#include "pages/common/desktop_notifier.h"
#include "pages/common/image_write_guard.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_help.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "painted_temperature.h"
#include "sample_delay_dialog.h"
#include "threshold_dialog.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"
#include "widgets/lamp_ctrl.h"
#include "widgets/live_trend_ctrl.h"
#include "widgets/value_label.h"

using namespace kt43x;
using namespace kt43x::mission_ctrl;

namespace {

constexpr const char* kInProgress = "Mission In Progress!  Action Cannot be Completed.";
// Shared by the label that screen readers use and by the repaint request in showView. The two
// lines that paintEvent draws start inside it, at (349, 39) and (349, 69); if they move, this box
// must move too, or old digits stay on the screen.
constexpr QRect kTemperatureBox{345, 35, 200, 80};

QLabel* label(const QString& text, const QRect& where, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

// The control number lets showView find the field again without a member pointer. The accessible
// name is needed because the visible caption is a separate label that is not tied to the field.
QLineEdit* readOnly(int id, const QRect& where, const QString& name, QWidget* parent) {
    auto* e = ui::withCtrlId(new QLineEdit(parent), id);
    e->setReadOnly(true);
    e->setGeometry(where);
    e->setAccessibleName(name);
    return e;
}

}  // namespace

// MissionControl keeps references to the queue and the session, so both must outlive the page.
CPageFiveDialog::CPageFiveDialog(PageContext& context, QWidget* parent)
    : CTabPageDialog(context, page_id::kMissionControl, 5, parent),
      m_Mission(context.queue, context.session) {}

void CPageFiveDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    // Has to come before the lines below, which use the lamps, labels and boxes it creates.
    buildControls();
    StartPageTimer(100, {.debug = "Page5 tick", .output = "PAGE 5 REFRESH"});
    m_Lamps[kLowAlarmLamp]->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
    m_Lamps[kHighAlarmLamp]->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
    // This "0" stays until the first refresh, because showView skips thresholds that are still
    // empty.
    m_pLowThreshold->SetValue("0");
    m_pHighThreshold->SetValue("0");
    const bool kt431 = m_Context.session.kt431();
    // The boxes are siblings of their group frame, not its children, so hiding the frame would not
    // hide them; each is switched on its own.
    for (QCheckBox* box : m_Channels) box->setVisible(kt431);
    ui::findCtrl(this, kChannelsLabel)->setVisible(kt431);
    showTrend();
}

void CPageFiveDialog::buildControls() {
    auto* statusGroup = new QGroupBox("Status", this);
    statusGroup->setGeometry(10, 4, 260, 52);
    m_pStatus = ui::withCtrlId(new CValueLabel("Status", statusGroup), kStatus);
    // Placed relative to the group box, not to the page, as is the serial number label further
    // down.
    m_pStatus->setGeometry(10, 20, 240, 24);
    m_pStatus->setAlignment(Qt::AlignCenter);
    QFont bold = m_pStatus->font();
    bold.setBold(true);
    m_pStatus->setFont(bold);

    // The id serves both as the control number and as the key in m_Lamps, by which showView finds
    // the lamp again.
    struct LampRow {
        int id;
        const char* text;
        int y;
    };
    const LampRow lamps[] = {
        {kMissionLamp, "Mission in Progress", 64}, {kMemoryClearedLamp, "Memory Cleared", 86},
        {kRollOverLamp, "Roll Over Flag", 108},    {kLowBatteryLamp, "Low Battery", 130},
        {kLowAlarmLamp, "Lo Alarm", 146},          {kHighAlarmLamp, "Hi Alarm", 176}};
    for (const auto& l : lamps) {
        auto* lamp = ui::withCtrlId(new CLampCtrl(this), l.id);
        lamp->setGeometry(12, l.y, 18, 18);
        lamp->SetLabel(l.text);
        auto* text = label(l.text, {36, l.y, 150, 18}, this);
        m_Lamps[l.id] = lamp;
        // The lamp is built and then hidden, not left out, because showView sets each lamp of its
        // list, this one included.
        if (l.id == kLowBatteryLamp) {  // the recorder's battery flag is not shown
            lamp->hide();
            text->hide();
        }
    }
    connect(ui::PageButton(kClearLowAlarm, "Clr", {200, 143, 60, 24}, this), &QPushButton::clicked, this,
            [this] {
                // Leaves only a request: the status byte to write is formed in the next refresh,
                // from the status read then.
                if (!refuseOnImage("Clear Alarm")) m_Mission.request_clear_low_alarm();
            });
    connect(ui::PageButton(kClearHighAlarm, "Clr", {200, 173, 60, 24}, this), &QPushButton::clicked, this,
            [this] {
                if (!refuseOnImage("Clear Alarm")) m_Mission.request_clear_high_alarm();
            });

    connect(ui::PageButton(kStartNow, "Start Now", {10, 210, 125, 30}, this), &QPushButton::clicked, this,
            &CPageFiveDialog::OnStartNow);
    connect(ui::PageButton(kExternalStart, "External Start", {145, 210, 125, 30}, this),
            &QPushButton::clicked, this, &CPageFiveDialog::OnExternalStart);
    connect(ui::PageButton(kStopMission, "Stop Mission", {10, 246, 125, 30}, this), &QPushButton::clicked,
            this, &CPageFiveDialog::OnStopMission);
    connect(ui::PageButton(kClearMemory, "Clear Memory", {145, 246, 125, 30}, this), &QPushButton::clicked,
            this, &CPageFiveDialog::OnClearMemory);

    label("Current Sample", {10, 292, 130, 22}, this);
    readOnly(kCurrentSample, {145, 290, 125, 24}, "Current Sample", this);
    label("Samples Recorded", {10, 322, 130, 22}, this);
    readOnly(kSamplesRecorded, {145, 320, 125, 24}, "Samples Recorded", this);
    label("Start Date / Time Stamp", {10, 352, 200, 22}, this);
    readOnly(kStartStamp, {10, 374, 260, 24}, "Start Date / Time Stamp", this);
    auto* serialGroup = new QGroupBox("Device Serial Number", this);
    serialGroup->setGeometry(290, 366, 280, 52);
    m_pSerial = ui::withCtrlId(new CValueLabel("Device Serial Number", serialGroup), kSerial);
    m_pSerial->setGeometry(10, 20, 260, 24);
    m_pSerial->setAlignment(Qt::AlignCenter);
    m_pSerial->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pTemperature = new QLabel(this);  // read by screen readers; the picture is painted
    m_pTemperature->setGeometry(kTemperatureBox);
    m_pTemperature->setAccessibleName("Temperature");
    // Mouse events pass through to the page, as this label lies over the painted picture and has
    // no text of its own.
    m_pTemperature->setAttribute(Qt::WA_TransparentForMouseEvents);
    label("Temperature", {345, 14, 200, 20}, this);

    label("Lo Threshold", {290, 126, 90, 24}, this);
    m_pLowThreshold = ui::withCtrlId(new CValueLabel("Lo Threshold", this), kLowThreshold);
    m_pLowThreshold->setGeometry(380, 126, 130, 24);
    connect(ui::PageButton(kSetLow, "Set", {515, 124, 55, 26}, this), &QPushButton::clicked, this,
            [this] { OnSetThreshold(false); });
    label("Hi Threshold", {290, 156, 90, 24}, this);
    m_pHighThreshold = ui::withCtrlId(new CValueLabel("Hi Threshold", this), kHighThreshold);
    m_pHighThreshold->setGeometry(380, 156, 130, 24);
    connect(ui::PageButton(kSetHigh, "Set", {515, 154, 55, 26}, this), &QPushButton::clicked, this,
            [this] { OnSetThreshold(true); });

    label("Sample Rate (minutes)", {290, 194, 170, 24}, this);
    m_pSampleRate = ui::withCtrlId(new QLineEdit(this), kSampleRate);
    m_pSampleRate->setGeometry(460, 192, 70, 26);
    m_pSampleRate->setAccessibleName("Sample Rate (minutes)");
    label("Sample Delay (minutes)", {290, 226, 170, 24}, this);
    m_pSampleDelay = ui::withCtrlId(new QLineEdit(this), kSampleDelay);
    m_pSampleDelay->setGeometry(460, 224, 70, 26);
    m_pSampleDelay->setAccessibleName("Sample Delay (minutes)");
    // eventFilter casts the watched object to a widget and compares it with these two fields, so a
    // further field needs its own branch there.
    for (QLineEdit* field : {m_pSampleRate, m_pSampleDelay}) field->installEventFilter(this);
    auto* delayButton = ui::withCtrlId(new CIconButton(this), kSetDelayPicture);
    delayButton->setGeometry(538, 222, 32, 30);
    delayButton->SetIcon(141, 16, 16);
    delayButton->SetName("Set the Sample Delay");
    // In a Qt dialog, Enter typed in a field can press an auto-default button; here that would
    // open the delay dialog unasked.
    delayButton->setAutoDefault(false);
    connect(delayButton, &QPushButton::clicked, this, &CPageFiveDialog::OnSetSampleDelay);

    m_pRollOver = ui::withCtrlId(new QCheckBox("Enable Roll Over", this), kRollOver);
    m_pRollOver->setGeometry(290, 260, 200, 24);
    // Connected to clicked, not toggled: setChecked in showView emits toggled as well, and each
    // refresh that changed the box would then come back as a request by the user. The channel
    // boxes depend on the same choice.
    connect(m_pRollOver, &QCheckBox::clicked, this, &CPageFiveDialog::OnRollOver);

    auto* channels = ui::withCtrlId(new QGroupBox("Sampling Channels Enabled", this), kChannelsLabel);
    channels->setGeometry(290, 292, 280, 64);
    const char* const names[] = {"Temperature", "ADC 1", "ADC 2", "ADC 3"};
    for (int i = 0; i < 4; ++i) {
        m_Channels[i] = ui::withCtrlId(new QCheckBox(names[i], this), kChannelBoxes[i]);
        // Two columns and two rows in page coordinates: box 3 lands at x = 300 + 130 = 430 and y =
        // 312 + 20 = 332. The index i is also the one by which MissionControl picks the channel's
        // bit, so the names must keep this order.
        m_Channels[i]->setGeometry(300 + (i % 2) * 130, 312 + (i / 2) * 20, 120, 20);
        connect(m_Channels[i], &QCheckBox::clicked, this, [this, i] { OnChannel(i); });
    }

    // Right of the page's original controls, where the window was widened for it.
    label("Live Trend (last 10 minutes)", {590, 14, 230, 20}, this);
    m_pTrend = ui::withCtrlId(new CLiveTrendCtrl(this), kLiveTrend);
    m_pTrend->setGeometry(590, 35, 230, 220);

    ui::HelpButton(ui::HelpTopic::MissionControl, {545, 4, 26, 24}, this);
    // The enable map of the view names kSetDelay, which is one of these hidden widgets. The
    // visible delay button has the number kSetDelayPicture and is not switched by that map, so
    // OnSetSampleDelay checks for a running mission itself.
    for (int id : kUnused) ui::withCtrlId(new QWidget(this), id)->hide();
}

// The first active tick only resets the display; it runs even while the queue is held.
bool CPageFiveDialog::OnActiveTick() {
    if (!m_bResetRequest) return true;
    m_bResetRequest = false;
    m_Mission.reset();
    // Before the first refresh the view has empty thresholds and fields and its read flag is
    // false, so this shows the idle texts and lamps but no temperature.
    showView();
    return false;
}

void CPageFiveDialog::RefreshCycle() {
    // No news means no finished read, so the widgets are left alone until the next cycle.
    if (!m_Mission.refresh_cycle()) return;
    showView();
    // The warnings are taken even without a notifier; otherwise they would pile up and all appear
    // at once when one is set.
    for (const ThresholdWarning& w : m_Mission.take_warnings())
        if (m_Context.notifier) m_Context.notifier->notify(w);
}

void CPageFiveDialog::showView() {
    const MissionView& v = m_Mission.view();
    m_pStatus->SetValue(QString::fromStdString(v.status));
    ui::findCtrl<QLineEdit>(this, kStartStamp)->setText(QString::fromStdString(v.start_stamp));
    m_pSerial->SetValue(QString::fromStdString(v.serial));
    ui::findCtrl<QLineEdit>(this, kCurrentSample)->setText(QString::fromStdString(v.current_sample));
    ui::findCtrl<QLineEdit>(this, kSamplesRecorded)->setText(QString::fromStdString(v.samples_recorded));
    // A refresh fills both thresholds together, so testing the low one is enough.
    if (!v.low_threshold.empty()) {
        m_pLowThreshold->SetValue(QString::fromStdString(v.low_threshold));
        m_pHighThreshold->SetValue(QString::fromStdString(v.high_threshold));
    }
    // A field with the focus is being edited, and a refresh in the middle of typing would replace
    // the user's text. The same holds for the delay below.
    if (!m_pSampleRate->hasFocus() && !v.sample_rate.empty())
        m_pSampleRate->setText(QString::fromStdString(v.sample_rate));
    if (!m_pSampleDelay->hasFocus() && !v.sample_delay.empty())
        m_pSampleDelay->setText(QString::fromStdString(v.sample_delay));
    const std::pair<int, bool> lamps[] = {
        {kMissionLamp, v.mission_lamp},    {kMemoryClearedLamp, v.memory_cleared_lamp},
        {kRollOverLamp, v.rollover_lamp},  {kLowBatteryLamp, v.low_battery_lamp},
        {kLowAlarmLamp, v.low_alarm_lamp}, {kHighAlarmLamp, v.high_alarm_lamp}};
    for (const auto& [id, lit] : lamps)
        m_Lamps[id]->Set(CLampCtrl::kRed, lit ? lamp::kLit : lamp::kDark, CLampCtrl::kRound);
    m_pRollOver->setChecked(v.rollover_box);
    for (int i = 0; i < 4; ++i) m_Channels[i]->setChecked(v.channel_boxes[i]);
    // The map holds only controls that some refresh has set, so the others keep the state they
    // were built with. An id without a widget is skipped.
    for (const auto& [id, on] : v.enabled)
        if (QWidget* w = ui::findCtrl(this, id)) w->setEnabled(on);

    showTrend();
    // Until a refresh has run, the view's temperature is merely its initial 0 and must not be
    // announced as a reading.
    if (!v.read) return;
    const double c = temperature_celsius(v.temperature);
    m_pTemperature->setAccessibleDescription(
        QString::asprintf("%.1f F, %.1f C", in_unit(c, TemperatureUnit::Fahrenheit), c));
    setAccessibleDescription("Temperature " + m_pTemperature->accessibleDescription());
    // Only asks for a repaint; the digits are drawn later in paintEvent, which takes the
    // temperature from the view again.
    update(kTemperatureBox);
}

// Readings come only from a recorder on a line; the page shows temperatures in Celsius first.
void CPageFiveDialog::showTrend() {
    // Asked anew on each call, so the notice and the trend follow whatever the queue reads from at
    // the time.
    if (ui::ReadsImage(m_Context.queue))
        m_pTrend->SetNotice("No live readings from an image");
    else
        m_pTrend->SetTrend(m_Mission.trend(), TemperatureUnit::Celsius);
}

void CPageFiveDialog::paintEvent(QPaintEvent* event) {
    // The base paints first, so the temperature lies on top of whatever it draws.
    CTabPageDialog::paintEvent(event);
    if (!m_Mission.view().read) return;
    QPainter painter(this);
    // At 25.0 Celsius the two lines read 77.0 F and 25.0 C.
    const double c = temperature_celsius(m_Mission.view().temperature);
    const PaintedLine lines[] = {
        {{349, 39}, QString::asprintf(" %3.1f F  ", in_unit(c, TemperatureUnit::Fahrenheit))},
        {{349, 69}, QString::asprintf(" %3.1f C  ", c)}};
    paintTemperature(painter, 38, lines);
}

// The event goes on to the base in each case, so the field still handles its own focus loss. If a
// start button takes the focus when clicked, the field hands over its value on the press, before
// the click is delivered, and the start check sees the new rate. Pressing Enter does not take the
// value, nor does switching to another window, which has a focus reason of its own.
bool CPageFiveDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only a focus loss the user caused takes the value: a field disabled by
    // the refresh, or a context menu taking the focus, leaves it alone.
    if (event->type() == QEvent::FocusOut && static_cast<QWidget*>(watched)->isEnabled()) {
        switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::MouseFocusReason:
            case Qt::ShortcutFocusReason:
                if (watched == m_pSampleRate) OnSampleRateEdited();
                if (watched == m_pSampleDelay) OnSampleDelayEdited();
                break;
            default: break;
        }
    }
    return CTabPageDialog::eventFilter(watched, event);
}

// Judges the values held by MissionControl, not the text in the fields. A rate of 0 can come from
// the user, from a refused entry or from clearing the memory. The question about losing the data
// comes last, so it is put only for a mission that could start.
bool CPageFiveDialog::confirmStart() {
    switch (m_Mission.check_start()) {
        case MissionControl::StartCheck::ThresholdsNotOrdered:
            ui::prompter().message(this, kThresholdsNotOrderedText, "Begin Mission", QMessageBox::Ok,
                                   QMessageBox::Warning);
            return false;
        case MissionControl::StartCheck::ZeroRate:
            ui::prompter().message(this, kZeroRateText, "Begin Mission", QMessageBox::Ok,
                                   QMessageBox::Warning);
            return false;
        case MissionControl::StartCheck::Ok: break;
    }
    return ui::prompter().message(this,
                                  "Begining a New Mission Clears the Datalog, Histogram, Current Sample, "
                                  "Temperature Alarm and Start Time Stamp!",
                                  "Begin Mission", QMessageBox::Ok | QMessageBox::Cancel,
                                  QMessageBox::Warning) == QMessageBox::Ok;
}

void CPageFiveDialog::OnStartNow() {
    // The order matters: on an image the refusal comes first and no question follows. After
    // consent only a flag is set, and the start commands are queued by the next refresh.
    if (!refuseOnImage("Begin Mission") && confirmStart()) m_Mission.request_start_now();
}

void CPageFiveDialog::OnExternalStart() {
    // The next refresh queues the start only if the recorder is not armed already.
    if (!refuseOnImage("Begin Mission") && confirmStart()) m_Mission.request_external_start();
}

void CPageFiveDialog::OnStopMission() {
    if (refuseOnImage("End Mission")) return;
    // Asks only when the last refresh saw a mission running; otherwise the stop is sent without a
    // question.
    if (m_Mission.mission_running() &&
        ui::prompter().message(this, "Are You Sure?", "End Mission", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Question) != QMessageBox::Yes)
        return;
    m_Mission.stop_mission();
    // Shows "Stopping Mission" at once instead of waiting for the next refresh.
    showView();
}

void CPageFiveDialog::OnClearMemory() {
    if (refuseOnImage("Clear Memory")) return;
    // Asked whether or not a mission runs. During a mission the refresh disables the button, so
    // there is no further check here.
    if (ui::prompter().message(this, "Are You Sure?", "Clear Memory", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Question) != QMessageBox::Yes)
        return;
    m_Mission.clear_memory();
    // The new status text appears now, while the clearing itself is queued by the next refresh.
    showView();
}

// Returns true when the action is refused and the user has been told, so the caller must stop. It
// goes by the last refresh, and a mission begun since then is not yet known.
bool CPageFiveDialog::refuseWhileRunning(const char* title) {
    if (!m_Mission.mission_running()) return false;
    ui::prompter().message(this, kInProgress, title, QMessageBox::Ok, QMessageBox::Critical);
    return true;
}

bool CPageFiveDialog::refuseOnImage(const char* title) {
    return ui::RefuseImageWrite(this, m_Context.queue, title);
}

void CPageFiveDialog::OnRollOver() {
    if (refuseOnImage("Set RollOver")) {
        m_pRollOver->setChecked(!m_pRollOver->isChecked());  // the click changed nothing
        return;
    }
    // The box is not turned back here: no request is left, so the next refresh sets it from the
    // register again.
    if (refuseWhileRunning("Set RollOver")) return;
    // Passes the wanted state, not a toggle, so of several clicks before a refresh the last one
    // counts.
    m_Mission.request_rollover(m_pRollOver->isChecked());
}

void CPageFiveDialog::OnSampleRateEdited() {
    // Nothing is written to the recorder here, which is why an image is not refused; the rate
    // travels with the next start. After a refusal the next refresh puts 0 in the field.
    if (m_Mission.sample_rate_entered(m_pSampleRate->text().toStdString()) != MissionControl::FieldCheck::Ok)
        ui::prompter().message(this, "Sample Rate must be in the range from 0 to 255",
                               "Sample Rate Out of Range", QMessageBox::Ok, QMessageBox::Critical);
}

void CPageFiveDialog::OnSampleDelayEdited() {
    // Passing through the field on an image changes nothing, so it says nothing either.
    if (ui::ReadsImage(m_Context.queue) && !m_Mission.mission_running()) {
        // Comparing with the text last shown tells a real edit from a mere pass through the field.
        // The next refresh restores the old value.
        if (m_pSampleDelay->text().toStdString() != m_Mission.view().sample_delay)
            refuseOnImage("Set Sample Delay");
        return;
    }
    // Unlike the rate, a valid delay is queued at once, and this happens each time the field is
    // left, even with its value unchanged.
    if (m_Mission.sample_delay_entered(m_pSampleDelay->text().toStdString()) !=
        MissionControl::FieldCheck::Ok)
        ui::prompter().message(this, "Sample Delay must be in the range from 0 to 65535",
                               "Sample Delay Out of Range", QMessageBox::Ok, QMessageBox::Critical);
}

void CPageFiveDialog::OnSetSampleDelay() {
    if (refuseOnImage("Set Sample Delay")) return;
    CSampleDelayDlg dialog(m_Mission.device_clock(),
                           m_Mission.delay_for_dialog(m_pSampleDelay->text().toStdString()), this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    // Checked after the dialog, so that a mission noticed while it was open still prevents the
    // write.
    if (refuseWhileRunning("Set Sample Delay")) return;
    m_Mission.write_sample_delay(dialog.Delay());
}

void CPageFiveDialog::OnSetThreshold(bool high) {
    // The image test comes first, so at most one of the two messages appears, and the dialog opens
    // only when neither applies.
    if (refuseOnImage("Set Threshold") || refuseWhileRunning("Set Threshold")) return;
    CThresholdTempDlg dialog(this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    // Queued at once, but the label keeps the old threshold until a refresh has read the register
    // again.
    m_Mission.write_threshold(high, dialog.Celsius());
}

void CPageFiveDialog::OnChannel(int index) {
    if (refuseOnImage("Sampling Channels Enabled")) {
        // Qt has already flipped the box when the click arrives, so it is flipped back to match
        // the unchanged channel.
        m_Channels[index]->setChecked(!m_Channels[index]->isChecked());
        return;
    }
    // Changes to several boxes before the next refresh are gathered there into a single write.
    // There is no test for a running mission, as the refresh disables the boxes during one.
    m_Mission.request_channel(index, m_Channels[index]->isChecked());
}
