// Recording of every completed sweep into a folder of its own.
#include "ui/main_window.h"

#include "ui/main_window_ui.h"

#include <QAction>
#include <QStatusBar>

void MainWindow::setRecording(bool on) {
    // A request for the state already in force leaves the recorder and its folder alone.
    if (on == recorder.isRecording())
        return;
    if (on) {
        QString error;
        if (recorder.start(settings.recordFolder, settings.csv, error)) {
            statusBar()->showMessage(QStringLiteral("Recording to ") + recorder.folder, 5000);
        } else {
            showStatus(QStringLiteral("Cannot record: ") + error);
            // A failed start falls through as off, so the action below goes back to unchecked.
            on = false;
        }
    } else {
        recorder.stop();
    }
    // setChecked would otherwise emit toggled as if the user had clicked.
    const bool wasBlocked = ui->actionRecord->blockSignals(true);
    ui->actionRecord->setChecked(on);
    ui->actionRecord->blockSignals(wasBlocked);
}
