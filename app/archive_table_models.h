// The Archive window's two tables as Qt models over the plain listing: the
// missions (sorted by the listing's order, temperatures in the unit chosen)
// and the readings of one mission.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "app_layer.h"
#include "archive_listing.h"

class CMissionTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Kept in the order of the last sort.
    void setRows(std::vector<kt43x::archive::MissionRow> rows);
    const kt43x::archive::MissionRow* row(int index) const;
    int rowOfMission(std::int64_t id) const;  // -1 when not listed
    void setUnit(kt43x::TemperatureUnit unit);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    std::vector<kt43x::archive::MissionRow> m_Rows;
    kt43x::TemperatureUnit m_Unit = kt43x::TemperatureUnit::Fahrenheit;
    kt43x::archive_listing::Column m_SortColumn = kt43x::archive_listing::Column::Start;
    bool m_bAscending = false;  // newest start first, as the archive lists them
};

class CReadingTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<kt43x::archive::ReadingRow> rows);
    const kt43x::archive::ReadingRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<kt43x::archive::ReadingRow> m_Rows;
};
