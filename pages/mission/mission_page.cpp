#include "mission_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "app/output_window.h"
#include "app/page_ids.h"
#include "app/prompter.h"
#include "sample_delay_dialog.h"
#include "threshold_dialog.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"
#include "widgets/lamp_ctrl.h"

using namespace kt43x;
using namespace kt43x::mission_ctrl;

namespace {

constexpr const char* kInProgress = "Mission In Progress!  Action Cannot be Completed.";
constexpr QRect kTemperatureBox{345, 35, 200, 80};
const QColor kTemperatureBackground(192, 192, 192);

QLabel* label(const QString& text, const QRect& where, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QLineEdit* readOnly(int id, const QRect& where, const QString& name, QWidget* parent) {
    auto* e = ui::withCtrlId(new QLineEdit(parent), id);
    e->setReadOnly(true);
    e->setGeometry(where);
    e->setAccessibleName(name);
    return e;
}

QPushButton* button(int id, const QString& text, const QRect& where, QWidget* parent) {
    auto* b = ui::withCtrlId(new QPushButton(text, parent), id);
    b->setGeometry(where);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CPageFiveDialog::CPageFiveDialog(Link& link, QWidget* parent)
    : CTabPageDialog(page_id::kMissionControl, 5, parent), m_Link(link), m_Mission(link) {}

void CPageFiveDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    buildControls();
    connect(&m_Timer, &QTimer::timeout, this, &CPageFiveDialog::OnTimer);
    m_Timer.start(100);
    m_Lamps[1051]->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
    m_Lamps[1038]->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
    ui::findCtrl<QLabel>(this, 1046)->setText("0");
    ui::findCtrl<QLabel>(this, 1047)->setText("0");
    const bool kt431 = m_Link.model == RecorderModel::KT431;
    for (QCheckBox* box : m_Channels) box->setVisible(kt431);
    ui::findCtrl(this, kChannelsLabel)->setVisible(kt431);
}

void CPageFiveDialog::buildControls() {
    auto* statusGroup = new QGroupBox("Status", this);
    statusGroup->setGeometry(10, 4, 260, 52);
    m_pStatus = ui::withCtrlId(new QLabel(statusGroup), 1032);
    m_pStatus->setGeometry(10, 20, 240, 24);
    m_pStatus->setAlignment(Qt::AlignCenter);
    QFont bold = m_pStatus->font();
    bold.setBold(true);
    m_pStatus->setFont(bold);
    m_pStatus->setAccessibleName("Status");

    struct LampRow {
        int id;
        const char* text;
        int y;
    };
    const LampRow lamps[] = {{1037, "Mission in Progress", 64}, {1020, "Memory Cleared", 86},
                             {1021, "Roll Over Flag", 108},     {1022, "Low Battery", 130},
                             {1051, "Lo Alarm", 146},           {1038, "Hi Alarm", 176}};
    for (const auto& l : lamps) {
        auto* lamp = ui::withCtrlId(new CLampCtrl(this), l.id);
        lamp->setGeometry(12, l.y, 18, 18);
        lamp->SetLabel(l.text);
        auto* text = label(l.text, {36, l.y, 150, 18}, this);
        m_Lamps[l.id] = lamp;
        if (l.id == 1022) {  // the recorder's battery flag is not shown
            lamp->hide();
            text->hide();
        }
    }
    connect(button(1050, "Clr", {200, 143, 60, 24}, this), &QPushButton::clicked, this,
            [this] { m_Mission.request_clear_low_alarm(); });
    connect(button(1013, "Clr", {200, 173, 60, 24}, this), &QPushButton::clicked, this,
            [this] { m_Mission.request_clear_high_alarm(); });

    connect(button(kStartNow, "Start Now", {10, 210, 125, 30}, this), &QPushButton::clicked, this,
            &CPageFiveDialog::OnStartNow);
    connect(button(kExternalStart, "External Start", {145, 210, 125, 30}, this), &QPushButton::clicked, this,
            &CPageFiveDialog::OnExternalStart);
    connect(button(kStopMission, "Stop Mission", {10, 246, 125, 30}, this), &QPushButton::clicked, this,
            &CPageFiveDialog::OnStopMission);
    connect(button(kClearMemory, "Clear Memory", {145, 246, 125, 30}, this), &QPushButton::clicked, this,
            &CPageFiveDialog::OnClearMemory);

    label("Current Sample", {10, 292, 130, 22}, this);
    readOnly(1030, {145, 290, 125, 24}, "Current Sample", this);
    label("Samples Recorded", {10, 322, 130, 22}, this);
    readOnly(1031, {145, 320, 125, 24}, "Samples Recorded", this);
    label("Start Date / Time Stamp", {10, 352, 200, 22}, this);
    readOnly(1041, {10, 374, 260, 24}, "Start Date / Time Stamp", this);
    auto* serialGroup = new QGroupBox("Device Serial Number", this);
    serialGroup->setGeometry(290, 366, 280, 52);
    auto* serial = ui::withCtrlId(new QLabel(serialGroup), 1040);
    serial->setGeometry(10, 20, 260, 24);
    serial->setAlignment(Qt::AlignCenter);
    serial->setTextInteractionFlags(Qt::TextSelectableByMouse);
    serial->setAccessibleName("Device Serial Number");

    m_pTemperature = new QLabel(this);  // read by screen readers; the picture is painted
    m_pTemperature->setGeometry(kTemperatureBox);
    m_pTemperature->setAccessibleName("Temperature");
    m_pTemperature->setAttribute(Qt::WA_TransparentForMouseEvents);
    label("Temperature", {345, 14, 200, 20}, this);

    label("Lo Threshold", {290, 126, 90, 24}, this);
    auto* low = ui::withCtrlId(new QLabel(this), 1046);
    low->setGeometry(380, 126, 130, 24);
    low->setAccessibleName("Lo Threshold");
    connect(button(1048, "Set", {515, 124, 55, 26}, this), &QPushButton::clicked, this,
            [this] { OnSetThreshold(false); });
    label("Hi Threshold", {290, 156, 90, 24}, this);
    auto* high = ui::withCtrlId(new QLabel(this), 1047);
    high->setGeometry(380, 156, 130, 24);
    high->setAccessibleName("Hi Threshold");
    connect(button(1049, "Set", {515, 154, 55, 26}, this), &QPushButton::clicked, this,
            [this] { OnSetThreshold(true); });

    label("Sample Rate (minutes)", {290, 194, 170, 24}, this);
    m_pSampleRate = ui::withCtrlId(new QLineEdit(this), kSampleRate);
    m_pSampleRate->setGeometry(460, 192, 70, 26);
    m_pSampleRate->setAccessibleName("Sample Rate (minutes)");
    label("Sample Delay (minutes)", {290, 226, 170, 24}, this);
    m_pSampleDelay = ui::withCtrlId(new QLineEdit(this), kSampleDelay);
    m_pSampleDelay->setGeometry(460, 224, 70, 26);
    m_pSampleDelay->setAccessibleName("Sample Delay (minutes)");
    for (QLineEdit* field : {m_pSampleRate, m_pSampleDelay}) field->installEventFilter(this);
    auto* delayButton = ui::withCtrlId(new CIconButton(this), 1076);
    delayButton->setGeometry(538, 222, 32, 30);
    delayButton->SetIcon(141, 16, 16);
    delayButton->SetName("Set the Sample Delay");
    delayButton->setAutoDefault(false);
    connect(delayButton, &QPushButton::clicked, this, &CPageFiveDialog::OnSetSampleDelay);

    m_pRollOver = ui::withCtrlId(new QCheckBox("Enable Roll Over", this), kRollOver);
    m_pRollOver->setGeometry(290, 260, 200, 24);
    connect(m_pRollOver, &QCheckBox::clicked, this, &CPageFiveDialog::OnRollOver);

    auto* channels = ui::withCtrlId(new QGroupBox("Sampling Channels Enabled", this), kChannelsLabel);
    channels->setGeometry(290, 292, 280, 64);
    const char* const names[] = {"Temperature", "ADC 1", "ADC 2", "ADC 3"};
    for (int i = 0; i < 4; ++i) {
        m_Channels[i] = ui::withCtrlId(new QCheckBox(names[i], this), kChannelBoxes[i]);
        m_Channels[i]->setGeometry(300 + (i % 2) * 130, 312 + (i / 2) * 20, 120, 20);
        connect(m_Channels[i], &QCheckBox::clicked, this, [this, i] { OnChannel(i); });
    }

    auto* help = button(57670, "?", {545, 4, 26, 24}, this);
    help->setAccessibleName("Help");
    for (int id : {1039, 1053, 1078, 1079, 1027, 1028}) ui::withCtrlId(new QWidget(this), id)->hide();
}

void CPageFiveDialog::OnTimer() {
    if (!IsActive()) return;
    m_Link.debug().print(1, "Page5 tick");
    if (m_bResetRequest) {
        m_bResetRequest = false;
        m_Mission.reset();
        showView();
        return;
    }
    if (m_Link.device_not_found || m_Link.queue_hold) return;
    if (m_Mission.step()) showView();
    OutputWindow::appendLine("PAGE 5 REFRESH");
}

void CPageFiveDialog::showView() {
    const MissionView& v = m_Mission.view();
    m_pStatus->setText(QString::fromStdString(v.status));
    ui::findCtrl<QLineEdit>(this, 1041)->setText(QString::fromStdString(v.start_stamp));
    ui::findCtrl<QLabel>(this, 1040)->setText(QString::fromStdString(v.serial));
    ui::findCtrl<QLineEdit>(this, 1030)->setText(QString::fromStdString(v.current_sample));
    ui::findCtrl<QLineEdit>(this, 1031)->setText(QString::fromStdString(v.samples_recorded));
    if (!v.low_threshold.empty()) {
        ui::findCtrl<QLabel>(this, 1046)->setText(QString::fromStdString(v.low_threshold));
        ui::findCtrl<QLabel>(this, 1047)->setText(QString::fromStdString(v.high_threshold));
    }
    if (!m_pSampleRate->hasFocus() && !v.sample_rate.empty())
        m_pSampleRate->setText(QString::fromStdString(v.sample_rate));
    if (!m_pSampleDelay->hasFocus() && !v.sample_delay.empty())
        m_pSampleDelay->setText(QString::fromStdString(v.sample_delay));
    const std::pair<int, bool> lamps[] = {{1037, v.mission_lamp},   {1020, v.memory_cleared_lamp},
                                          {1021, v.rollover_lamp},  {1022, v.low_battery_lamp},
                                          {1051, v.low_alarm_lamp}, {1038, v.high_alarm_lamp}};
    for (const auto& [id, lit] : lamps)
        m_Lamps[id]->Set(CLampCtrl::kRed, lit ? lamp::kLit : lamp::kDark, CLampCtrl::kRound);
    m_pRollOver->setChecked(v.rollover_box);
    for (int i = 0; i < 4; ++i) m_Channels[i]->setChecked(v.channel_boxes[i]);
    for (const auto& [id, on] : v.enabled)
        if (QWidget* w = ui::findCtrl(this, id)) w->setEnabled(on);

    if (!v.read) return;
    const double c = temperature_celsius(v.temperature);
    m_pTemperature->setAccessibleDescription(
        QString::asprintf("%.1f F, %.1f C", celsius_to_fahrenheit(c), c));
    setAccessibleDescription("Temperature " + m_pTemperature->accessibleDescription());
    update(kTemperatureBox);
}

void CPageFiveDialog::paintEvent(QPaintEvent* event) {
    CTabPageDialog::paintEvent(event);
    if (!m_Mission.view().read) return;
    QPainter painter(this);
    QFont font("Times New Roman");
    font.setPixelSize(38);
    painter.setFont(font);
    const double c = temperature_celsius(m_Mission.view().temperature);
    const QString lines[] = {QString::asprintf(" %3.1f F  ", celsius_to_fahrenheit(c)),
                             QString::asprintf(" %3.1f C  ", c)};
    const QPoint origins[] = {{349, 39}, {349, 69}};
    // The two lines are closer than the font is high: lay both backgrounds
    // before either text, so neither cuts into the other.
    QRect boxes[2];
    for (int i = 0; i < 2; ++i) {
        boxes[i] = QRect(origins[i], QSize(painter.fontMetrics().horizontalAdvance(lines[i]),
                                           painter.fontMetrics().height()));
        painter.fillRect(boxes[i], kTemperatureBackground);
    }
    painter.setPen(Qt::black);
    for (int i = 0; i < 2; ++i) painter.drawText(boxes[i], Qt::AlignLeft | Qt::AlignTop, lines[i]);
}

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

bool CPageFiveDialog::confirmStart() {
    switch (m_Mission.check_start()) {
        case MissionControl::StartCheck::ThresholdsNotOrdered:
            ui::prompter().message(
                this, "High Temperature Threshold must be greater than Low Temperature Threshold",
                "Begin Mission", QMessageBox::Ok, QMessageBox::Warning);
            return false;
        case MissionControl::StartCheck::ZeroRate:
            ui::prompter().message(this, "Sample Rate must be a Non-Zero Value!", "Begin Mission",
                                   QMessageBox::Ok, QMessageBox::Warning);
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
    if (confirmStart()) m_Mission.request_start_now();
}

void CPageFiveDialog::OnExternalStart() {
    if (confirmStart()) m_Mission.request_external_start();
}

void CPageFiveDialog::OnStopMission() {
    if (m_Mission.mission_running() &&
        ui::prompter().message(this, "Are You Sure?", "End Mission", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Question) != QMessageBox::Yes)
        return;
    m_Mission.stop_mission();
    showView();
}

void CPageFiveDialog::OnClearMemory() {
    if (ui::prompter().message(this, "Are You Sure?", "Clear Memory", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Question) != QMessageBox::Yes)
        return;
    m_Mission.clear_memory();
    showView();
}

bool CPageFiveDialog::refuseWhileRunning(const char* title) {
    if (!m_Mission.mission_running()) return false;
    ui::prompter().message(this, kInProgress, title, QMessageBox::Ok, QMessageBox::Critical);
    return true;
}

void CPageFiveDialog::OnRollOver() {
    if (refuseWhileRunning("Set RollOver")) return;
    m_Mission.request_rollover(m_pRollOver->isChecked());
}

void CPageFiveDialog::OnSampleRateEdited() {
    if (m_Mission.sample_rate_entered(m_pSampleRate->text().toStdString()) != MissionControl::FieldCheck::Ok)
        ui::prompter().message(this, "Sample Rate must be in the range from 0 to 255",
                               "Sample Rate Out of Range", QMessageBox::Ok, QMessageBox::Critical);
}

void CPageFiveDialog::OnSampleDelayEdited() {
    if (m_Mission.sample_delay_entered(m_pSampleDelay->text().toStdString()) !=
        MissionControl::FieldCheck::Ok)
        ui::prompter().message(this, "Sample Delay must be in the range from 0 to 65535",
                               "Sample Delay Out of Range", QMessageBox::Ok, QMessageBox::Critical);
}

void CPageFiveDialog::OnSetSampleDelay() {
    CSampleDelayDlg dialog(m_Mission.device_clock(),
                           m_Mission.delay_for_dialog(m_pSampleDelay->text().toStdString()), this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    if (refuseWhileRunning("Set Sample Delay")) return;
    m_Mission.write_sample_delay(dialog.Delay());
}

void CPageFiveDialog::OnSetThreshold(bool high) {
    if (refuseWhileRunning("Set Threshold")) return;
    CThresholdTempDlg dialog(this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    m_Mission.write_threshold(high, dialog.Celsius());
}

void CPageFiveDialog::OnChannel(int index) {
    m_Mission.request_channel(index, m_Channels[index]->isChecked());
}
