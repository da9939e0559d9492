// Scan buttons and the counters of complete sweeps.
#include "ui/main_window.h"

#include "ui/main_window_ui.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <cmath>

// Off also gives the look with no scan: up, "Scan", usable while the analyzer is connected.
void MainWindow::showScanMode(ScanMode mode) {
    const bool continuous = mode == ScanMode::Continuous;
    ui->scanButton->setChecked(continuous);
    ui->scanButton->setText(continuous ? QStringLiteral("Stop") : QStringLiteral("Scan"));
    ui->scanButton->setEnabled(session.analyzerOpen());
    // A single sweep needs both an open analyzer and no scan running, while the scan button stays
    // usable in a running scan so that it can stop it.
    ui->onceButton->setEnabled(session.analyzerOpen() && mode == ScanMode::Off);
}

void MainWindow::onFrame(const SweepFrame& frame) {
    if (!frame.complete)
        return;
    // Partial frames have returned above, so the counter, the rate and the recorder see complete
    // sweeps alone.
    ++sweepCount;
    testHost.noteSweep(frame.sweepSeconds);
    statusLabels.sweeps->setText(QStringLiteral("Sweeps %1").arg(sweepCount));
    if (frame.sweepSeconds > 0) {
        // 450 points in 0.5 s show as 900 points/s; the test above keeps a zero time from
        // dividing.
        const double rate = frame.trace.points / frame.sweepSeconds;
        statusLabels.pointsRate->setText(QStringLiteral("%1 points/s").arg(std::llround(rate)));
    }
    updateAvgLabel();
    if (recorder.isRecording()) {
        QString error;
        if (!recorder.write(session.traces().live(), error)) {
            showStatus(QStringLiteral("Recording stopped: ") + error);
            // Ending here keeps a failed write from being repeated at the next sweep.
            setRecording(false);
        }
    }
}
