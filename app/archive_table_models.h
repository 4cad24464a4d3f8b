// The Archive window's tables as Qt models over the plain listing: the
// missions (in the archive's order of the column chosen, temperatures in the
// unit chosen, fetched a part at a time as the view reaches them, each part
// asked for and shown when it comes), the readings of one mission and the
// audit trail of one recorder.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_layer.h"
#include "archive_listing.h"

class CMissionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    using Rows = std::optional<std::vector<kt43x::archive::MissionRow>>;
    // Hears a part of the listing, or nothing and why.
    using Fetched = std::function<void(Rows rows, const std::string& why)>;
    // Asks for a part of the listing in an order; done hears it later, on this thread.
    using Fetch = std::function<void(const kt43x::archive::MissionOrder&, const kt43x::archive::ListingPart&,
                                     Fetched done)>;
    static constexpr std::size_t kPartRows = kt43x::archive::kListingPartRows;

    // A new listing of count missions: its first part is asked for in the
    // order of the last sort and takes the place of the rows shown when it
    // comes (listingArrived then); an empty one at once. An answer to an
    // older listing, sort or part is dropped.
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
    // Asks the archive for the rows in the new order; they replace those shown when they come.
    void sort(int column, Qt::SortOrder order) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Asks for the next part; its rows are added when it comes.
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The first part of a new listing has come, or could not be fetched.
    void listingArrived();

private:
    kt43x::archive::MissionOrder order() const;
    // Asks for the first rows in the current order, an answer to anything asked before dropped.
    void askFirst(std::size_t rows);
    void firstArrived(std::uint64_t asked, Rows rows, const std::string& why);
    // The sorted rows in place of those shown, the persistent indexes following their missions.
    void showSorted();

    Fetch m_Fetch;
    std::size_t m_Count = 0;
    std::string m_Failure;
    std::vector<kt43x::archive::MissionRow> m_Rows;
    std::vector<kt43x::archive::MissionRow>
        m_Arriving;              // of a sort, until the selected missions are among them
    std::uint64_t m_nAsked = 0;  // the latest request; answers to earlier ones are dropped
    bool m_bFetching = false;    // a part is on its way
    bool m_bNewListing = false;  // the rows shown are of the listing before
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

class CAuditTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<kt43x::archive::AuditEntry> rows);
    const kt43x::archive::AuditEntry* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<kt43x::archive::AuditEntry> m_Rows;
};
