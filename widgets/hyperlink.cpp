/*
 * A label that opens its target on a left click or the space bar and shows its state by colour.
 * The event handlers record hover and focus in flags, Open records a successful visit, and
 * RefreshColour has to follow each such change to bring the palette up to date. A failed opening
 * is reported through the openFailed signal and leaves the link unvisited.
 */
#include "hyperlink.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "accessible_roles.h"

using namespace hyperlink;

// Text and target stand in for each other when one is empty. The underlined font is set before
// FitToText, which measures with it.
CHyperLink::CHyperLink(const QString& text, QWidget* parent, const QString& target, int options)
    : QLabel(text.isEmpty() ? target : text, parent),
      m_strTarget(target.isEmpty() ? text : target),
      m_nOptions(options) {
    ui::InstallAccessibleRoles();
    QFont linkFont = font();
    linkFont.setUnderline(m_nOptions & kUnderline);
    setFont(linkFont);
    // Keeps QLabel from interpreting markup in the text.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);  // a click takes the focus only with its option
    if (!(m_nOptions & kNoHandCursor)) setCursor(Qt::PointingHandCursor);
    setToolTip(m_strTarget);
    setAccessibleName(this->text());
    setAccessibleDescription(m_strTarget);
    if (m_nOptions & kFitToText) FitToText();
    RefreshColour();
}

QColor CHyperLink::GetLinkColour() const {
    const Rgb rgb = ToRgb(ColourFor(m_nOptions, m_bOver, m_bFocused, m_bVisited));
    return {rgb.r, rgb.g, rgb.b};
}

bool CHyperLink::Open() {
    const OpenResult result = m_Opener(m_strTarget);
    if (!result.ok) {
        emit openFailed(QString::fromStdString(OpenErrorMessage(result.error)));
        return false;
    }
    m_bVisited = true;
    RefreshColour();
    return true;
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    if (m_nOptions & kFocusOnClick) setFocus(Qt::MouseFocusReason);
    // Set even when the click does not take the focus, because mouseReleaseEvent opens the target
    // only while this flag is set.
    m_bFocused = true;
    RefreshColour();
    if (m_nOptions & kOpenOnButtonDown) Open();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    // With kOpenOnButtonDown the press has already opened the target, so the release must not open
    // it again.
    if (m_bFocused && !(m_nOptions & kOpenOnButtonDown)) Open();
}

void CHyperLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        Open();
    else
        QLabel::keyPressEvent(event);
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    m_bOver = true;
    RefreshColour();
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    m_bOver = false;
    RefreshColour();
    QLabel::leaveEvent(event);
}

void CHyperLink::focusInEvent(QFocusEvent* event) {
    m_bFocused = true;
    RefreshColour();
    QLabel::focusInEvent(event);
}

void CHyperLink::focusOutEvent(QFocusEvent* event) {
    // Hover is dropped too, so ColourFor sees neither state until the pointer or the focus enters
    // again.
    m_bOver = false;
    m_bFocused = false;
    RefreshColour();
    QLabel::focusOutEvent(event);
}

void CHyperLink::FitToText() {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    const Qt::Alignment align = alignment();
    const HAlign h = align & Qt::AlignRight     ? HAlign::Right
                     : align & Qt::AlignHCenter ? HAlign::Centre
                                                : HAlign::Left;
    const QRect g = geometry();
    // The qualifier is needed: inside this member the bare name would find the method itself. From
    // the constructor, the alignment passed is QLabel's default, left and vertically centred.
    const Rect fitted = hyperlink::FitToText({g.x(), g.y(), g.width(), g.height()}, text.width(),
                                             text.height(), h, align & Qt::AlignVCenter);
    setGeometry(fitted.x, fitted.y, fitted.width, fitted.height);
    // In a layout the link keeps the size of its text too.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CHyperLink::RefreshColour() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, GetLinkColour());
    setPalette(p);
}
