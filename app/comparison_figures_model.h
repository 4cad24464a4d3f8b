// The comparison window's table: one row per mission with its figures
// (comparison::figures), each part formatted as the datalog statistics are.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <vector>

#include "app_layer.h"
#include "mission/comparison.h"

// A read-only table model that holds copies of formatted text, so it does not depend on the
// comparison after setComparison returns.
class CComparisonFiguresModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The values are column indexes and must keep the order of the titles and of the row built in
    // setComparison. ColumnCount stays last, because it sizes both arrays.
    enum Column {
        Label,
        Samples,
        First,
        Last,
        Minimum,
        MinimumAt,
        Maximum,
        MaximumAt,
        Mean,
        StandardDeviation,
        MeanKinetic,
        High,
        Above,
        Low,
        Below,
        Alarms,
        ColumnCount
    };

    void setComparison(const kt43x::comparison::Comparison& comparison);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // One entry per mission, in the comparison's order.
    std::vector<std::array<QString, ColumnCount>> m_Rows;
};
