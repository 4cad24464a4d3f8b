/*
 * Paints a value label in chosen colours. The colour setters store their value and request a
 * repaint; paintEvent then draws background, frame and text itself without calling the base class.
 */
#include "color_static.h"

#include <QPainter>

#include "stand_in_fonts.h"

CColorStatic::CColorStatic(const QString& caption, QWidget* parent) : CValueLabel(caption, parent) {}

void CColorStatic::SetTextColour(const QColor& colour) {
    m_TextColour = colour;
    update();
}

void CColorStatic::SetBackgroundColour(const QColor& colour) {
    m_BackColour = colour;
    update();
}

void CColorStatic::SetFont(int points, const QString& face) { setFont(ui::StandInFont(face, points)); }

void CColorStatic::SetEdge(bool on) {
    setFrameStyle(on ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(1);
    update();
}

void CColorStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill covers the whole widget, edge included, so it has to come before the frame.
    painter.fillRect(rect(), m_BackColour);
    drawFrame(&painter);
    painter.setPen(m_TextColour);
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}
