// The comparison graph on the screen: the missions' lines with the legend,
// zoomed by dragging across the plot or with Zoom In / Zoom Out / Fit, and a
// cursor that a click or the arrow keys move. The chart is kept in an image
// drawn again only when the comparison, size or span change; a cursor move
// repaints its old and new columns alone. For assistive technology it is a
// chart whose description names the series and reads the cursor.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "compare_chart.h"

class CCompareChartCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CCompareChartCtrl(QWidget* parent = nullptr);

    // The span and the cursor stay while the axis does (the same alignment); a new axis shows its whole span.
    void SetComparison(const kt43x::comparison::Comparison& comparison);
    const kt43x::comparison::Comparison& comparison() const { return m_Comparison; }
    const compare_chart::Chart& chart() const { return m_Chart; }
    const compare_chart::Span& span() const { return m_Span; }

    void ZoomIn();
    void ZoomOut();
    void Fit();

    // Minutes on the axis, whole; nothing when no cursor is set.
    const std::optional<double>& cursor() const { return m_Cursor; }
    void SetCursor(std::optional<double> minutes);

signals:
    void cursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(const compare_chart::Span& span);
    void layOut();
    void updateDescription();
    QRect columnOf(const std::optional<double>& minutes) const;
    QRect bandRect() const;

    kt43x::comparison::Comparison m_Comparison;
    compare_chart::Span m_Span;
    compare_chart::Chart m_Chart;
    QImage m_Surface;  // the chart without the cursor
    std::optional<double> m_Cursor;
    std::optional<int> m_DragFrom, m_DragTo;  // the rubber band's edges while dragging
};
