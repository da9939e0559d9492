// Marker section of the main window: the marker table, the marker buttons and the plot's
// marker requests, all editing the MarkerStore held by Session.
#include "ui/main_window.h"

#include "core/level_units.h"
#include "core/trace_math.h"
#include "ui/main_window_ui.h"
#include "ui/marker_model.h"
#include "ui/spectrum_view.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

// Guards the index arithmetic on a trace: with 0 points the last index in stepMarker() would be
// -1, below the lower bound given to std::clamp.
bool hasLevels(const Trace& t) {
    return !t.levels.isEmpty() && t.points > 0;
}

} // namespace

// The handlers below share one pattern: change the store, then call refreshMarkers(), which
// redraws plot and table from it. The refresh also runs when a request was dropped, so both go
// back to what the store holds.
void MainWindow::setupMarkers() {
    markerModel = new MarkerModel(this);
    // setModel() gives the table a new selection model, so it has to come before the connection to
    // selectionModel() further down.
    ui->markerTable->setModel(markerModel);

    ui->menuView->addAction(ui->mainToolBar->toggleViewAction());
    connect(ui->actionShowMarkers, &QAction::toggled, ui->markerPanel, &QWidget::setVisible);

    // Only the first pane has a stretch factor, so extra room goes to it; the sizes are just the
    // starting split.
    ui->graphSplitter->setStretchFactor(0, 1);
    ui->graphSplitter->setSizes({560, 110});

    // The handlers keep this reference, so markerEdits() has to return the same object for as long
    // as they are connected.
    MarkerStore& store = session.markerEdits();
    SpectrumView* view = ui->spectrum;
    connect(view, &SpectrumView::markerAddRequested, this, [this, &store](double hz) {
        if (std::isfinite(hz))
            store.add(snapToLive(hz));
        refreshMarkers();
    });
    connect(view, &SpectrumView::markerRemoveRequested, this, [this, &store](int i) {
        store.remove(i);
        refreshMarkers();
    });
    connect(view, &SpectrumView::markerMoveRequested, this, [this, &store](int i, double hz) {
        if (std::isfinite(hz))
            store.setFrequency(i, snapToLive(hz));
        refreshMarkers();
    });
    connect(view, &SpectrumView::markerSelectRequested, this, [this, &store](int i) {
        store.select(i);
        refreshMarkers();
    });
    connect(view, &SpectrumView::markerDeltaRequested, this, [this](int i) { toggleDelta(i); });
    connect(view, &SpectrumView::markerStepRequested, this, &MainWindow::stepMarker);
    connect(view, &SpectrumView::markerPeakRequested, this, &MainWindow::markerToPeak);

    connect(ui->addMarkerButton, &QPushButton::clicked, this, [this, &store] {
        store.add(peakPosition());
        refreshMarkers();
    });
    connect(ui->peakMarkerButton, &QPushButton::clicked, this, &MainWindow::markerToPeak);
    connect(ui->deltaMarkerButton, &QPushButton::clicked, this,
            [this, &store] { toggleDelta(store.selected); });
    connect(ui->deleteMarkerButton, &QPushButton::clicked, this, [this, &store] {
        store.remove(store.selected);
        refreshMarkers();
    });
    connect(ui->clearMarkersButton, &QPushButton::clicked, this, [this, &store] {
        store.clear();
        refreshMarkers();
    });
    // An invalid index means that no row is current and becomes -1, the store's value for no
    // selection. refreshMarkers() blocks this signal while it sets the row itself.
    connect(ui->markerTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &store](const QModelIndex& current, const QModelIndex&) {
                store.select(current.isValid() ? current.row() : -1);
                refreshMarkers();
            });
    // A frequency typed into the table is taken as it is, while one from the plot is snapped to a
    // sweep point.
    connect(markerModel, &MarkerModel::frequencyEdited, this, [this, &store](int row, double hz) {
        store.setFrequency(row, hz);
        refreshMarkers();
    });
    refreshMarkers();
}

// Moves a frequency to the nearest point of the live trace: with points every 1 MHz from 100 MHz,
// 100.6 MHz becomes 101 MHz. Without a live trace it comes back unchanged.
double MainWindow::snapToLive(double hz) const {
    const Trace& live = ui->spectrum->trace(0);
    if (!hasLevels(live))
        return hz;
    return live.frequencyAt(live.nearestIndex(hz));
}

double MainWindow::peakPosition() const {
    const PeakPoint p = tracePeak(ui->spectrum->trace(0), true);
    if (std::isfinite(p.hz))
        return snapToLive(p.hz);
    // Without a usable peak the marker goes to the middle of the sweep, so 100 to 200 MHz gives
    // 150 MHz.
    return (session.config().startHz + session.config().stopHz) / 2;
}

void MainWindow::markerToPeak() {
    MarkerStore& store = session.markerEdits();
    const double hz = peakPosition();
    // The button is disabled without a selection, so adding a marker here serves the plot's own
    // peak request.
    if (store.selected < 0)
        store.add(hz);
    else
        store.setFrequency(store.selected, hz);
    refreshMarkers();
}

void MainWindow::toggleDelta(int i) {
    MarkerStore& store = session.markerEdits();
    // An index of -1, as sent when nothing is selected, or one past the end changes nothing.
    if (i >= 0 && i < store.markers.size())
        store.setDelta(i, !store.markers[i].delta);
    refreshMarkers();
}

// Steps in sweep points, not in hertz: the marker's frequency is turned into an index, moved, and
// turned back. Without a selected marker or a live trace nothing moves.
void MainWindow::stepMarker(int points) {
    MarkerStore& store = session.markerEdits();
    const Trace& live = ui->spectrum->trace(0);
    const int s = store.selected;
    if (s >= 0 && s < store.markers.size() && hasLevels(live)) {
        const int k = live.nearestIndex(store.markers[s].hz);
        const int last = live.points - 1;
        // The sum is made in 64 bits so that a large step cannot overflow before it is clamped. In
        // a trace of 450 points, a marker at index 448 stepped by 10 stops at 449.
        const int target = int(std::clamp<qint64>(qint64(k) + points, 0, last));
        store.setFrequency(s, live.frequencyAt(target));
    }
    refreshMarkers();
}

// Carries the store's state one way, to the plot's labels, the table's rows, the selection and the
// buttons. Call it after any change to the markers, the live trace or the level unit.
void MainWindow::refreshMarkers() {
    const MarkerStore& store = session.markerEdits();
    const Trace& live = ui->spectrum->trace(0);
    const LevelUnit unit = ui->spectrum->levelScale().unit;
    const bool relative = session.traces().normalizing();
    // The spacing of the live points serves as the resolution for the texts; 1.0 stands in when
    // there is no trace to take it from.
    const double res = hasLevels(live) ? live.step() : 1.0;

    const QList<MarkerRow> rows = store.readouts(live, markerModel->markerRows());
    // A thousand readout lines a frame are not worth making for a box that is not shown.
    const bool readout = ui->spectrum->readoutShown();
    QList<MarkerLabel> labels;
    labels.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const MarkerRow& row = rows[i];
        labels.append(MarkerLabel{row.hz, row.level, row.name,
                                  readout ? readoutTexts.line(row, res, unit, relative) : QString(),
                                  i == store.selected});
    }
    readoutTexts.trim(rows.size());
    ui->spectrum->setMarkers(labels);
    // The rows go into the model before the selection is set, because the index of a newly added
    // marker is valid only once its row exists.
    markerModel->setMarkers(rows, unit, relative, res);

    QItemSelectionModel* selection = ui->markerTable->selectionModel();
    const QItemSelection selectedBefore = selection->selection();
    const QModelIndex currentBefore = selection->currentIndex();
    {
        // Without the blocker, setting the current row would emit currentRowChanged, whose handler
        // calls this method again. The selection from before is kept above to find out whether the
        // table needs the repaint that the silenced signals would have caused.
        const QSignalBlocker blocker(selection);
        if (store.selected < 0)
            selection->clear();
        else
            selection->setCurrentIndex(markerModel->index(store.selected, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
    }
    // The view repaints the rows whose selection changed only on its own signals.
    if (selection->selection() != selectedBefore || selection->currentIndex() != currentBefore)
        ui->markerTable->viewport()->update();

    // Three buttons act on the selected marker and need one; clearing needs only a list that is
    // not empty.
    const bool selected = store.selected >= 0;
    ui->peakMarkerButton->setEnabled(selected);
    ui->deltaMarkerButton->setEnabled(selected);
    ui->deleteMarkerButton->setEnabled(selected);
    ui->clearMarkersButton->setEnabled(!store.markers.isEmpty());
}
