/*
 * Shows one date as a painted month sheet. SetDate keeps the checked date in m_Shown, from which
 * the texts and paintEvent are made. SetDate tells assistive technology of a change but requests
 * no repaint, so Redraw has to follow it for the sheet to change at once.
 */
#include "calendar_ctrl.h"

#include <QAccessible>
#include <QDate>
#include <QLocale>
#include <QPainter>

#include "accessible_roles.h"
#include "stand_in_fonts.h"

namespace {

const QColor kSheet{231, 231, 214};
const QColor kShownDay{150, 255, 150};

// Right and bottom lie outside the rectangle, so the width is the plain difference: 10 to 31 is 21
// pixels.
QRect toQRect(const calendar::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A raised frame: light at top and left, shadow at bottom and right.
void frame3d(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Drawn second, so the top right and bottom left corners take the shadow colour.
    p.setPen(bottomRight);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

}  // namespace

CCalendarCtrl::CCalendarCtrl(QWidget* parent) : QFrame(parent) {
    // Qt keeps the interface it first makes for a widget, so the factory has to be in place before
    // anything asks for one.
    ui::InstallAccessibleRoles();
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFont(ui::StandInFont(ui::kInterfaceFace, 8));
}

void CCalendarCtrl::SetDate(int year, int month, int day) {
    const std::optional<calendar::Date> shown = calendar::ShownDate(year, month, day);
    // The same date again, or a second date that cannot be shown, sends no event.
    if (shown == m_Shown) return;
    m_Shown = shown;
    QAccessibleValueChangeEvent changed(this, DateText());
    QAccessible::updateAccessibility(&changed);
}

QString CCalendarCtrl::TitleText() const {
    if (!m_Shown) return {};
    return QLocale().toString(QDate(m_Shown->year, m_Shown->month, 1), "MMMM yyyy");
}

QString CCalendarCtrl::DateText() const {
    if (!m_Shown) return "No date";
    return QLocale().toString(QDate(m_Shown->year, m_Shown->month, m_Shown->day), QLocale::LongFormat);
}

void CCalendarCtrl::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QPalette& pal = palette();
    QRect client = contentsRect();
    p.fillRect(client, kSheet);
    frame3d(p, client, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    const QRect inner = client.adjusted(1, 1, -1, -1);
    frame3d(p, inner, pal.color(QPalette::Light), pal.color(QPalette::Dark));

    // QRect's right() and bottom() are the last pixels inside; the layout wants the first ones
    // outside.
    const calendar::Rect area{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1};
    // Without a date the default one stands in, only so that the title band gets its place; the
    // return below comes before any text or day is drawn.
    const calendar::Sheet sheet = calendar::Layout(m_Shown.value_or(calendar::Date{}), area);
    const QRect title = toQRect(sheet.title);
    p.fillRect(title, pal.color(QPalette::Active, QPalette::Highlight));
    frame3d(p, title, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    if (!m_Shown) return;
    p.setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
    p.drawText(title, Qt::AlignCenter, TitleText());

    for (int day = 1; day <= sheet.days; ++day) {
        const QRect cell = toQRect(sheet.cells[day - 1]);
        if (day == m_Shown->day) p.fillRect(cell, kShownDay);
        // From the shown day on the numbers take the info-text colour.
        p.setPen(pal.color(day >= m_Shown->day ? QPalette::ToolTipText : QPalette::WindowText));
        p.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
}
