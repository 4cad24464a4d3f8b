// The Archive window's two tables as Qt models over the plain listing: the
// missions (in the archive's order of the column chosen, temperatures in the
// unit chosen, fetched a part at a time as the view reaches them) and the
// readings of one mission.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "app_layer.h"
#include "archive_listing.h"

class CMissionTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A part of the listing in an order, or nothing and why.
    using Fetch = std::function<std::optional<std::vector<kt43x::archive::MissionRow>>(
        const kt43x::archive::MissionOrder&, const kt43x::archive::ListingPart&, std::string* why)>;
    static constexpr std::size_t kPartRows = kt43x::archive::kListingPartRows;

    // A new listing of count missions; its first part is fetched at once, in the order of the last sort.
    void setListing(Fetch fetch, std::size_t count);
    std::size_t listed() const { return m_Count; }
    // Why the last part could not be fetched; empty while every part came.
    const std::string& failure() const { return m_Failure; }
    const kt43x::archive::MissionRow* row(int index) const;
    int rowOfMission(std::int64_t id) const;  // -1 when not fetched
    void setUnit(kt43x::TemperatureUnit unit);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    // The rows from the first up to at least `rows`, in the current order, in place of those fetched.
    std::vector<kt43x::archive::MissionRow> fetchFirst(std::size_t rows);

    Fetch m_Fetch;
    std::size_t m_Count = 0;
    std::string m_Failure;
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
