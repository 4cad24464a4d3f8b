// A trackbar turned into a round knob: the window is a circle, a dial with a
// groove, a small knob at the angle of the position and the value written in
// the middle. Mouse, arrow and page keys turn it (the keys wrap round); the
// parent hears of every change through Scrolled, posted so that it arrives
// after the control's own handling, with a plain trackbar's codes.
#pragma once

#include <QSlider>

#include "round_slider_geometry.h"

class CRoundSliderCtrl : public QSlider {
    Q_OBJECT
public:
    static constexpr int kDefaultSide = 100;

    // Takes the control over at the given size: range 0 to 359, line size 1,
    // page size 10, then the layout. Set the range and position afterwards; a
    // change of size later lays the dial out again and puts the position to 0.
    explicit CRoundSliderCtrl(QWidget* parent = nullptr, int side = kDefaultSide);

    virtual void SetFormat(const QString& format) { m_strFormat = format; }
    virtual QString GetFormat() const { return m_strFormat; }
    virtual QString GetValueText() const;
    virtual void SetKnobRadius(int radius) { m_nKnobRadius = radius; }
    virtual int GetKnobRadius() const { return m_nKnobRadius; }
    virtual void SetZeroAngle(int degrees) { m_nZeroAngle = degrees; }
    virtual int GetZeroAngle() const { return m_nZeroAngle; }
    virtual void SetInverted(bool inverted) { m_bInverted = inverted; }
    virtual bool GetInverted() const { return m_bInverted; }
    virtual void RecalcLayout();
    // True when the point asked for another position (set and redrawn).
    virtual bool SetPosFromPoint(const QPoint& point);
    virtual void NotifyParent(int code);

    // One key's step, wrapped round the range, then redraw and notify:
    // what the arrow and page keys do, and assistive technology's actions.
    void Step(int delta, int code);

    const round_slider::Layout& GetLayout() const { return m_Layout; }
    round_slider::Dial GetDial() const;
    round_slider::Point GetKnobCentre() const;
    bool IsDragging() const { return m_bDragging; }

    QSize sizeHint() const override { return {kDefaultSide, kDefaultSide}; }

signals:
    // code in the low 16 bits of the trackbar message, the position in the high.
    void Scrolled(int code, int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void redrawNow() { repaint(); }

    round_slider::Layout m_Layout;
    QSize m_LaidOutSize;
    int m_nZeroAngle = 0;
    bool m_bInverted = false;
    QString m_strFormat = round_slider::kDefaultFormat;
    int m_nKnobRadius = round_slider::kDefaultKnobRadius;
    bool m_bDragging = false;
    bool m_bDragMoved = false;
};
