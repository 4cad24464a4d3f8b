/*
 * Keeps the table as finished text: setComparison computes and formats every cell once, and data
 * only hands the strings out. A change of unit or alignment therefore shows only after
 * setComparison is called again.
 */
#include "comparison_figures_model.h"

#include "mission/datalog_stats.h"

using namespace kt43x;

namespace {

// The titles stand in the order of the Column enum, and setComparison fills its rows in that order
// too. A column added to the enum alone would leave a null title at the end.
constexpr const char* kHeaders[CComparisonFiguresModel::ColumnCount] = {
    "Mission", "Samples", "First", "Last", "Minimum",    "Minimum at", "Maximum",    "Maximum at",
    "Mean",    "Std dev", "MKT",   "High", "Time above", "Low",        "Time below", "Alarm Hi / Lo"};

}  // namespace

void CComparisonFiguresModel::setComparison(const comparison::Comparison& comparison) {
    // The reset makes attached views drop their indexes and ask for the rows anew, since the
    // number of missions may have changed. All changes to m_Rows must stay between begin and end.
    beginResetModel();
    m_Rows.clear();
    const auto figures = comparison::figures(comparison);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Figures and missions are matched by position: entry i of both is the same mission.
        const auto& compared = comparison.missions[i];
        const auto& s = figures[i];
        const auto t = datalog::statistics_texts(compared.mission, {comparison.unit, compared.channel}, s);
        const auto q = [](const std::string& text) { return QString::fromStdString(text); };
        m_Rows.push_back({q(compared.label), QString::number(s.count), q(t.first), q(t.last), q(t.minimum),
                          q(t.minimumAt), q(t.maximum), q(t.maximumAt), q(t.mean), q(t.standardDeviation),
                          q(t.meanKinetic), q(t.high), q(t.above), q(t.low), q(t.below), q(t.alarms)});
    }
    endResetModel();
}

int CComparisonFiguresModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, so a valid parent, which is a cell, has
    // none.
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CComparisonFiguresModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CComparisonFiguresModel::data(const QModelIndex& index, int role) const {
    // Roles other than the display text get an empty value, which leaves alignment, font and
    // colours to the view.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
    return m_Rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant CComparisonFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row titles, other roles and sections out of range go to the base class, so kHeaders is never
    // indexed outside its bounds.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return kHeaders[section];
}
