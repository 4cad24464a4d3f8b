/*
 * Paints a push button with a picture and derives its normal, alternate and disabled looks.
 * SetIcon and SetBitmap store the source and its size; the key colour is swapped during painting,
 * so the stored image stays unchanged and the face follows the current palette. The held state
 * belongs to the caller and is combined with Qt's own down state for drawing.
 */
#include "icon_button.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "accessible_roles.h"
#include "icon_button_geometry.h"
#include "resources/pictures.h"

namespace {

QImage replaced(const QImage& source, QColor from, QColor to) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // QColor::rgb gives alpha 255 and the whole 32-bit value is compared, so a half see-through
    // pixel of the key colour is left alone.
    const QRgb key = from.rgb(), face = to.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key) line[x] = face;
    }
    return image;
}

// The dark parts of an image in one colour; light parts and see-through
// pixels vanish, as in the disabled look.
QImage silhouette(const QImage& image, QColor ink) {
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage shape(source.size(), QImage::Format_ARGB32);
    // Without the source's pixel ratio the shape would be drawn at another size on a scaled
    // display.
    shape.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(shape.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            dst[x] = qAlpha(src[x]) >= 128 && qGray(src[x]) < 192 ? ink.rgb() : 0;
    }
    return shape;
}

// Embossed: a shadow with a light edge one pixel below and right.
void drawEmbossed(QPainter& painter, QPoint at, const QImage& image, const QPalette& palette) {
    // The light copy goes first so that the dark one covers it where they overlap.
    painter.drawImage(at + QPoint(1, 1), silhouette(image, palette.color(QPalette::Light)));
    painter.drawImage(at, silhouette(image, palette.color(QPalette::Dark)));
}

}  // namespace

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) { ui::InstallAccessibleRoles(); }

bool CIconButton::SetIcon(int iconId, int width, int height) {
    const QIcon icon = kt43xIcon(iconId);
    if (icon.isNull()) return false;
    m_Source = icon.pixmap(QSize(width, height)).toImage();
    // Drops the key colour of an earlier bitmap, which would otherwise be replaced in the icon
    // too.
    m_Replaced = QColor();
    m_ImageSize = {width, height};
    updateGeometry();
    update();
    return true;
}

bool CIconButton::SetBitmap(int bitmapId, int width, int height, QColor replacedColour) {
    const QPixmap bitmap = kt43xBitmap(bitmapId);
    if (bitmap.isNull()) return false;
    // Nearest pixels keep the key colour exact when stretched.
    m_Source = bitmap.toImage().scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_Replaced = replacedColour;
    m_ImageSize = {width, height};
    updateGeometry();
    update();
    return true;
}

void CIconButton::SetAlternateLook(bool on) {
    m_bAlternate = on;
    update();
}

void CIconButton::SetState(bool pushed) {
    const bool changed = m_bHeld != pushed;
    m_bHeld = pushed;
    update();
    if (!changed) return;
    QAccessible::State states;
    // The flags name the states that changed, not their new values, so they are true for a release
    // as well.
    states.checked = states.checkable = states.pressed = true;
    QAccessibleStateChangeEvent event(this, states);
    QAccessible::updateAccessibility(&event);
}

void CIconButton::SetName(const QString& name) {
    setAccessibleName(name);
    setToolTip(name);
}

QImage CIconButton::NormalImage() const {
    if (!m_Replaced.isValid()) return m_Source;
    return replaced(m_Source, m_Replaced, palette().color(QPalette::Button));
}

QImage CIconButton::AlternateImage() const {
    if (!m_Replaced.isValid()) return m_Source;
    return replaced(m_Source, m_Replaced, Qt::white);
}

QSize CIconButton::sizeHint() const {
    // A 32 x 32 image asks for 42 x 42, which leaves 5 pixels on each side.
    return m_ImageSize.isEmpty() ? QSize(23, 23) : m_ImageSize + QSize(10, 10);
}

void CIconButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool pressed = GetState();
    option.state &= ~QStyle::State_HasFocus;  // the focus rectangle is ours
    // A held button is not down as far as Qt knows, so the sunken look has to be set here.
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    if (!m_Source.isNull()) {
        const icon_button::Point at =
            icon_button::ImageOrigin(width(), height(), m_ImageSize.width(), m_ImageSize.height(), pressed);
        const QRect target(at.x, at.y, m_ImageSize.width(), m_ImageSize.height());
        if (!isEnabled() || m_bAlternate) {
            // The white from AlternateImage has grey value 255, above the silhouette's limit of
            // 192, so the key-coloured background vanishes.
            drawEmbossed(painter, target.topLeft(), AlternateImage(), palette());
        } else {
            painter.drawImage(target, NormalImage());
        }
    }

    if (hasFocus() && isEnabled()) {
        const int inset = icon_button::FocusInset(width(), height());
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen reaches one pixel past the rectangle's width and height, hence the extra
        // 1: on a 23 x 23 button the inset is 3 and the outline runs from 3 to 19.
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}
