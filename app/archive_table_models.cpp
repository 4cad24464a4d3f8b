/*
 * Feeds three flat tables to Qt views, with the cell texts and titles coming from archive_listing.
 * The reading and audit tables are handed all their rows at once, while the mission table asks for
 * parts through a callback and goes on showing its old rows until an answer comes. Each new
 * listing or sort takes a new request number, and an answer carrying an older number is dropped.
 * First parts and sorts gather in m_Arriving and then replace m_Rows, by a model reset for a new
 * listing or a layout change for a sort; later parts are appended.
 */
#include "archive_table_models.h"

#include <algorithm>

using namespace kt43x;
using archive_listing::AuditColumn;
using archive_listing::Column;
using archive_listing::ReadingColumn;

namespace {

// Shared by the mission and reading tables, so that numbers line up at their last digit.
QVariant rightAligned() { return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter); }

}  // namespace

// The count applies at once but the rows shown are still the old ones. Until the first part
// arrives m_bFetching holds back fetchMore, which would otherwise add rows of the new listing to
// those of the old.
void CMissionTableModel::setListing(Fetch fetch, std::size_t count) {
    m_Fetch = std::move(fetch);
    m_Count = count;
    m_Failure.clear();
    if (m_Fetch && m_Count > 0) {
        // Stays set until the first part arrives, so a sort made in between still ends in a reset
        // and in listingArrived.
        m_bNewListing = true;
        askFirst(kPartRows);
        return;
    }
    // Nothing is asked for here, so the number is raised by hand; otherwise a late answer to the
    // listing before would fill the empty table.
    ++m_nAsked;
    m_bFetching = m_bNewListing = false;
    beginResetModel();
    m_Rows.clear();
    endResetModel();
    emit listingArrived();
}

archive::MissionOrder CMissionTableModel::order() const {
    return archive_listing::order_of(m_SortColumn, m_bAscending);
}

void CMissionTableModel::askFirst(std::size_t rows) {
    // The callback keeps this number by value, and firstArrived compares it with the latest.
    const std::uint64_t asked = ++m_nAsked;
    m_bFetching = true;
    m_Arriving.clear();
    m_Fetch(order(), {0, rows},
            [this, asked](Rows part, const std::string& why) { firstArrived(asked, std::move(part), why); });
}

// Takes the answers for a new listing and for a sort. A sort may come through here several times
// under one number, adding to m_Arriving each time.
void CMissionTableModel::firstArrived(std::uint64_t asked, Rows rows, const std::string& why) {
    if (asked != m_nAsked) return;
    if (!rows) m_Failure = why;
    // A failed part adds nothing: value_or supplies an empty vector.
    for (auto& row : rows.value_or(std::vector<archive::MissionRow>{})) m_Arriving.push_back(std::move(row));
    if (m_bNewListing) {
        // The flags fall before the reset, so a view that asks canFetchMore while it resets gets
        // the answer for the new rows.
        m_bFetching = m_bNewListing = false;
        beginResetModel();
        m_Rows = std::move(m_Arriving);
        endResetModel();
        emit listingArrived();
        return;
    }
    // A sort: on until the selected missions are among the rows.
    const QModelIndexList selected = persistentIndexList();
    // Looks up the mission behind each persistent index, by id, among the rows that have arrived.
    // An index with no row counts as found, and with no indexes at all the first part is enough.
    const bool among = std::all_of(selected.begin(), selected.end(), [&](const QModelIndex& i) {
        const archive::MissionRow* mission = row(i.row());
        return !mission || std::any_of(m_Arriving.begin(), m_Arriving.end(),
                                       [&](const archive::MissionRow& r) { return r.id == mission->id; });
    });
    // A failure, an empty part or the full count also ends the search, as asking again could not
    // find the mission. With 250 listed, a selected mission that is 230th in the new order keeps
    // it going until 230 or more have arrived.
    if (among || !rows || rows->empty() || m_Arriving.size() >= m_Count) {
        m_bFetching = false;
        showSorted();
        return;
    }
    // Goes on from the rows gathered so far under the same number, so a newer sort or listing
    // stops the whole chain. m_bFetching stays set throughout.
    m_Fetch(order(), {m_Arriving.size(), kPartRows}, [this, asked](Rows part, const std::string& failure) {
        firstArrived(asked, std::move(part), failure);
    });
}

// The order of steps matters: the signal first, because views may make persistent indexes in
// answer to it, then the ids while m_Rows still holds the old rows, and only then the exchange.
void CMissionTableModel::showSorted() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::int64_t> missions;
    for (const QModelIndex& i : before) missions.push_back(row(i.row()) ? row(i.row())->id : 0);
    m_Rows = std::move(m_Arriving);
    m_Arriving.clear();
    // One new index for each old one, at the same position, as changePersistentIndexList pairs
    // them. A mission that is not among the new rows gives row -1 and so an invalid index, which
    // drops it from the selection.
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfMission(missions[static_cast<std::size_t>(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// One part at a time, and none after a failure until setListing clears it.
bool CMissionTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_Fetch && m_Failure.empty() && !m_bFetching && m_Rows.size() < m_Count;
}

void CMissionTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // The number is read, not raised: this part belongs to the current order and is dropped if a
    // sort or a new listing comes first.
    const std::uint64_t asked = m_nAsked;
    m_bFetching = true;
    m_Fetch(order(), {m_Rows.size(), kPartRows}, [this, asked](Rows part, const std::string& why) {
        // Returns before touching m_bFetching, which by now may belong to the newer request.
        if (asked != m_nAsked) return;
        m_bFetching = false;
        if (!part) {
            m_Failure = why;
            return;
        }
        // A listing that shrank since it was counted ends where the archive ends.
        if (part->empty()) {
            // Lowering the count to the rows held makes canFetchMore false, so the view stops
            // asking.
            m_Count = m_Rows.size();
            return;
        }
        // Qt wants the first and last new row, both included: 50 rows added to 200 are 200 to 249.
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(part->size()) - 1);
        for (auto& row : *part) m_Rows.push_back(std::move(row));
        endInsertRows();
    });
}

// Null outside the fetched rows, which also covers the -1 of an invalid index. The pointer holds
// only until the rows change, as an added part may move them in memory.
const archive::MissionRow* CMissionTableModel::row(int index) const {
    return index >= 0 && index < rowCount() ? &m_Rows[static_cast<std::size_t>(index)] : nullptr;
}

int CMissionTableModel::rowOfMission(std::int64_t id) const {
    for (std::size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].id == id) return static_cast<int>(i);
    return -1;
}

// The rows hold Celsius, so nothing is fetched again; the views are told to ask for the titles and
// texts anew.
void CMissionTableModel::setUnit(TemperatureUnit unit) {
    m_Unit = unit;
    emit headerDataChanged(Qt::Horizontal, 0, archive_listing::kColumns - 1);
    if (!m_Rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, archive_listing::kColumns - 1));
}

// Zero below a valid parent, as a table's cells have no children.
int CMissionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CMissionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : archive_listing::kColumns;
}

QVariant CMissionTableModel::data(const QModelIndex& index, int role) const {
    const archive::MissionRow* mission = row(index.row());
    if (!mission) return {};
    if (index.column() < 0 || index.column() >= archive_listing::kColumns) return {};
    const auto column = static_cast<Column>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(archive_listing::cell_text(*mission, column, m_Unit));
        case Qt::TextAlignmentRole:
            return archive_listing::numeric_column(column) ? rightAligned() : QVariant();
        // The search also finds the user memory, which has no column.
        case Qt::ToolTipRole:
            return mission->summary.userMemory.empty()
                       ? QVariant()
                       : QVariant("User memory: " + QString::fromStdString(mission->summary.userMemory));
        default: return {};
    }
}

QVariant CMissionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles go to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= archive_listing::kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(archive_listing::column_title(static_cast<Column>(section), m_Unit));
}

// The selection follows its missions to their new rows.
void CMissionTableModel::sort(int column, Qt::SortOrder order) {
    // Qt passes -1 for no sorting, and the order then stays as it was.
    if (column < 0 || column >= archive_listing::kColumns) return;
    m_SortColumn = static_cast<Column>(column);
    m_bAscending = order == Qt::AscendingOrder;
    // Without missions the choice is still kept, and the next setListing asks in that order.
    if (!m_Fetch || m_Count == 0) return;
    // As many rows as were fetched, in the new order; a new listing on its way comes in it.
    askFirst(m_bNewListing ? kPartRows : std::max(m_Rows.size(), kPartRows));
}

// A reset ends the selection and every persistent index, so a row chosen before must be chosen
// again.
void CReadingTableModel::setRows(std::vector<archive::ReadingRow> rows) {
    beginResetModel();
    m_Rows = std::move(rows);
    endResetModel();
}

const archive::ReadingRow* CReadingTableModel::row(int index) const {
    return index >= 0 && index < rowCount() ? &m_Rows[static_cast<std::size_t>(index)] : nullptr;
}

int CReadingTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CReadingTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : archive_listing::kReadingColumns;
}

QVariant CReadingTableModel::data(const QModelIndex& index, int role) const {
    const archive::ReadingRow* reading = row(index.row());
    if (!reading || index.column() < 0 || index.column() >= archive_listing::kReadingColumns) return {};
    const auto column = static_cast<ReadingColumn>(index.column());
    if (role == Qt::DisplayRole)
        return QString::fromStdString(archive_listing::reading_cell_text(*reading, column));
    // Only the reading's number and its sample count are numbers here; the rest keep the view's
    // default alignment.
    if (role == Qt::TextAlignmentRole &&
        (column == ReadingColumn::Reading || column == ReadingColumn::Samples))
        return rightAligned();
    return {};
}

QVariant CReadingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= archive_listing::kReadingColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(archive_listing::reading_column_title(static_cast<ReadingColumn>(section)));
}

void CAuditTableModel::setRows(std::vector<archive::AuditEntry> rows) {
    beginResetModel();
    m_Rows = std::move(rows);
    endResetModel();
}

// Null outside the rows, and valid only until the next setRows.
const archive::AuditEntry* CAuditTableModel::row(int index) const {
    return index >= 0 && index < rowCount() ? &m_Rows[static_cast<std::size_t>(index)] : nullptr;
}

int CAuditTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CAuditTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : archive_listing::kAuditColumns;
}

// The tooltip repeats the text, for a detail wider than its column.
QVariant CAuditTableModel::data(const QModelIndex& index, int role) const {
    const archive::AuditEntry* entry = row(index.row());
    if (!entry || index.column() < 0 || index.column() >= archive_listing::kAuditColumns) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return QString::fromStdString(
        archive_listing::audit_cell_text(*entry, static_cast<AuditColumn>(index.column())));
}

QVariant CAuditTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= archive_listing::kAuditColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(archive_listing::audit_column_title(static_cast<AuditColumn>(section)));
}
