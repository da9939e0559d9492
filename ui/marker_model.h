#pragma once

#include "core/level_units.h"
#include "core/marker_store.h"

#include <QAbstractTableModel>
#include <QList>

// The marker table: one row per marker with its name, frequency, level and the distance to
// the reference marker. Read-only except the frequency, whose edits are passed on as
// frequencyEdited; the rows change only through setMarkers.
class MarkerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        NameColumn = 0,
        FrequencyColumn,
        LevelColumn,
        DeltaHzColumn,
        DeltaLevelColumn
    };
    static constexpr int kColumnCount = 5;

    explicit MarkerModel(QObject* parent = nullptr);
    ~MarkerModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces the rows; a changed row count resets the model, otherwise each column tells the
    // span of rows whose cells changed.
    void setMarkers(const QList<MarkerRow>& rows, LevelUnit unit, bool relative, double resolution);

    const QList<MarkerRow>& markerRows() const { return rows; }

signals:
    void frequencyEdited(int row, double hz);

private:
    QString displayText(const MarkerRow& row, int column) const;

    QList<MarkerRow> rows;
    double resolution = 1.0;         // Hz, never below 1
    LevelUnit unit = LevelUnit::Dbm; // unit of the Level column
    bool relative = false;           // levels against the normalization reference
};
