/*
 * Turns a picked date and time into a delay in minutes, counted from a device clock value handed
 * in at construction. The constructor seeds the pickers from that clock and the given delay.
 * Changes in either picker, and one direct call at the end of the constructor, go through
 * OnPickerChanged, which stores the new delay and shows its text. OnOK closes the dialog only when
 * the stored delay passes the range check, so Delay() is meant to be read after an accepted run.
 */
#include "sample_delay_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "mission_parameters.h"
#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

namespace {

QLineEdit* readOnly(int id, const QString& name, QWidget* parent) {
    auto* edit = ui::withCtrlId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    edit->setAccessibleName(name);
    return edit;
}

// The casts are needed because the chrono calendar types convert to numbers only explicitly. For
// example, 5 March 2024 becomes QDate(2024, 3, 5).
QDate toQDate(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

}  // namespace

CSampleDelayDlg::CSampleDelayDlg(const kt43x::DeviceDateTime& deviceClock, std::int32_t delay,
                                 QWidget* parent)
    : QDialog(parent), m_DeviceClock(deviceClock), m_nDelay(delay) {
    setWindowTitle("Set the Sample Delay");

    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(155));
    picture->setAccessibleName("Clock");

    const kt43x::PickedMoment target = kt43x::sample_delay_target(deviceClock, delay);
    m_pDate = ui::withCtrlId(new QDateEdit(toQDate(target.date), this), 1001);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat("MM/dd/yyyy");
    m_pDate->setAccessibleName("Sample Delay Date");
    // Seconds start at 0 because a PickedMoment here carries only a date, an hour and a minute.
    m_pTime = ui::withCtrlId(new QTimeEdit(QTime(target.hour, target.minute, 0), this), 1002);
    m_pTime->setDisplayFormat("hh:mm AP");
    m_pTime->setAccessibleName("Sample Delay Time");
    m_pDelay = readOnly(1077, "Delay in Minutes", this);
    auto* clock = readOnly(1078, "Current Date/Time of Attached Device", this);
    clock->setText(QString::fromStdString(kt43x::device_clock_text_12h(deviceClock)));

    auto* ok = ui::withCtrlId(new QPushButton("OK", this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSampleDelayDlg::OnOK);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ui::withCtrlId(new QPushButton("Set To System Time", this), 1003)->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setHorizontalSpacing(12);
    layout->addWidget(picture, 0, 0, 6, 1, Qt::AlignTop);
    layout->addWidget(new QLabel("Sample Delay Date/Time", this), 0, 1, 1, 2);
    layout->addWidget(m_pDate, 1, 1);
    layout->addWidget(m_pTime, 1, 2);
    layout->addWidget(new QLabel("Delay in Minutes (0 - 65535)", this), 2, 1, 1, 2);
    layout->addWidget(m_pDelay, 3, 1, 1, 2);
    layout->addWidget(new QLabel("Current Date/Time of Attached Device", this), 4, 1, 1, 2);
    layout->addWidget(clock, 5, 1, 1, 2);
    // OK spans rows 0 and 1 and Cancel rows 1 and 2, so they share row 1. The top and bottom
    // alignments keep them apart there.
    layout->addWidget(ok, 0, 3, 2, 1, Qt::AlignTop);
    layout->addWidget(cancel, 1, 3, 2, 1, Qt::AlignBottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The slot reads both pickers and writes to m_pDelay, so the connections wait until all three
    // exist. Setting the pickers up reached no slot, hence the direct call: it fills the delay
    // field and replaces the delay passed in with one computed from the pickers.
    connect(m_pDate, &QDateEdit::dateChanged, this, &CSampleDelayDlg::OnPickerChanged);
    connect(m_pTime, &QTimeEdit::timeChanged, this, &CSampleDelayDlg::OnPickerChanged);
    OnPickerChanged();
}

// Reads both pickers whichever of them changed, so the date and time are combined into one moment.
// The result is stored without a range check; OnOK does that.
void CSampleDelayDlg::OnPickerChanged() {
    const QDate d = m_pDate->date();
    const QTime t = m_pTime->time();
    const kt43x::PickedMoment picked{
        std::chrono::year{d.year()} / std::chrono::month(d.month()) / std::chrono::day(d.day()), t.hour(),
        t.minute()};
    m_nDelay = kt43x::sample_delay_minutes(m_DeviceClock, picked);
    m_pDelay->setText(QString::fromStdString(kt43x::sample_delay_text(m_nDelay)));
}

void CSampleDelayDlg::OnOK() {
    // The signed 32-bit delay can hold values outside the limits named in the message, so it is
    // tested before the dialog closes. The upper limit of 65535 minutes is 45 days, 12 hours and
    // 15 minutes. On refusal the pickers keep their values and the user can correct them.
    if (!kt43x::sample_delay_in_range(m_nDelay)) {
        ui::prompter().message(this, "Sample Delay in Minutes must be between 0 and 65535",
                               "Set Sample Delay", QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    accept();
}
