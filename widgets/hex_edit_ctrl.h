// CHexEditCtrl: a byte editor in one window, each row an address, the bytes
// as pairs of hexadecimal digits and the same bytes as text. Its logic is
// hex_edit_model; this is the window around it: painting, the caret, keys,
// the mouse, the scroll bar and the clipboard.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>

#include "hex_edit_model.h"

class QMenu;

class CHexEditCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CHexEditCtrl(QWidget* parent = nullptr);

    // The host's operations.
    void SetData(const std::uint8_t* bytes, int count);
    int GetData(std::uint8_t* destination, int n) const;
    void InsertZeros(int at, int count);
    void Delete(int from, int to);
    void SetBytesPerRow(int n);

    const hexedit::HexEditModel& model() const { return m_Model; }

    // The clipboard: the selection as hexadecimal text or as text, and back.
    void CopyHex();
    void CopyText();
    bool PasteHex();
    bool PasteText();

    QSize sizeHint() const override;
    // The size that shows rows whole rows of the data, with the scroll bar.
    QSize SizeForRows(int rows) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void EnsureLayout();
    void SyncScrollBar();
    void OnScrollAction(int action);
    // Redraws at once and tells assistive technology what changed.
    void Changed(bool data);

    hexedit::HexEditModel m_Model;
    QPoint m_PressPoint;
    bool m_bPressed = false;
    bool m_bDragReported = false;
};
