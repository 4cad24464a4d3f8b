// The indicator lamp: a 16 x 16 lamp, lit, dark or grey, drawn over whatever
// lies beneath it, that can flash for a given time.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "lamp_geometry.h"

class CLampCtrl : public QWidget {
    Q_OBJECT
public:
    // Colour rows of the lamp picture; shapes are offsets added to them.
    static constexpr int kRed = 0, kGreen = 16, kYellow = 32, kBlue = 48;
    static constexpr int kRound = 0, kSquare = 64;

    explicit CLampCtrl(QWidget* parent = nullptr);

    void Set(int colourRow, int stateColumn, int shapeOffset);
    // Lit for the given time, then dark; a new flash restarts the time.
    void Flash(int milliseconds);
    // What the lamp stands for, for assistive technology (its label's text).
    void SetLabel(const QString& label);

    int GetColourRow() const { return m_nColourRow; }
    int GetStateColumn() const { return m_nStateColumn; }
    int GetShapeOffset() const { return m_nShapeOffset; }
    bool IsFlashing() const { return m_bFlashing; }
    // Tests read its interval and fire it through onFlashTimer.
    const QTimer& FlashTimer() const { return m_FlashTimer; }

    QSize sizeHint() const override { return {lamp::kCell, lamp::kCell}; }

public slots:
    void onFlashTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_Picture;
    int m_nColourRow = kRed;
    int m_nStateColumn = lamp::kDark;
    int m_nShapeOffset = kRound;
    bool m_bFlashing = false;
    QTimer m_FlashTimer;
};
