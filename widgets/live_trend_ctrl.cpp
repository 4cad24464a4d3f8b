/*
 * Draws a trend as a strip chart: dashed threshold lines, voltages against the right axis and the
 * temperature against the left. SetTrend and SetNotice replace the chart, the notice and the
 * accessible description together, so that what is painted and what is read out match. paintEvent
 * works from the stored chart alone and maps its values to pixels with small local functions.
 */
#include "live_trend_ctrl.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "accessible_roles.h"

namespace {

// The bottom margin holds two rows of 16, for the time axis and the legend, and a gap of 2,
// together 34: a widget 200 high leaves 200 - 8 - 34 = 158 for the plot.
constexpr int kLeftAxis = 40, kRightAxis = 46, kTopMargin = 8, kAxisRow = 16,
              kBottomMargin = 2 * kAxisRow + 2;
const QColor kTemperatureColor{160, 0, 0};
const QColor kVoltColors[] = {QColor(0, 110, 0), QColor(0, 70, 200), QColor(150, 90, 0)};

}  // namespace

CLiveTrendCtrl::CLiveTrendCtrl(QWidget* parent) : QWidget(parent) {
    ui::InstallAccessibleRoles();
    setAccessibleName("Live trend");
    // Fills m_Chart before the first paint, which divides by its span and by its top minus its
    // bottom.
    SetTrend({}, kt43x::TemperatureUnit::Celsius);
}

void CLiveTrendCtrl::SetTrend(const kt43x::LiveTrend& trend, kt43x::TemperatureUnit unit) {
    m_Chart = kt43x::trend_chart(trend, unit);
    m_Notice.clear();
    setAccessibleDescription(QString::fromStdString(kt43x::trend_description(trend, unit)));
    update();
}

void CLiveTrendCtrl::SetNotice(const QString& text) {
    // The unit is read back from the old chart, so the axis keeps the one last set.
    m_Chart = kt43x::trend_chart({}, kt43x::unit_of_letter(m_Chart.unit));
    m_Notice = text;
    setAccessibleDescription(text);
    update();
}

// The series drawn, each named in its colour, in the row below the time axis.
void CLiveTrendCtrl::legend(QPainter& painter, const QRectF& where) const {
    std::vector<std::pair<QString, QColor>> names;
    if (!m_Chart.temperature.empty()) names.emplace_back(QString(QChar(m_Chart.unit)), kTemperatureColor);
    for (std::size_t c = 0; c < kt43x::kTrendChannels; ++c)
        if (!m_Chart.volts[c].empty()) names.emplace_back(QString("ADC %1").arg(c + 1), kVoltColors[c]);
    const QFontMetricsF metrics(painter.font());
    double width = 0;
    // The width is summed first because the row is centred. The two blanks that separate the names
    // must be counted alike in both loops.
    for (const auto& [name, color] : names) width += metrics.horizontalAdvance(name + "  ");
    double x = where.center().x() - width / 2;
    for (const auto& [name, color] : names) {
        painter.setPen(color);
        painter.drawText(QRectF(x, where.top(), where.width(), where.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        x += metrics.horizontalAdvance(name + "  ");
    }
}

void CLiveTrendCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRectF plot(kLeftAxis, kTopMargin, width() - kLeftAxis - kRightAxis,
                      height() - kTopMargin - kBottomMargin);
    painter.setPen(Qt::gray);
    painter.drawRect(plot);

    const auto x = [&](double seconds) {
        return plot.left() + plot.width() * seconds / m_Chart.span_seconds;
    };
    const auto y = [&](double value, double bottom, double top) {
        // Pixel rows grow downwards, so the height is taken off the bottom edge: with limits 20
        // and 30, the value 25 lands half way up. The two limits must differ.
        return plot.bottom() - plot.height() * (value - bottom) / (top - bottom);
    };
    const auto temperatureY = [&](double value) { return y(value, m_Chart.bottom, m_Chart.top); };

    painter.setPen(Qt::black);
    const QString unit = QString(QChar(m_Chart.unit));
    // With the plot's top at 8 the label's box runs from 2 to 16, so its middle lies about level
    // with the plot's edge.
    painter.drawText(QRectF(0, plot.top() - 6, kLeftAxis - 4, 14), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(m_Chart.top) + " " + unit);
    painter.drawText(QRectF(0, plot.bottom() - 8, kLeftAxis - 4, 14), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(m_Chart.bottom) + " " + unit);
    const QRectF timeRow(plot.left(), plot.bottom() + 2, plot.width(), kAxisRow);
    painter.drawText(timeRow, Qt::AlignLeft | Qt::AlignVCenter, "-10 min");
    painter.drawText(timeRow, Qt::AlignRight | Qt::AlignVCenter, "now");

    const std::pair<const std::optional<double>*, QColor> lines[] = {{&m_Chart.low_line, QColor(0, 0, 200)},
                                                                     {&m_Chart.high_line, QColor(200, 0, 0)}};
    for (const auto& [line, color] : lines) {
        // The pair holds a pointer to an optional; a threshold that is not set gets no line.
        if (!*line) continue;
        painter.setPen(QPen(color, 1, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), temperatureY(**line)),
                         QPointF(plot.right(), temperatureY(**line)));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    const auto polyline = [&](const std::vector<kt43x::ChartPoint>& points, const QColor& color, auto toY) {
        if (points.empty()) return;
        QPainterPath path(QPointF(x(points.front().seconds), toY(points.front().value)));
        for (const auto& p : points) path.lineTo(x(p.seconds), toY(p.value));
        painter.setPen(QPen(color, 1.5));
        painter.drawPath(path);
        // A single reading gives a path without length, so a small circle marks it.
        if (points.size() == 1) painter.drawEllipse(path.currentPosition(), 2, 2);
    };
    bool volts = false;
    for (std::size_t c = 0; c < kt43x::kTrendChannels; ++c) {
        volts = volts || !m_Chart.volts[c].empty();
        polyline(m_Chart.volts[c], kVoltColors[c], [&](double v) { return y(v, 0, m_Chart.volts_top); });
    }
    // Comes after the voltages, so the temperature lies on top where the curves cross.
    polyline(m_Chart.temperature, kTemperatureColor, temperatureY);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(Qt::black);
    // The right axis gets its labels when at least one channel has readings.
    if (volts) {
        painter.drawText(QRectF(plot.right() + 4, plot.top() - 6, kRightAxis - 4, 14),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_Chart.volts_top, 'f', 2) + " V");
        painter.drawText(QRectF(plot.right() + 4, plot.bottom() - 8, kRightAxis - 4, 14),
                         Qt::AlignLeft | Qt::AlignVCenter, "0 V");
    }
    legend(painter, timeRow.translated(0, kAxisRow));
    // The notice comes last, wrapped and centred over the plot.
    if (!m_Notice.isEmpty()) painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, m_Notice);
}
