/*
 * Holds a comparison, the span of it on show and a cursor time, and turns them into a laid-out
 * chart painted once into an image. A change of comparison, span or size goes through layOut,
 * which rebuilds chart and image together; painting then copies the exposed part and draws the
 * cursor and the drag band over it. Mouse pixels become minutes through that same chart, so a
 * click agrees with what is on the screen. Cursor changes are announced by cursorMoved, which a
 * zoom doesn't emit.
 */
#include "compare_chart_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "accessible_roles.h"
#include "compare_chart_paint.h"

using namespace compare_chart;

namespace {

const QColor kBand(0, 0, 255, 48);

}  // namespace

CCompareChartCtrl::CCompareChartCtrl(QWidget* parent) : QWidget(parent) {
    ui::InstallAccessibleRoles();
    setAccessibleName("Comparison graph");
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCompareChartCtrl::SetComparison(const kt43x::comparison::Comparison& comparison) {
    // Read before m_Comparison is replaced. Having had no missions counts as a different axis, so
    // the first data opens on its whole span.
    const bool sameAxis = !m_Comparison.missions.empty() && comparison.alignment == m_Comparison.alignment;
    m_Comparison = comparison;
    const Span whole = WholeSpan(m_Comparison);
    if (!sameAxis) {
        m_Span = whole;
        m_Cursor.reset();
    }
    layOut();
    // Emitted even when the cursor stayed where it was, since the values under it may be new.
    emit cursorMoved();
}

void CCompareChartCtrl::ZoomIn() { show(ZoomedIn(m_Span)); }

void CCompareChartCtrl::ZoomOut() { show(ZoomedOut(m_Span, WholeSpan(m_Comparison))); }

void CCompareChartCtrl::Fit() { show(WholeSpan(m_Comparison)); }

void CCompareChartCtrl::show(const Span& span) {
    m_Span = span;
    layOut();
}

void CCompareChartCtrl::SetCursor(std::optional<double> minutes) {
    // Rounded before the test below, so with the cursor at 12 a click at 12.4 repaints and emits
    // nothing.
    if (minutes) minutes = std::round(*minutes);
    if (minutes == m_Cursor) return;
    // The old column has to be marked before m_Cursor changes, or the old line would stay on the
    // screen.
    update(columnOf(m_Cursor));
    m_Cursor = minutes;
    update(columnOf(m_Cursor));
    updateDescription();
    emit cursorMoved();
}

void CCompareChartCtrl::layOut() {
    // An eighth of an inch: 12 pixels at 96 dots per inch.
    const int fontHeight = logicalDpiY() / 8;
    const QFont font = ChartFont(fontHeight);
    m_Surface = QImage(size(), QImage::Format_RGB32);
    m_Chart =
        LayOutChart(m_Comparison, m_Span, {0, 0, width(), height()}, fontHeight, WidthIn(font, &m_Surface));
    QPainter painter(&m_Surface);
    // One pixel at 96 dots per inch, two from 120 on.
    Paint(painter, m_Chart, std::max(1, logicalDpiY() / 60));
    updateDescription();
    update();
}

void CCompareChartCtrl::updateDescription() {
    QString text = "Series:";
    for (std::size_t i = 0; i < m_Comparison.missions.size(); ++i)
        text += (i ? "; " : " ") + QString::fromStdString(m_Comparison.missions[i].label);
    text += ".";
    if (m_Cursor) text += " " + QString::fromStdString(CursorText(m_Comparison, *m_Cursor)) + ".";
    setAccessibleDescription(text);
}

QRect CCompareChartCtrl::columnOf(const std::optional<double>& minutes) const {
    if (!minutes) return {};
    // One pixel to each side of the cursor line. The empty rectangle returned without a cursor
    // makes update do nothing.
    return QRect(PixelOf(m_Chart, *minutes) - 1, m_Chart.plot.top, 3,
                 m_Chart.plot.bottom - m_Chart.plot.top + 1);
}

QRect CCompareChartCtrl::bandRect() const {
    if (!m_DragFrom || !m_DragTo) return {};
    const int left = std::min(*m_DragFrom, *m_DragTo), right = std::max(*m_DragFrom, *m_DragTo);
    // Both edges belong to the band, hence the added one: a drag from 40 to 60 is 21 pixels wide.
    return QRect(left, m_Chart.plot.top, right - left + 1, m_Chart.plot.bottom - m_Chart.plot.top + 1);
}

void CCompareChartCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), m_Surface, event->rect());
    if (m_Cursor) PaintCursor(painter, m_Chart, PixelOf(m_Chart, *m_Cursor));
    if (const QRect band = bandRect(); !band.isEmpty()) painter.fillRect(band, kBand);
}

void CCompareChartCtrl::resizeEvent(QResizeEvent*) { layOut(); }

void CCompareChartCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int x = event->position().toPoint().x();
    m_DragFrom = m_DragTo = x;
}

void CCompareChartCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_DragFrom) return QWidget::mouseMoveEvent(event);
    const QRect before = bandRect();
    m_DragTo = event->position().toPoint().x();
    // Old and new band together, so the strip that a shrinking drag uncovers is repainted too.
    update(before.united(bandRect()));
}

// A drag zooms into the span dragged across; a click sets the cursor.
void CCompareChartCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_DragFrom || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const int from = *m_DragFrom, to = event->position().toPoint().x();
    // Marked while both ends are still set, as bandRect is empty after the resets.
    update(bandRect());
    m_DragFrom.reset();
    m_DragTo.reset();
    if (const auto span = SpanBetween(m_Chart, from, to))
        show(*span);
    else if (const auto minutes = MinutesAt(m_Chart, to))
        SetCursor(minutes);
}

// Left and Right step the cursor by the shortest sample interval, Home and End go to the shown span's edges.
void CCompareChartCtrl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (m_Comparison.series.empty() ||
        (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Home && key != Qt::Key_End))
        return QWidget::keyPressEvent(event);
    // Zero means no interval seen yet; rates of 60, 10 and 30 give a step of 10.
    int step = 0;
    for (const auto& s : m_Comparison.series) step = step ? std::min(step, s.sampleRate) : s.sampleRate;
    // Whole minutes inside the span, because SetCursor rounds: 0.4 to 90.7 gives 1 to 90.
    const double first = std::ceil(m_Span.start), last = std::floor(m_Span.end);
    // Without a cursor, the first press of Left or Right just places it at the left edge.
    double at = m_Cursor.value_or(first);
    if (key == Qt::Key_Home)
        at = first;
    else if (key == Qt::Key_End)
        at = last;
    else if (m_Cursor)
        at += key == Qt::Key_Left ? -step : step;
    // A span of 5.2 to 5.8 has first 6 and last 5; the max keeps clamp's bounds in order, which it
    // requires.
    SetCursor(std::clamp(at, first, std::max(first, last)));
}
