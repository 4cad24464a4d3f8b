/*
 * Shows bytes as rows of address, hexadecimal and text, and lets the user edit them by key, mouse
 * and clipboard. The bytes, caret, selection and scroll position live in m_Model; the handlers
 * here translate Qt's events into calls on it, then repaint through Changed, which also informs
 * assistive technology. Layout is put off until due: EnsureLayout measures the font, lays the
 * model out and brings the scroll bar into line, so it has to run before pixel positions are used.
 */
#include "hex_edit_ctrl.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include "accessible_roles.h"

using hexedit::Key;
using hexedit::ScrollAction;

namespace {

QFont ControlFont() {
    QFont font("Courier New");
    font.setPixelSize(14);
    // If the named face is missing, the hint and the fixed pitch steer Qt to another monospaced
    // one; the grid gives each character the width of a "0".
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QRect ToQRect(const hexedit::Rect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

CHexEditCtrl::CHexEditCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    ui::InstallAccessibleRoles();
    setFont(ControlFont());
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills the whole viewport itself, so Qt needn't clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    // This signal comes before the bar's value changes, so OnScrollAction can still replace the
    // position with the model's.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CHexEditCtrl::OnScrollAction);
    SyncScrollBar();
}

void CHexEditCtrl::SetData(const std::uint8_t* bytes, int count) {
    // A negative count becomes zero first, since the cast would turn it into a huge size.
    m_Model.SetData({bytes, static_cast<std::size_t>(std::max(count, 0))});
    Changed(true);
}

int CHexEditCtrl::GetData(std::uint8_t* destination, int n) const {
    return m_Model.GetData({destination, static_cast<std::size_t>(std::max(n, 0))});
}

void CHexEditCtrl::InsertZeros(int at, int count) {
    m_Model.InsertZeros(at, count);
    Changed(true);
}

void CHexEditCtrl::Delete(int from, int to) {
    m_Model.Delete(from, to);
    Changed(true);
}

void CHexEditCtrl::SetBytesPerRow(int n) {
    m_Model.SetBytesPerRow(n);
    // The bytes stay the same, so no value change is announced.
    Changed(false);
}

QSize CHexEditCtrl::SizeForRows(int rows) const {
    const QFontMetrics metrics(font());
    // A byte takes four cells, three in hexadecimal and one as text. With 4 address digits and 16
    // bytes a row that makes 4 + 1 + 64 + 1 = 70.
    const int cells = m_Model.addressDigits() + 1 + 4 * m_Model.bytesPerRow() + 1;
    const int frame = 2 * frameWidth();
    return {cells * metrics.horizontalAdvance('0') + verticalScrollBar()->sizeHint().width() + frame,
            rows * metrics.height() + frame};
}

QSize CHexEditCtrl::sizeHint() const { return SizeForRows(4); }

void CHexEditCtrl::EnsureLayout() {
    if (!m_Model.layoutDue()) return;
    const QFontMetrics metrics(font());
    m_Model.Layout(metrics.horizontalAdvance('0'), metrics.height(), viewport()->height());
    SyncScrollBar();
}

void CHexEditCtrl::SyncScrollBar() {
    const hexedit::ScrollBar bar = m_Model.scrollBar();
    QScrollBar* scroll = verticalScrollBar();
    // With tracking on, setSliderPosition triggers a SliderMove action, which would lead back into
    // OnScrollAction; blocking the signals prevents that.
    const QSignalBlocker block(scroll);
    // The model's maximum includes the last page, while Qt's is the furthest slider position: 99
    // with a page of 10 becomes 90. A disabled bar gets the range 0 to 0.
    scroll->setRange(bar.minimum, bar.enabled ? bar.maximum - bar.page + 1 : 0);
    scroll->setPageStep(std::max(bar.page, 1));
    scroll->setSliderPosition(bar.position);
    scroll->setEnabled(bar.enabled);
}

void CHexEditCtrl::OnScrollAction(int action) {
    EnsureLayout();
    QScrollBar* scroll = verticalScrollBar();
    switch (action) {
        // Steps and pages are left to the model, whose resulting top row then overrides the
        // position Qt worked out.
        case QAbstractSlider::SliderSingleStepAdd: m_Model.Scroll(ScrollAction::LineDown); break;
        case QAbstractSlider::SliderSingleStepSub: m_Model.Scroll(ScrollAction::LineUp); break;
        case QAbstractSlider::SliderPageStepAdd: m_Model.Scroll(ScrollAction::PageDown); break;
        case QAbstractSlider::SliderPageStepSub: m_Model.Scroll(ScrollAction::PageUp); break;
        case QAbstractSlider::SliderMove:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum:
            // For these actions Qt has already moved the slider, so its position, counted in rows
            // and not bytes, goes to the model.
            m_Model.Scroll(ScrollAction::Thumb, scroll->sliderPosition());
            break;
        default: return;
    }
    // The slider applies this position once the action has been handled.
    scroll->setSliderPosition(m_Model.top() / m_Model.bytesPerRow());
    Changed(false);
}

void CHexEditCtrl::Changed(bool data) {
    // repaint draws a visible control at once, where update would wait. A layout that is due is
    // thus done by paintEvent before the events below go out.
    viewport()->repaint();
    // Spares building the whole content as text when no assistive technology is listening.
    if (!QAccessible::isActive()) return;
    if (data) {
        QAccessibleValueChangeEvent event(this, QString::fromStdString(m_Model.Content()));
        QAccessible::updateAccessibility(&event);
    }
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

bool CHexEditCtrl::event(QEvent* event) {
    // Tab switches between the hexadecimal and the text column; Shift+Tab leaves the control.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled here because the base class would use Tab to move the focus. Shift+Tab arrives
        // as Key_Backtab and so fails this test; with Ctrl or Alt held, Tab stays with Qt as well.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CHexEditCtrl::paintEvent(QPaintEvent*) {
    EnsureLayout();
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    const QPalette& colours = palette();
    painter.fillRect(client, Qt::white);
    if (!m_Model.hasData()) return;
    painter.setFont(font());
    const int cw = m_Model.charWidth(), lh = m_Model.lineHeight();
    const int ascent = QFontMetrics(font()).ascent();
    // A row that the bottom edge would cut isn't drawn: 100 pixels at 16 a line hold 6 rows.
    const int shownRows = std::min(m_Model.rows(), client.height() / lh);
    // Fills its box before drawing, so a selected byte's highlight also covers the blank in its
    // three hexadecimal cells. Latin-1 gives one character for a byte, which keeps the box and the
    // text equally long.
    const auto cell = [&](int x, int y, const std::string& text, bool selected) {
        const QRect box(x, y, cw * static_cast<int>(text.size()), lh);
        painter.fillRect(box, selected ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base));
        painter.setPen(selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));
        painter.drawText(x, y + ascent, QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    };
    const int perRow = m_Model.bytesPerRow();
    for (int r = 0; r < shownRows; ++r) {
        const int y = r * lh;
        // Index of the row's first byte: with top at 32 and 16 bytes a row, row 2 starts at 64.
        const int first = m_Model.top() + r * perRow;
        if (m_Model.addressDigits() > 0) cell(0, y, m_Model.AddressText(r), false);
        // Cut below without a length check, so it has to reach the row's last column even where
        // the data ends earlier, or substr throws. The text may be shorter and is checked.
        const std::string hex = m_Model.HexText(r);
        const std::string text = m_Model.TextText(r);
        for (int c = 0; c < perRow; ++c) {
            // When both columns start at the same x, the hexadecimal one has no room of its own
            // and is left out.
            if (m_Model.hexX() != m_Model.textX())
                cell(m_Model.hexX() + 3 * c * cw, y, hex.substr(3 * c, 3), m_Model.SelectedInHex(first + c));
            if (c < static_cast<int>(text.size()))
                cell(m_Model.textX() + c * cw, y, text.substr(c, 1), m_Model.SelectedInText(first + c));
        }
    }
    const hexedit::Caret caret = m_Model.CaretAt(client.width(), client.height());
    if (hasFocus() && caret.visible) {
        // Exclusive or with white inverts what lies beneath, so the character under the caret
        // stays readable. That needs the cells drawn first.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(ToQRect(caret.rect), Qt::white);
    }
}

void CHexEditCtrl::keyPressEvent(QKeyEvent* event) {
    EnsureLayout();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The caret has a mode for either digit of a byte; both mean the hexadecimal column, and the
    // copy and paste keys follow the column.
    const bool hexColumn = m_Model.mode() == hexedit::kHighDigit || m_Model.mode() == hexedit::kLowDigit;
    if (event->matches(QKeySequence::Copy)) {
        hexColumn ? CopyHex() : CopyText();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        hexColumn ? PasteHex() : PasteText();
        return;
    }
    static const std::pair<int, Key> kKeys[] = {
        {Qt::Key_Left, Key::Left},     {Qt::Key_Right, Key::Right},   {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},     {Qt::Key_PageUp, Key::PageUp}, {Qt::Key_PageDown, Key::PageDown},
        {Qt::Key_Home, Key::Home},     {Qt::Key_End, Key::End},       {Qt::Key_Tab, Key::Tab},
        {Qt::Key_Insert, Key::Insert}, {Qt::Key_Delete, Key::Delete},
    };
    for (const auto& [qtKey, key] : kKeys) {
        if (event->key() != qtKey) continue;
        const int length = m_Model.length();
        m_Model.KeyDown(key, shift, ctrl);
        // The key may have scrolled the model, so the bar is brought into line before the repaint.
        SyncScrollBar();
        // A new length shows that bytes came or went; Delete is reported as a data change whatever
        // it did.
        Changed(m_Model.length() != length || key == Key::Delete);
        return;
    }
    // Enter and Escape stay the dialog's: Close and Cancel.
    const QString text = event->text();
    // Backspace goes on to the model as a character, even with Ctrl held. Other Ctrl combinations
    // and keys without text go to the base class, which ignores what it has no use for, so the
    // parent gets it.
    if (text.isEmpty() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape || (ctrl && event->key() != Qt::Key_Backspace)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    bool changed = false;
    // One key event can carry several characters. |= enters them all, where || would stop calling
    // Char after the first change.
    for (const QChar ch : text) changed |= m_Model.Char(ch.unicode());
    SyncScrollBar();
    Changed(changed);
}

void CHexEditCtrl::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !m_Model.hasData()) return;
    EnsureLayout();
    const QPoint at = event->position().toPoint();
    // A click the model turns down leaves the drag state and the picture as they were.
    if (!m_Model.Click(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier)) return;
    // A click with Shift held starts no drag.
    m_bPressed = !(event->modifiers() & Qt::ShiftModifier);
    m_bDragReported = false;
    m_PressPoint = at;
    Changed(false);
}

void CHexEditCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bPressed || m_bDragReported) return;
    // Sideways and downward movement are added, so 3 across and 4 down count as 7. Below Qt's drag
    // distance the press still passes for a click.
    if ((event->position().toPoint() - m_PressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The model hears of a drag once for a press; further moves are passed over until the next
    // one.
    m_bDragReported = true;
    m_Model.DragStarted();
    Changed(false);
}

void CHexEditCtrl::mouseReleaseEvent(QMouseEvent*) { m_bPressed = false; }

void CHexEditCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The rows that fit depend on the viewport's height, so a resize makes the layout due even
    // with the same data.
    m_Model.MarkLayoutDue();
    EnsureLayout();
}

void CHexEditCtrl::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only with the focus, so gaining it needs a repaint, as does losing it
    // below.
    viewport()->update();
}

void CHexEditCtrl::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CHexEditCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Copying is offered only when the selection's two ends differ.
    const bool selection = m_Model.hasSelection() && m_Model.selectionLow() != m_Model.selectionHigh();
    menu.addAction("Copy as Hexadecimal", this, &CHexEditCtrl::CopyHex)->setEnabled(selection);
    menu.addAction("Copy as Text", this, &CHexEditCtrl::CopyText)->setEnabled(selection);
    menu.addSeparator();
    menu.addAction("Paste Hexadecimal", this, &CHexEditCtrl::PasteHex);
    menu.addAction("Paste Text", this, &CHexEditCtrl::PasteText);
    menu.exec(event->globalPos());
}

void CHexEditCtrl::CopyHex() {
    const std::string text = m_Model.CopyHex();
    // An empty result leaves the clipboard's present content alone.
    if (!text.empty()) QApplication::clipboard()->setText(QString::fromStdString(text));
}

void CHexEditCtrl::CopyText() {
    const std::string text = m_Model.CopyText();
    // Latin-1 maps the bytes 0 to 255 to one character each, and PasteText maps them back the same
    // way. UTF-8 would not keep single bytes above 127.
    if (!text.empty()) QApplication::clipboard()->setText(QString::fromLatin1(text.data(), text.size()));
}

bool CHexEditCtrl::PasteHex() {
    const bool taken = m_Model.PasteHex(QApplication::clipboard()->text().toStdString());
    // Text the model doesn't take causes no repaint and no event.
    if (taken) Changed(true);
    return taken;
}

bool CHexEditCtrl::PasteText() {
    // Characters beyond Latin-1 have no byte; they become "?".
    const QByteArray bytes = QApplication::clipboard()->text().toLatin1();
    // The model gets a view into bytes, which therefore has to outlive the call.
    const bool taken = m_Model.PasteText({bytes.constData(), static_cast<std::size_t>(bytes.size())});
    if (taken) Changed(true);
    return taken;
}
