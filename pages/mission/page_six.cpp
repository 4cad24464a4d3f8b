/*
 * Runs the threshold and alarm page straight on the link's command queue. A 100 ms timer drives
 * OnTimer, which processes the queue, repeats a register page read under the control of
 * m_nRefresh, and calls Refresh when that read is done. Commands are given pointers to members
 * rather than values, so the page and those bytes must outlive every command still queued. Clear
 * buttons only set flags, which Refresh turns into status writes; OnSetThreshold queues its write
 * directly, unless the last status read showed a mission in progress.
 */
#include "page_six.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "app/page_ids.h"
#include "app/prompter.h"
#include "threshold_dialog.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

using namespace kt43x;

namespace {

constexpr QPoint kTemperatureOrigin{225, 95};
const QColor kTemperatureBackground(192, 192, 192);

// Integer division drops the half degree of odd codes: 161 gives 80 - 40, so 40 C, the same as
// 160.
QString thresholdText(std::uint8_t code) { return QString::asprintf("%d C", code / 2 - 40); }

}  // namespace

CPageSixDialog::CPageSixDialog(Link& link, QWidget* parent)
    : CTabPageDialog(page_id::kThresholdsObsolete, 6, parent), m_Link(link) {
    // Connected here, but no tick comes until OnInitDialog starts the timer, by which time the
    // widgets that Refresh writes to exist.
    connect(&m_Timer, &QTimer::timeout, this, &CPageSixDialog::OnTimer);
}

void CPageSixDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    resize(579, 434);
    (new QLabel("NOTE - Obsolete Page - NOTE", this))->setGeometry(20, 16, 300, 24);

    auto threshold = [this](int y, const char* name, int textId, int setId, bool high) {
        (new QLabel(name, this))->setGeometry(20, y, 80, 24);
        auto* text = ui::withCtrlId(new QLineEdit(thresholdText(0), this), textId);
        text->setReadOnly(true);
        text->setAccessibleName(name);
        text->setGeometry(100, y, 64, 24);
        auto* set = ui::withCtrlId(new QPushButton("Set", this), setId);
        set->setAccessibleName(QString("Set ") + name);
        set->setGeometry(170, y, 40, 24);  // clear of the temperature drawn from x 225
        connect(set, &QPushButton::clicked, this, [this, high] { OnSetThreshold(high); });
        return text;
    };
    m_pLowThreshold = threshold(60, "Lo Threshold", 1046, 1048, false);
    m_pHighThreshold = threshold(92, "Hi Threshold", 1047, 1049, true);

    auto alarm = [this](int y, const char* name, int lampId, int clearId, void (CPageSixDialog::*onClear)()) {
        auto* lamp = ui::withCtrlId(new CLampCtrl(this), lampId);
        lamp->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
        lamp->SetLabel(name);
        lamp->setGeometry(20, y + 4, lamp::kCell, lamp::kCell);
        (new QLabel(name, this))->setGeometry(44, y, 56, 24);
        auto* clear = ui::withCtrlId(new QPushButton("Clr", this), clearId);
        clear->setAccessibleName(QString("Clear ") + name);
        clear->setGeometry(100, y, 40, 24);
        connect(clear, &QPushButton::clicked, this, onClear);
        return lamp;
    };
    m_pLowAlarm = alarm(140, "Lo Alarm", 1051, 1050, &CPageSixDialog::OnClearLowAlarm);
    m_pHighAlarm = alarm(172, "Hi Alarm", 1038, 1013, &CPageSixDialog::OnClearHighAlarm);

    setAccessibleDescription(TemperatureDescription());
    m_Timer.start(100);
}

void CPageSixDialog::OnTimer() {
    // Skipping the tick also leaves the queue unprocessed here, and a raised alarm flag stays set
    // until a later tick reaches Refresh.
    if (!IsActive() || m_Link.device_not_found || m_Link.queue_hold) return;
    // Comes before the m_nRefresh tests, so a read that finishes in this call is shown in the same
    // tick.
    m_Link.Cmd_Process();
    if (m_nRefresh == kCompletionIdle)
        m_Link.Cmd_Insert(CMD_READ_PAGE, m_Registers.data(), &m_nRegisterPage, &m_nRegisterPage, nullptr,
                          &m_nRefresh);
    if (m_nRefresh == kCompletionDone) {
        Refresh();
        // Without this reset neither the next page read nor the temperature read below would be
        // queued.
        m_nRefresh = kCompletionIdle;
    }
    if (!m_bMissionRunning && m_nRefresh == kCompletionIdle)
        m_Link.Cmd_Insert(CMD_READ_TEMPERATURE, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void CPageSixDialog::Refresh() {
    const std::uint8_t status = m_Registers[reg::kStatus];
    m_bMissionRunning = (status & status::kMissionInProgress) != 0;
    m_pLowThreshold->setText(thresholdText(m_Registers[reg::kLowThreshold]));
    m_pHighThreshold->setText(thresholdText(m_Registers[reg::kHighThreshold]));
    m_pLowAlarm->Set(CLampCtrl::kRed, (status & status::kLowAlarm) ? lamp::kLit : lamp::kDark,
                     CLampCtrl::kRound);
    m_pHighAlarm->Set(CLampCtrl::kRed, (status & status::kHighAlarm) ? lamp::kLit : lamp::kDark,
                      CLampCtrl::kRound);
    if (m_bClearLowAlarm) {
        // Drops just the low alarm bit and writes back the rest as read. The byte is a member of
        // its own, so a high alarm clear queued in the same pass cannot change it before the
        // command runs.
        m_nLowAlarmStatus = status & ~status::kLowAlarm;
        m_Link.Cmd_Insert(CMD_STATUS_REGISTER, &m_nLowAlarmStatus, nullptr, nullptr, nullptr, nullptr);
        // Dropped once the write is queued, so one click does not repeat it on later refreshes.
        m_bClearLowAlarm = false;
    }
    if (m_bClearHighAlarm) {
        m_nHighAlarmStatus = status & ~status::kHighAlarm;
        m_Link.Cmd_Insert(CMD_STATUS_REGISTER, &m_nHighAlarmStatus, nullptr, nullptr, nullptr, nullptr);
        m_bClearHighAlarm = false;
    }
    setAccessibleDescription(TemperatureDescription());
    update();
}

void CPageSixDialog::OnSetThreshold(bool high) {
    if (m_bMissionRunning) {
        ui::prompter().message(this, "Mission In Progress!  Action Cannot be Completed.", "Set Threshold",
                               QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    CThresholdTempDlg dialog(this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    // The queued command holds this address after the function returns, so a local would dangle;
    // separate low and high bytes let both writes wait in the queue together.
    std::uint8_t& code = high ? m_nHighCode : m_nLowCode;
    code = temperature_code(dialog.Celsius());
    m_Link.Cmd_Insert(CMD_WRITE_REGISTER, high ? &m_nHighAddress : &m_nLowAddress, &code, nullptr, nullptr,
                      nullptr);
}

QString CPageSixDialog::TemperatureText() const {
    return QString::asprintf(" %3.1f C  ", temperature_celsius(m_Registers[reg::kTemperature]));
}

// The painted temperature, for those who cannot see the pixels.
QString CPageSixDialog::TemperatureDescription() const {
    return "Temperature " + TemperatureText().trimmed();
}

void CPageSixDialog::paintEvent(QPaintEvent* event) {
    CTabPageDialog::paintEvent(event);
    QPainter painter(this);
    QFont font("Times New Roman");
    font.setPixelSize(48);
    painter.setFont(font);
    const QString text = TemperatureText();
    // Measured after setFont, because the metrics follow the painter's current font; the fill then
    // has to precede drawText or it would cover the digits.
    const QRect box(kTemperatureOrigin,
                    QSize(painter.fontMetrics().horizontalAdvance(text), painter.fontMetrics().height()));
    painter.fillRect(box, kTemperatureBackground);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}
