// The strip chart of the mission control page's live trend: the temperature
// of the last ten minutes against the thresholds, a KT431's sampled channels
// in volts on a right axis. For assistive technology it is a chart whose
// description counts the readings and reads the latest.
#pragma once

#include <QWidget>

#include "mission/live_trend.h"

class QPainter;

class CLiveTrendCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CLiveTrendCtrl(QWidget* parent = nullptr);

    void SetTrend(const kt43x::LiveTrend& trend, kt43x::TemperatureUnit unit);
    // An empty chart with the text instead of readings (a source that has none).
    void SetNotice(const QString& text);
    const kt43x::TrendChart& chart() const { return m_Chart; }
    const QString& notice() const { return m_Notice; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void legend(QPainter& painter, const QRectF& where) const;

    kt43x::TrendChart m_Chart;
    QString m_Notice;
};
