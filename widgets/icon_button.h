// A push button that shows a picture instead of text: an icon, or a bitmap
// whose key colour becomes the button face. A caller can hold it pushed.
#pragma once

#include <QImage>
#include <QPushButton>

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    explicit CIconButton(QWidget* parent = nullptr);

    // False, keeping the previous image, when the number names no picture.
    bool SetIcon(int iconId, int width, int height);
    bool SetBitmap(int bitmapId, int width, int height, QColor replaced);
    void SetAlternateLook(bool on);
    bool GetAlternateLook() const { return m_bAlternate; }
    // The pushed look held by the caller, as a page button of the selected page.
    // Assistive technology hears a held button as checked.
    void SetState(bool pushed);
    bool IsHeld() const { return m_bHeld; }
    // Drawn pushed: held, or down under the mouse or key.
    bool GetState() const { return m_bHeld || isDown(); }
    // What the button opens: its accessible name and tooltip.
    void SetName(const QString& name);

    // The images as drawn: the bitmap's key colour replaced by the button
    // face (normal) or by white (alternate); an icon is the same in both.
    QImage NormalImage() const;
    QImage AlternateImage() const;
    QSize ImageSize() const { return m_ImageSize; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_Source;
    QColor m_Replaced;  // invalid for an icon
    QSize m_ImageSize;
    bool m_bAlternate = false;
    bool m_bHeld = false;
};
