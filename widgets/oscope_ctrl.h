// The graph of the datalog and histogram pages: one series as a line with
// threshold rows, markers, a cursor that snaps to the record under the mouse
// and zoom by dragging a rectangle, or as 63 bars. The plot is kept in an
// image that is drawn again only when data, size, colours or range change;
// the cursor and the rubber band are XOR-ed into that image, so drawing one
// twice erases it and a mouse move never draws the series again. Each graph
// keeps its own shown range and selection.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "oscope_geometry.h"
#include "oscope_paint.h"

class COScopeCtrl : public QFrame {
    Q_OBJECT
public:
    explicit COScopeCtrl(QWidget* parent = nullptr);

    void SetRange(double lower, double upper, int decimals);
    void SetXUnits(const QString& title);
    void SetYUnits(const QString& title);
    void SetBackgroundColor(const QColor& colour);
    void SetGridColor(const QColor& colour);
    void SetPlotColor(const QColor& colour);
    // These take effect with the next draw.
    void SetGraphMode(oscope::GraphMode mode) { m_Settings.mode = mode; }
    void SetUnitChar(char unit) { m_Settings.unitChar = unit; }
    void SetHistogramScale(int scale) { m_Settings.histogramScale = scale; }
    void SetSampleOffset(int offset) { m_Settings.sampleOffset = offset; }
    void SetHighThreshold(float value) { m_Settings.highThreshold = value; }
    void SetLowThreshold(float value) { m_Settings.lowThreshold = value; }

    void ClearPoints() { m_Series.clear(); }
    void AppendPoint(double value) { m_Series.push_back(value); }
    // Draws the plot again with the data and range as they are now.
    void Redraw();
    void ShowAll();
    void FitToThresholds();
    // Histogram: the X axis spans the bins holding samples, or all of them again.
    void FitToData(bool fit);
    // False, changing nothing, when no region was dragged (the caller says so).
    bool ZoomIn();
    void ZoomOut();
    void SetShowMarkers(bool show);
    // Records first to last of the shown range, as a drag selects them (ZoomIn takes them).
    void SelectRecords(int first, int last);

    double GetHighest() const;
    double GetLowest() const;

    // What a printed report draws: a copy of the graph's data, settings, view and cursor.
    oscope::Plot plot() const;

    const oscope::CursorPoint& cursorPoint() const { return m_CursorPoint; }
    const std::vector<oscope::PlotRecord>& records() const { return m_Drawing.records; }
    const oscope::Limits& limits() const { return m_Drawing.limits; }
    const oscope::Settings& settings() const { return m_Settings; }
    const std::vector<double>& series() const { return m_Series; }
    const oscope::ViewState& view() const { return m_View; }
    // The surface as shown, cursor and rubber band included.
    const QImage& surface() const { return m_Surface; }

signals:
    // The cursor snapped to another record.
    void cursorMoved();
    // A drag or Shift with an arrow key changed the selection.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Invalidate();
    void RenderIfDue();
    void Render();
    void SendLimits() const;

    void MoveCursor(QPoint mouse);
    void PlaceCursor(int record, QPoint mouse);
    void DragTo(QPoint mouse);
    void SelectByKeys(int record);
    void XorRect(const QRect& r, const QColor& colour);
    // The same on the surface only, for a draw that repaints everything anyway.
    QRect XorPixels(const QRect& r, const QColor& colour);
    int CursorWidth() const;
    // After a draw: the cursor stays on its sample while the new point table holds it.
    void FollowCursor();
    void XorColumns(int x, int width, const QColor& colour);
    void UpdateDescription();
    QPoint ToClient(QPoint widgetPoint) const;

    oscope::Settings m_Settings;
    std::vector<double> m_Series;
    oscope::ViewState m_View;
    oscope::Colours m_Colours{Qt::white, Qt::white, Qt::black};
    oscope::Drawing m_Drawing;
    QImage m_Surface;
    bool m_bDrawDue = true;
    std::string m_RangeText;  // what the last draw shows, in words

    oscope::CursorPoint m_CursorPoint;
    std::optional<int> m_CursorLineX;  // the cursor line on the surface

    bool m_bDragging = false;
    QPoint m_DragStart;
    QPoint m_DragPoint;
    QRect m_PrevRect;                // the rubber band on the surface; empty when none
    std::optional<int> m_KeyAnchor;  // record where a Shift selection began
};
