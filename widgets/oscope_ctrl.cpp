/*
 * Draws a graph into an off-screen image and lets mouse and keys move a cursor and select records
 * on it. Setters mark a draw as due; Render lays out m_Drawing, paints m_Surface and restores the
 * cursor, and paintEvent copies the damaged parts to the widget. The cursor line and the selection
 * outline are XOR-ed into the surface, so m_CursorLineX and m_PrevRect must match what is there.
 * Cursor moves, keys and presses that start a drag first bring the drawing up to date, since they
 * look up its records.
 */
#include "oscope_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "link/debug_channel.h"
#include "oscope_text.h"

namespace {
const QColor kCursorColour(255, 255, 0);
}  // namespace

COScopeCtrl::COScopeCtrl(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // paintEvent covers the whole widget itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, the cursor would follow the mouse just while a button is down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Graph"));
    m_RangeText = oscope::DescribeRange(m_Series, m_Settings, m_View);
    UpdateDescription();
}

void COScopeCtrl::SetRange(double lower, double upper, int decimals) {
    m_Drawing.limits.lower = lower;
    m_Drawing.limits.upper = upper;
    m_Settings.yDecimals = decimals;
    Invalidate();
}

void COScopeCtrl::SetXUnits(const QString& title) {
    m_Settings.xUnits = title.toStdString();
    Invalidate();
}

void COScopeCtrl::SetYUnits(const QString& title) {
    m_Settings.yUnits = title.toStdString();
    Invalidate();
}

void COScopeCtrl::SetBackgroundColor(const QColor& colour) {
    m_Colours.background = colour;
    Invalidate();
}

void COScopeCtrl::SetGridColor(const QColor& colour) {
    m_Colours.grid = colour;
    Invalidate();
}

void COScopeCtrl::SetPlotColor(const QColor& colour) {
    m_Colours.plot = colour;
    Invalidate();
}

void COScopeCtrl::Redraw() {
    Render();
    update();
}

void COScopeCtrl::ShowAll() {
    m_Settings.fitToThresholds = false;
    m_Settings.fitToData = false;
    m_View.showAll = true;
    Redraw();
}

void COScopeCtrl::FitToThresholds() {
    m_Settings.fitToThresholds = true;
    m_View.showAll = true;
    Redraw();
}

void COScopeCtrl::FitToData(bool fit) {
    m_Settings.fitToData = fit;
    Redraw();
}

bool COScopeCtrl::ZoomIn() {
    if (!oscope::ZoomIn(m_View, static_cast<int>(m_Series.size()))) return false;
    Redraw();
    return true;
}

void COScopeCtrl::ZoomOut() {
    m_Settings.fitToThresholds = false;
    oscope::ZoomOut(m_View, static_cast<int>(m_Series.size()));
    Redraw();
}

void COScopeCtrl::SetShowMarkers(bool show) {
    m_Settings.showMarkers = show;
    Invalidate();
}

double COScopeCtrl::GetHighest() const { return oscope::Highest(m_Series, m_View); }
double COScopeCtrl::GetLowest() const { return oscope::Lowest(m_Series, m_View); }

// Several setters in a row cost one draw, done by the next paint or record lookup. Redraw instead
// draws at once.
void COScopeCtrl::Invalidate() {
    m_bDrawDue = true;
    update();
}

void COScopeCtrl::RenderIfDue() {
    if (m_bDrawDue) Render();
}

void COScopeCtrl::Render() {
    const QRect area = contentsRect();
    m_Drawing = oscope::Draw(m_Series, m_Settings, oscope::SizeRect(0, 0, area.width(), area.height()),
                             logicalDpiY(), m_View);
    SendLimits();
    m_RangeText = oscope::DescribeRange(m_Series, m_Settings, m_View);
    m_bDrawDue = false;
    // The new painting holds no XOR-ed line or outline, so erasing at the old places would draw
    // them instead.
    m_CursorLineX.reset();
    m_PrevRect = QRect();
    if (area.isEmpty()) {
        m_Surface = QImage();
    } else {
        if (m_Surface.size() != area.size()) m_Surface = QImage(area.size(), QImage::Format_RGB32);
        QPainter painter(&m_Surface);
        oscope::Paint(painter, m_Drawing, m_Colours, m_Settings.mode);
    }
    // Comes before the description, since it can change or drop the cursor point that the text
    // names.
    FollowCursor();
    UpdateDescription();
}

void COScopeCtrl::FollowCursor() {
    if (!m_CursorPoint.valid) return;
    const auto& records = m_Drawing.records;
    // Records hold consecutive samples, so the sample gives the record at once.
    const long record = records.empty() ? -1 : long(m_CursorPoint.sample) - records.front().sample;
    // With records starting at sample 100, sample 130 is record 30; sample 90 gives -10, lies
    // outside the drawn part and clears the cursor.
    if (record < 0 || record >= long(records.size()) || records.size() <= 1) {
        m_CursorPoint = {};
        return;
    }
    const oscope::PlotRecord& r = records[static_cast<std::size_t>(record)];
    m_CursorPoint.record = static_cast<int>(record);
    m_CursorPoint.value = r.value;
    m_CursorPoint.pixel = {r.x, r.y};
    // XorPixels is used below rather than XorRect because this runs inside Render, perhaps during
    // a paint, where no further update should be requested.
    if (m_Surface.isNull()) return;
    // The read-outs name this point, so the line marks it again.
    XorPixels(QRect(r.x, m_Drawing.frame.plot.top, CursorWidth(),
                    m_Drawing.frame.plot.bottom - m_Drawing.frame.plot.top),
              kCursorColour);
    m_CursorLineX = r.x;
}

void COScopeCtrl::SendLimits() const {
    const oscope::Limits& l = m_Drawing.limits;
    kt43x::DebugChannel::instance().print(1, "Graph limits: lower %.3f upper %.3f left %.1f right %.1f",
                                          l.lower, l.upper, l.left, l.right);
    kt43x::DebugChannel::instance().print(1, "Graph scale: xinc %.4f yinc %.4f", m_Drawing.xinc,
                                          m_Drawing.yinc);
}

oscope::Plot COScopeCtrl::plot() const {
    std::optional<int> cursor;
    if (m_CursorPoint.valid) cursor = m_CursorPoint.sample;
    return {m_Series, m_Settings, m_View, cursor};
}

void COScopeCtrl::paintEvent(QPaintEvent* event) {
    const QRect area = contentsRect();
    // The frame is redrawn when the damage reaches outside the contents, so cursor moves skip it.
    if (!area.contains(event->rect())) QFrame::paintEvent(event);
    RenderIfDue();
    QPainter painter(this);
    // Only the strips that changed: a cursor move repaints two thin columns.
    for (const QRect& r : event->region())
        if (const QRect inside = r & area; !inside.isEmpty())
            painter.drawImage(inside.topLeft(), m_Surface, inside.translated(-area.topLeft()));
}

void COScopeCtrl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Qt repaints the widget after a resize, so no update is requested here.
    m_bDrawDue = true;
}

// Surface and records count from inside the frame: with a frame 2 wide, widget point (10, 5)
// becomes (8, 3).
QPoint COScopeCtrl::ToClient(QPoint widgetPoint) const { return widgetPoint - contentsRect().topLeft(); }

void COScopeCtrl::XorColumns(int x, int width, const QColor& colour) {
    const oscope::Rect& p = m_Drawing.frame.plot;
    XorRect(QRect(x, p.top, width, p.bottom - p.top), colour);
}

void COScopeCtrl::XorRect(const QRect& r, const QColor& colour) {
    const QRect strip = XorPixels(r, colour);
    if (!strip.isEmpty()) update(strip.translated(contentsRect().topLeft()));
}

QRect COScopeCtrl::XorPixels(const QRect& r, const QColor& colour) {
    // Clipping lets callers pass places beyond the edge, as when a drag leaves the widget; with a
    // null surface nothing happens.
    const QRect strip = r & m_Surface.rect();
    if (strip.isEmpty()) return strip;
    // Bitwise on the pixels, as a raster operation: done twice it leaves nothing.
    const QRgb bits = colour.rgb() & 0xFFFFFF;
    // The mask has no alpha bits, so those stay as they are. Yellow, FFFF00, turns white FFFFFF
    // into 0000FF, and a second pass brings the white back.
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_Surface.scanLine(y));
        for (int x = strip.left(); x <= strip.right(); ++x) line[x] ^= bits;
    }
    return strip;
}

// A bar 12.7 wide gets a cursor of 12 - 2 = 10, one 2.5 wide the minimum of 1. A line must be
// erased with the width it was drawn with.
int COScopeCtrl::CursorWidth() const {
    // A histogram cursor covers the bar.
    return m_Settings.mode == oscope::GraphMode::Histogram
               ? std::max(1, static_cast<int>(std::trunc(m_Drawing.barWidth)) - 2)
               : 1;
}

namespace {
// The outline of a rectangle as pieces that do not overlap, so XOR-ing it
// twice leaves nothing behind.
std::vector<QRect> Outline(const QRect& r) {
    // A rectangle at most 2 pixels wide or high is all border. Otherwise the sides leave out the
    // corners: 10 x 5 gives 10 + 10 + 3 + 3 = 26 pixels, none twice.
    if (r.width() <= 2 || r.height() <= 2) return {r};
    return {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
            QRect(r.left(), r.top() + 1, 1, r.height() - 2),
            QRect(r.right(), r.top() + 1, 1, r.height() - 2)};
}
}  // namespace

void COScopeCtrl::MoveCursor(QPoint mouse) {
    RenderIfDue();
    if (const auto record = oscope::CursorRecord(m_Drawing.records, mouse.x())) PlaceCursor(*record, mouse);
}

void COScopeCtrl::PlaceCursor(int record, QPoint mouse) {
    const oscope::PlotRecord& r = m_Drawing.records[static_cast<std::size_t>(record)];
    const int width = CursorWidth();
    // The new line goes in before the old one is taken out. On the same column the two passes
    // cancel and the line stays.
    XorColumns(r.x, width, kCursorColour);
    if (m_CursorLineX) XorColumns(*m_CursorLineX, width, kCursorColour);
    m_CursorLineX = r.x;
    // The mouse position is stored in either case, but the description and the signal wait for a
    // different record.
    const bool moved = !m_CursorPoint.valid || m_CursorPoint.record != record;
    m_CursorPoint = {true, record, r.sample, r.value, {mouse.x(), mouse.y()}, {r.x, r.y}};
    if (!moved) return;
    UpdateDescription();
    emit cursorMoved();
}

void COScopeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_Settings.mode != oscope::GraphMode::Datalog) {
        QFrame::mousePressEvent(event);
        return;
    }
    // Removes the outline of an earlier selection and gives the drag current records to look up.
    Redraw();
    m_bDragging = true;
    m_KeyAnchor.reset();
    m_DragStart = m_DragPoint = ToClient(event->position().toPoint());
}

void COScopeCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint mouse = ToClient(event->position().toPoint());
    if (m_bDragging)
        DragTo(mouse);
    else
        MoveCursor(mouse);
}

void COScopeCtrl::DragTo(QPoint mouse) {
    // A second pass over the previous outline erases it; after a draw m_PrevRect is empty and this
    // does nothing.
    for (const QRect& piece : Outline(m_PrevRect)) XorRect(piece, m_Colours.grid);
    m_PrevRect = QRect(m_DragStart, mouse).normalized();
    for (const QRect& piece : Outline(m_PrevRect)) XorRect(piece, m_Colours.grid);
    m_DragPoint = mouse;
    const auto selection = oscope::DragSelection(m_Drawing.records, m_DragStart.x(), mouse.x());
    if (!selection) return;
    // Mouse moves within the same records send no signal.
    if (m_View.selectionStart == selection->first && m_View.selectionEnd == selection->second) return;
    SelectRecords(selection->first, selection->second);
}

void COScopeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bDragging || event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_bDragging = false;
    // Draws the outline solid over the XOR-ed one; pen width 0 still gives a line one pixel wide.
    if (!m_Surface.isNull()) {
        QPainter painter(&m_Surface);
        painter.setPen(QPen(m_Colours.grid, 0));
        painter.drawPolyline(QPolygon({m_DragStart,
                                       {m_DragPoint.x(), m_DragStart.y()},
                                       m_DragPoint,
                                       {m_DragStart.x(), m_DragPoint.y()},
                                       m_DragStart}));
    }
    // The outline now stays until the next draw; nothing XOR-ed is left to erase.
    m_PrevRect = QRect();
    update();
}

void COScopeCtrl::keyPressEvent(QKeyEvent* event) {
    RenderIfDue();
    const int count = static_cast<int>(m_Drawing.records.size());
    // With no cursor this is -1, so Left and Right both start at record 0. On the last of 50
    // records Right gives min(49, 50) = 49 and stays.
    const int current = m_CursorPoint.valid ? std::min(m_CursorPoint.record, count - 1) : -1;
    int record;
    switch (event->key()) {
        case Qt::Key_Left: record = std::max(0, current - 1); break;
        case Qt::Key_Right: record = std::min(count - 1, current + 1); break;
        case Qt::Key_Home: record = 0; break;
        case Qt::Key_End: record = count - 1; break;
        default: QFrame::keyPressEvent(event); return;
    }
    // With no records the number worked out above can be -1, so this check must come before the
    // indexing.
    if (count <= 1) return;
    const bool select =
        (event->modifiers() & Qt::ShiftModifier) && m_Settings.mode == oscope::GraphMode::Datalog;
    // The first shifted key sets the anchor where the cursor stood, or at the new record if there
    // was none: from 10, Shift+Right twice selects 10 to 12.
    if (select && !m_KeyAnchor) m_KeyAnchor = current < 0 ? record : current;
    if (!select) m_KeyAnchor.reset();
    const oscope::PlotRecord& r = m_Drawing.records[static_cast<std::size_t>(record)];
    PlaceCursor(record, {r.x, r.y});
    if (select) SelectByKeys(record);
}

void COScopeCtrl::SelectByKeys(int record) {
    const oscope::Rect& p = m_Drawing.frame.plot;
    const int anchorX = m_Drawing.records[static_cast<std::size_t>(*m_KeyAnchor)].x;
    const int x = m_Drawing.records[static_cast<std::size_t>(record)].x;
    for (const QRect& piece : Outline(m_PrevRect)) XorRect(piece, m_Colours.grid);
    m_PrevRect = QRect(QPoint(anchorX, p.top), QPoint(x, p.bottom)).normalized();
    for (const QRect& piece : Outline(m_PrevRect)) XorRect(piece, m_Colours.grid);
    // Left of the anchor the ends swap: anchor 10 and record 7 select 7 to 10.
    SelectRecords(std::min(*m_KeyAnchor, record), std::max(*m_KeyAnchor, record));
}

void COScopeCtrl::SelectRecords(int first, int last) {
    m_View.selectionStart = first;
    m_View.selectionEnd = last;
    UpdateDescription();
    emit selectionChanged();
}

// The range text is kept from the last Render, so a cursor move describes just the cursor anew.
void COScopeCtrl::UpdateDescription() {
    setAccessibleDescription(
        QString::fromStdString(m_RangeText + oscope::DescribeCursor(m_Settings, m_View, m_CursorPoint)));
}
