/*
 * Turns a list of marker rows into the cells of a flat Qt table and takes edits of their
 * frequency. setMarkers stores the rows together with the unit, relative flag and resolution that
 * displayText formats them with, then signals which cells attached views should ask for again
 * through data. An edit runs the other way: setData parses the typed text and emits
 * frequencyEdited but leaves the rows alone, so a new value shows only once setMarkers brings it.
 */
#include "ui/marker_model.h"

#include "core/level_units.h"
#include "core/quantity_text.h"
#include "core/same_bits.h"

#include <algorithm>
#include <cmath>
#include <utility>

MarkerModel::MarkerModel(QObject* parent) : QAbstractTableModel(parent) {}

MarkerModel::~MarkerModel() = default;

int MarkerModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children; only the invisible root has rows.
    return parent.isValid() ? 0 : int(rows.size());
}

int MarkerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString MarkerModel::displayText(const MarkerRow& row, int column) const {
    switch (column) {
    case NameColumn:
        return row.name;
    case FrequencyColumn:
        return formatFrequency(row.hz, resolution);
    case LevelColumn:
        return formatLevel(unit, relative, row.level);
    case DeltaHzColumn:
        // A NaN deltaLevel blanks both delta columns, so the test is on the level here too:
        // deltaHz may hold an ordinary number such as 0 in such a row.
        if (std::isnan(row.deltaLevel))
            return {};
        return QString(row.deltaHz >= 0 ? QStringLiteral("+") : QString()) +
               formatFrequency(row.deltaHz, resolution);
    case DeltaLevelColumn:
        if (std::isnan(row.deltaLevel))
            return {};
        // Zero counts as positive: 3.14 gives "+3.1 dB", 0 gives "+0.0 dB", and -2.5 brings its
        // own minus sign.
        return QStringLiteral("%1%2 dB")
            .arg(row.deltaLevel >= 0 ? QStringLiteral("+") : QString())
            .arg(row.deltaLevel, 0, 'f', 1);
    default:
        return {};
    }
}

QVariant MarkerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size() || index.column() < 0 ||
        index.column() >= kColumnCount)
        return {};
    const MarkerRow& row = rows[index.row()];
    switch (role) {
    case Qt::TextAlignmentRole:
        return int((index.column() == NameColumn ? Qt::AlignHCenter : Qt::AlignRight) |
                   Qt::AlignVCenter);
    case Qt::EditRole:
        // The editor starts from plain MHz down to 1 Hz, whatever the display resolution:
        // 2450000000 Hz gives "2450.000000". setData hands parseFrequency the same 1e6, so the two
        // must change together.
        if (index.column() == FrequencyColumn)
            return QString::number(row.hz / 1e6, 'f', 6);
        return {};
    case Qt::DisplayRole:
        return displayText(row, index.column());
    default:
        return {};
    }
}

bool MarkerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != FrequencyColumn ||
        index.row() < 0 || index.row() >= rows.size())
        return false;
    const std::optional<double> hz = parseFrequency(value.toString(), 1e6);
    if (!hz || !std::isfinite(*hz))
        return false;
    // True means the edit was passed on, not stored, hence no dataChanged here.
    emit frequencyEdited(index.row(), *hz);
    return true;
}

QVariant MarkerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Marker");
    case FrequencyColumn:
        return QStringLiteral("Frequency");
    case LevelColumn:
        return QStringLiteral("Level");
    case DeltaHzColumn:
        return QStringLiteral("Δ Frequency");
    case DeltaLevelColumn:
        return QStringLiteral("Δ Level");
    default:
        return {};
    }
}

Qt::ItemFlags MarkerModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == FrequencyColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

namespace {

// Whether the cell of column may show another text for is than for was; settingsChanged when
// the unit, the relative levels or the resolution changed.
bool textMayDiffer(int column, const MarkerRow& was, const MarkerRow& is, bool settingsChanged) {
    switch (column) {
    case MarkerModel::NameColumn:
        return was.name != is.name;
    case MarkerModel::FrequencyColumn:
        return settingsChanged || !sameBits(was.hz, is.hz);
    case MarkerModel::LevelColumn:
        return settingsChanged || !sameBits(was.level, is.level);
    case MarkerModel::DeltaHzColumn:
        // The cell is blank while deltaLevel is NaN, so a change from NaN to a number alters its
        // text even if deltaHz stays the same.
        return settingsChanged || !sameBits(was.deltaHz, is.deltaHz) ||
               std::isnan(was.deltaLevel) != std::isnan(is.deltaLevel);
    case MarkerModel::DeltaLevelColumn:
        // Settings don't matter here: displayText writes this column in dB with one decimal
        // whatever the unit or resolution.
        return !sameBits(was.deltaLevel, is.deltaLevel);
    default:
        return true;
    }
}

} // namespace

void MarkerModel::setMarkers(const QList<MarkerRow>& newRows, LevelUnit newUnit, bool newRelative,
                             double newResolution) {
    // NaN would make every frequency text meaningless; the resolution is at least 1 Hz.
    const double res = std::isnan(newResolution) ? 1.0 : std::max(newResolution, 1.0);
    // An unknown unit would index past the unit table; show dBm instead.
    if (newUnit < LevelUnit::Dbm || newUnit > LevelUnit::Millivolt)
        newUnit = LevelUnit::Dbm;
    if (newRows.size() != rows.size()) {
        // Rows and settings all change inside the reset, since views read the model again when it
        // ends.
        beginResetModel();
        rows = newRows;
        unit = newUnit;
        relative = newRelative;
        resolution = res;
        endResetModel();
        return;
    }
    // Must be worked out before the members below are overwritten.
    const bool settingsChanged =
        newUnit != unit || newRelative != relative || !sameBits(res, resolution);
    // The new rows are in place before any dataChanged goes out, because a view may call data from
    // within the signal; the old ones stay for comparison.
    const QList<MarkerRow> old = std::exchange(rows, newRows);
    unit = newUnit;
    relative = newRelative;
    resolution = res;
    // Each column tells the rows between the first and the last whose text may have changed,
    // so that the table repaints those cells only: names and frequencies mostly stay while
    // the levels move with every sweep.
    for (int column = 0; column < kColumnCount; ++column) {
        // -1 means no change found, and then no signal. If rows 2 and 5 differ, the span is 2 to 5
        // and takes in the unchanged 3 and 4.
        int first = -1;
        int last = -1;
        for (int r = 0; r < rows.size(); ++r) {
            if (textMayDiffer(column, old[r], rows[r], settingsChanged)) {
                if (first < 0)
                    first = r;
                last = r;
            }
        }
        if (first >= 0)
            emit dataChanged(index(first, column), index(last, column), {Qt::DisplayRole});
    }
}
