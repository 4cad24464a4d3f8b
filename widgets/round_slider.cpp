/*
 * Runs a slider as a round knob, with QSlider holding the range and value while the geometry
 * functions turn them into angles and pixels. Mouse points go through SetPosFromPoint and keys
 * through Step; both set the value, repaint at once and lead to NotifyParent, which queues
 * Scrolled. Painting reads the layout last stored by RecalcLayout together with the current value
 * and drag flag.
 */
#include "round_slider.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "accessible_roles.h"

using namespace round_slider;

namespace {

Rgb rgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

void shadedCircle(QImage& image, Point centre, int r, const QColor& upperLeft, const QColor& lowerRight) {
    for (const Point p : CirclePixels(centre, r)) {
        // A circle can reach past a small control, and setPixel takes only coordinates inside the
        // image.
        if (!image.rect().contains(p.x, p.y)) continue;
        const Rgb c = ShadeColour(centre, p, rgbOf(upperLeft), rgbOf(lowerRight));
        image.setPixel(p.x, p.y, qRgb(c.r, c.g, c.b));
    }
}

}  // namespace

CRoundSliderCtrl::CRoundSliderCtrl(QWidget* parent, int side) : QSlider(Qt::Horizontal, parent) {
    ui::InstallAccessibleRoles();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers the whole client area
    resize(side, side);
    setRange(0, 359);
    setSingleStep(1);
    setPageStep(10);
    // Comes after the size and range are set. It records the size, so the resize event delivered
    // at first show leaves a position set in the meantime alone.
    RecalcLayout();
}

QString CRoundSliderCtrl::GetValueText() const {
    return QString::fromStdString(ValueText(m_strFormat.toStdString(), value()));
}

Dial CRoundSliderCtrl::GetDial() const { return {minimum(), maximum(), m_nZeroAngle, m_bInverted}; }

Point CRoundSliderCtrl::GetKnobCentre() const {
    return KnobCentre(m_Layout, PositionAngle(GetDial(), value()));
}

// SetKnobRadius only stores its number, so the ring's radius follows at the next call here. That
// call also resets the position: setValue clamps, so a range of 10 to 50 starts again at 10, not
// 0.
void CRoundSliderCtrl::RecalcLayout() {
    m_Layout = ComputeLayout(width(), height(), m_nKnobRadius);
    m_LaidOutSize = size();
    setMask(QRegion(0, 0, m_Layout.side, m_Layout.side, QRegion::Ellipse));
    setValue(0);
}

// Returns false without repainting when the point maps to the current position, which keeps small
// mouse movements from sending repeated notifications.
bool CRoundSliderCtrl::SetPosFromPoint(const QPoint& point) {
    const int position = PositionFromPoint(m_Layout, GetDial(), {point.x(), point.y()});
    if (position == value()) return false;
    setValue(position);
    redrawNow();
    return true;
}

void CRoundSliderCtrl::NotifyParent(int code) {
    if (!parentWidget()) return;
    const int position = value();
    // The position is captured now, so each queued signal reports the value of its own moment even
    // if the knob has moved on. With this as context, Qt drops the call if the control is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this, code, position] { emit Scrolled(code, position); }, Qt::QueuedConnection);
}

void CRoundSliderCtrl::Step(int delta, int code) {
    setValue(WrappedStep(GetDial(), value(), delta));
    redrawNow();
    NotifyParent(code);
}

void CRoundSliderCtrl::resizeEvent(QResizeEvent* event) {
    QSlider::resizeEvent(event);
    // A hidden control gets its size at once and the event only when shown:
    // only a size the dial was not laid out for counts as a resize.
    if (size() != m_LaidOutSize) RecalcLayout();
}

void CRoundSliderCtrl::paintEvent(QPaintEvent*) {
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button), light = pal.color(QPalette::Light);
    const QColor midlight = pal.color(QPalette::Midlight), dark = pal.color(QPalette::Dark);
    const QColor shadow = pal.color(QPalette::Shadow);

    QImage image(size(), QImage::Format_RGB32);
    image.fill(face);
    const Point c = m_Layout.centre;
    const int r = m_Layout.radius;
    // Light falls from the upper left. The outer two rings are dark there and look sunken, the
    // inner two are light there and look raised; between them they form the groove.
    shadedCircle(image, c, r, shadow, light);
    shadedCircle(image, c, r - 1, dark, midlight);
    shadedCircle(image, c, r - 3, light, shadow);
    shadedCircle(image, c, r - 4, midlight, dark);

    const Point knob = GetKnobCentre();
    const int k = m_nKnobRadius;
    {
        // The scope ends this painter before pixels are set directly and before the next painter
        // opens, as an image takes one painter at a time.
        QPainter discs(&image);
        discs.setPen(Qt::NoPen);
        discs.setBrush(face);
        // Covers the rings under the knob with the face colour. The extra 1 counts the centre
        // pixel: radius 7 gives a disc 15 pixels wide.
        discs.drawEllipse(QRect(knob.x - k, knob.y - k, 2 * k + 1, 2 * k + 1));
    }
    // Swapping the shades makes the knob look pressed in while it is dragged.
    if (m_bDragging) {
        shadedCircle(image, knob, k - 1, shadow, light);
        shadedCircle(image, knob, k - 2, dark, midlight);
    } else {
        shadedCircle(image, knob, k - 1, light, shadow);
        shadedCircle(image, knob, k - 2, midlight, dark);
    }
    // Every second step gives a dotted focus circle. A knob radius below 4 makes the radius
    // negative, and CirclePixels then returns nothing.
    if (hasFocus())
        for (const Point p : CirclePixels(knob, k - 4, true))
            if (image.rect().contains(p.x, p.y)) image.setPixel(p.x, p.y, qRgb(0, 0, 0));

    QPainter painter(&image);
    const QString text = GetValueText();
    if (!text.isEmpty()) {
        painter.setFont(window()->font());
        const QSize extent = painter.fontMetrics().size(Qt::TextSingleLine, text);
        const QRect box(QPoint(c.x - extent.width() / 2, c.y - extent.height() / 2), extent);
        if (isEnabled()) {
            painter.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
            painter.drawText(box, Qt::AlignCenter, text);
        } else {  // embossed, as disabled text is drawn
            painter.setPen(light);
            painter.drawText(box.translated(1, 1), Qt::AlignCenter, text);
            painter.setPen(dark);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    // Painting on the image has to be finished before the image is drawn onto the widget in one
    // go, which avoids flicker.
    painter.end();
    QPainter(this).drawImage(0, 0, image);
}

void CRoundSliderCtrl::mousePressEvent(QMouseEvent* event) {
    // Passes other buttons to QWidget, not QSlider, whose own handling would work from a straight
    // groove.
    if (event->button() != Qt::LeftButton || m_bDragging) return QWidget::mousePressEvent(event);
    m_bDragging = true;  // the press grabs the mouse until the release
    m_bDragMoved = false;
    setFocus(Qt::MouseFocusReason);
    if (SetPosFromPoint(event->position().toPoint())) {
        m_bDragMoved = true;
        NotifyParent(kThumbTrack);
    }
    redrawNow();
}

void CRoundSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging) return QWidget::mouseMoveEvent(event);
    if (SetPosFromPoint(event->position().toPoint())) {
        m_bDragMoved = true;
        NotifyParent(kThumbTrack);
        redrawNow();
    }
}

void CRoundSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bDragging) return QWidget::mouseReleaseEvent(event);
    // Cleared before the position is set, because SetPosFromPoint repaints and the knob should
    // already appear raised.
    m_bDragging = false;
    if (SetPosFromPoint(event->position().toPoint())) {
        NotifyParent(kThumbTrack);
        m_bDragMoved = true;
    }
    // A drag that changed the position ends with one kThumbPosition after its kThumbTrack codes. A
    // click that changed nothing sends neither.
    if (m_bDragMoved) {
        NotifyParent(kThumbPosition);
        m_bDragMoved = false;
    }
    redrawNow();
}

void CRoundSliderCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Up, Left and Page Up lower the position, as on a trackbar. Page Up from 5 with a page of
        // 10 wraps to 355 on the default range.
        case Qt::Key_PageUp: Step(-pageStep(), kPageUp); break;
        case Qt::Key_PageDown: Step(pageStep(), kPageDown); break;
        case Qt::Key_Left:
        case Qt::Key_Up: Step(-singleStep(), kLineUp); break;
        case Qt::Key_Right:
        case Qt::Key_Down: Step(singleStep(), kLineDown); break;
        case Qt::Key_Home:
        case Qt::Key_End: break;  // a round dial has no ends
        default: return QSlider::keyPressEvent(event);
    }
    event->accept();
}

// Closes what keyPressEvent began: tapping Right sends kLineDown, then kEndScroll.
void CRoundSliderCtrl::keyReleaseEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // A held key repeats presses; the scroll ends when it is let go.
            if (!event->isAutoRepeat()) NotifyParent(kEndScroll);
            break;
        case Qt::Key_Home:
        case Qt::Key_End: break;
        default: return QSlider::keyReleaseEvent(event);
    }
    event->accept();
}
