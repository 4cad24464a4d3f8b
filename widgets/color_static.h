// A static text that paints itself in chosen colours and font, with an
// optional sunken edge. Assistive technology reads its caption as the name
// and its text as the value, as for any value label.
#pragma once

#include <QColor>

#include "value_label.h"

class CColorStatic : public CValueLabel {
    Q_OBJECT
public:
    explicit CColorStatic(const QString& caption, QWidget* parent = nullptr);

    void SetTextColour(const QColor& colour);
    void SetBackgroundColour(const QColor& colour);
    void SetFont(int points, const QString& face);
    void SetEdge(bool on);
    void SetText(const QString& text) { SetValue(text); }

    QColor GetTextColour() const { return m_TextColour; }
    QColor GetBackgroundColour() const { return m_BackColour; }
    bool HasEdge() const { return frameShape() != QFrame::NoFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_TextColour = Qt::white;
    QColor m_BackColour = Qt::black;
};
