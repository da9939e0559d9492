// The settings file: restored at the end of construction, written when the window closes.
#include "ui/main_window.h"

#include "core/settings_file.h"
#include "panels/generator_panel.h"
#include "ui/main_window_ui.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// Brings back the last session in dependency order: defaults, then the file, then the widgets,
// then Session. The values go to Session first and are read back from it for display, so the
// controls show what Session holds rather than what the file said.
void MainWindow::restoreSettings() {
    QSettings file(iniReadPath, QSettings::IniFormat);
    SweepConfig& sweep = settings.sweep;
    // These must be set before load() reads the file. They describe a linear sweep from 0 to 350
    // MHz in 450 points, about 0.78 MHz apart.
    sweep.startHz = 0;
    sweep.stopHz = 350000000.0;
    sweep.points = 450;
    sweep.log = false;
    sweep.segments = 0;
    settings.load(file);

    MainWindowUi& f = *ui;
    restoreGeometry(file.value(QLatin1String(WindowStateKey::geometry)).toByteArray());
    f.splitter->restoreState(file.value(QLatin1String(WindowStateKey::splitter)).toByteArray());

    const ViewSettings& view = settings.view;
    f.spectrum->setLevelScale(view);
    // The unit's enum number is used as the item index, so the combo's items must keep the enum's
    // order.
    f.scaleCombo->setCurrentIndex(int(f.spectrum->levelScale().unit));
    f.liveButton->setChecked(view.showLive);
    f.m1Button->setChecked(view.showM1);
    f.m2Button->setChecked(view.showM2);
    f.m3Button->setChecked(view.showM3);

    const HoldMode hold = holdModeAt(settings.holdMode);
    session.setHold(hold);
    session.setAverage(settings.averageCount);
    f.calcCombo->setCurrentIndex(int(hold));
    f.avgCombo->setCurrentIndex(averageIndexOf(settings.averageCount));
    updateAvgLabel();
    f.sweepNameEdit->setText(settings.sweepName);
    tools.restoreState();
    tools.applySettings();

    // The 0 is the state version and must equal the one given to saveState in closeEvent: Qt
    // refuses a state saved under another version and leaves the layout as it was.
    QMainWindow::restoreState(file.value(QLatin1String(WindowStateKey::state)).toByteArray(), 0);
    f.graphSplitter->restoreState(
        file.value(QLatin1String(WindowStateKey::graphSplitter)).toByteArray());
    f.actionShowMarkers->setChecked(
        file.value(QLatin1String(WindowStateKey::showMarkers), true).toBool());
    if (!session.markerEdits().fromString(settings.markerList))
        showStatus(QStringLiteral("Only the first %1 markers were loaded").arg(kMaxMarkers));
    loadMemoryFiles();
    refreshMarkers();

    // With no model this fills the RBW and attenuation lists with the defaults. It has to run
    // before the showConfig below, which selects items in those lists.
    applyModel(nullptr);
    session.setTracking(settings.tracker);
    tracker.showTrackConfig(session.track());
    session.setConfig(settings.sweep);
    showConfig(session.config());
    showScanMode(ScanMode::Off);
    showNoDevice();
    session.setGenerator(settings.generator);
    f.generatorPanel->setConfig(session.gen());
    generator.showActivity(Activity::Analyzer);
}

// Everything the window and Session hold now, into the settings record.
void MainWindow::collectSettings() {
    settings.sweep = session.config();
    settings.generator = session.gen();
    settings.tracker = session.track();
    settings.view = ui->spectrum->levelScale();
    settings.holdMode = int(session.traces().holdMode());
    settings.averageCount = session.traces().averageCount();
    settings.markerList = session.markers().toString();
    tools.collectSettings();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    setRecording(false);
    // Must come before the save: the lambda writes the settings record, which would otherwise lack
    // the latest edits held by Session and the graph.
    collectSettings();
    QString error;
    const bool saved = saveSettingsFile(
        iniPath,
        [this](QSettings& file) {
            settings.save(file);
            MainWindowUi& f = *ui;
            file.setValue(QLatin1String(WindowStateKey::geometry), saveGeometry());
            file.setValue(QLatin1String(WindowStateKey::splitter), f.splitter->saveState());
            file.setValue(QLatin1String(WindowStateKey::state), saveState(0));
            file.setValue(QLatin1String(WindowStateKey::graphSplitter),
                          f.graphSplitter->saveState());
            file.setValue(QLatin1String(WindowStateKey::showMarkers),
                          f.actionShowMarkers->isChecked());
            tools.saveGeometry(file);
        },
        error);
    // The window is going away: a failed save can only be told on the console.
    if (!saved)
        qWarning().noquote() << QStringLiteral("Cannot save %1: %2").arg(iniPath, error);
    // Runs even if the settings could not be saved, and the close is accepted in either case.
    saveMemoryFiles();
    event->accept();
}
