/*
 * Edits a date and a time of day that start from a given record or, failing that, from the host's
 * clock, and packs them back into a calendar record on OK. The record begins as a copy of the
 * start, so after Cancel Record() still returns what was passed in. The host's time comes through
 * the m_Now function, both for the fallback and for the system time button.
 */
#include "set_date_time_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

namespace {

// The recorder keeps the year as two digits from 2000.
const QDate kFirstDate(2000, 1, 1);
const QDate kLastDate(2099, 12, 31);

}  // namespace

CSetDateTimeDlg::CSetDateTimeDlg(const kt43x::CalendarRecord& start, QWidget* parent, Now now)
    : QDialog(parent), m_Record(start), m_Now(std::move(now)) {
    setWindowTitle("Set Device Date and Time");

    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(155));
    picture->setAccessibleName("Calendar and stopwatch");

    m_pDate = ui::withCtrlId(new QDateEdit(this), 1001);
    m_pDate->setDateRange(kFirstDate, kLastDate);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat("MM/dd/yyyy");
    m_pDate->setAlignment(Qt::AlignRight);
    m_pDate->setAccessibleName("Device Date");
    m_pTime = ui::withCtrlId(new QTimeEdit(this), 1002);
    m_pTime->setDisplayFormat("h:mm:ss AP");
    m_pTime->setAlignment(Qt::AlignRight);
    m_pTime->setAccessibleName("Device Time");

    auto* systemTime = ui::withCtrlId(new QPushButton("Set To System Time", this), 1003);
    systemTime->setAutoDefault(false);
    connect(systemTime, &QPushButton::clicked, this, &CSetDateTimeDlg::OnSetToSystemTime);
    auto* ok = ui::withCtrlId(new QPushButton("OK", this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSetDateTimeDlg::OnOK);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setHorizontalSpacing(12);
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(m_pDate, 0, 1);
    layout->addWidget(m_pTime, 1, 1);
    layout->addWidget(systemTime, 2, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(cancel, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Called through m_Now, because the parameter now was already moved from in the initializer
    // list.
    const QDateTime host = m_Now();
    const QDate date(start.year, start.month, start.day);
    const QTime time(start.hour, start.minute, start.second, start.milliseconds);
    // Month 0 or day 0 makes an invalid QDate. A valid one such as 12/31/1999 is turned down as
    // well, since it lies outside the picker's range.
    const bool dateShows = date.isValid() && date >= kFirstDate && date <= kLastDate;
    m_pDate->setDate(dateShows ? date : host.date());
    // A bad date discards the time too, so the recorder's time is not paired with the host's date.
    // A bad time alone, such as hour 25, takes the host's time and keeps the date.
    m_pTime->setTime(time.isValid() && dateShows ? time : host.time());
    m_pDate->setFocus();
}

void CSetDateTimeDlg::OnSetToSystemTime() {
    // One reading serves both pickers; two readings around midnight could join the old date to the
    // new time.
    const QDateTime host = m_Now();
    m_pDate->setDate(host.date());
    m_pTime->setTime(host.time());
}

void CSetDateTimeDlg::OnOK() {
    const QDate d = m_pDate->date();
    const QTime t = m_pTime->time();
    auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
    // QDate counts Monday as 1 to Sunday as 7, and the remainder turns that into Sunday 0 to
    // Saturday 6: 7 % 7 = 0, 6 % 7 = 6.
    m_Record = {u16(d.year()), u16(d.month()),  u16(d.dayOfWeek() % 7), u16(d.day()),
                u16(t.hour()), u16(t.minute()), u16(t.second()),        u16(t.msec())};
    accept();
}
