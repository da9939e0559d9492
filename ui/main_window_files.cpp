// Trace files, memories and images of the main window.
#include "ui/main_window.h"

#include "core/image_file.h"
#include "core/trace_csv.h"
#include "i18n/languages.h"
#include "ui/main_window_ui.h"
#include "ui/spectrum_view.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Memory files and recordings always use this form, whatever the user chose for saved files.
const CsvOptions kMemoryFileOptions{QLatin1Char(';'), false, false};

} // namespace

// An empty setting stands for the default folder. It is resolved on each call and not written
// back, so the setting itself stays empty.
QString MainWindow::startFolder() const {
    return settings.recordFolder.isEmpty() ? defaultRecordFolder() : settings.recordFolder;
}

// The view's slot 0 is the live trace and slots 1 to 3 are the memories, so slot k shows memory k
// - 1. Passing false leaves the memory slots as they are, which is enough when only the live trace
// changed.
void MainWindow::showTraces(bool withMemories) {
    const TraceStore& traces = session.traces();
    ui->spectrum->setTrace(0, traces.normalized(traces.live()));
    if (withMemories) {
        for (int k = 1; k <= 3; ++k)
            ui->spectrum->setTrace(k, traces.normalized(traces.memory(k - 1)));
    }
    // Marker levels are read from the view's trace 0, so this has to follow setTrace(); earlier it
    // would show the levels of the previous trace.
    refreshMarkers();
}

// Normalization needs a live trace to measure against; without one the button stays off.
void MainWindow::setNormalization(bool on) {
    if (on && session.traces().live().isEmpty()) {
        // Blocked so that taking the check mark back does not emit toggled() and look like the
        // user switching normalization off.
        const QSignalBlocker blocker(ui->normButton);
        ui->normButton->setChecked(false);
        return;
    }
    // The reference is set first because showTraces() passes the traces through normalized(). The
    // memories are redrawn too, since they go through the same call, and the scale is fitted last,
    // to the values then on show.
    session.setReference(on);
    ui->spectrum->setNormalized(on);
    showTraces(true);
    ui->spectrum->autoScaleNow();
}

void MainWindow::updateAvgLabel() {
    const TraceStore& traces = session.traces();
    const int count = traces.averageCount();
    // An average over fewer than two sweeps is no average, so the label is hidden then, and also
    // outside the analyzer view.
    statusLabels.avgCount->setVisible(count >= 2 && session.activity() == Activity::Analyzer);
    // The first number stops at the average's length: with a count of 8, three complete sweeps
    // give "Avg 3/8" and twenty give "Avg 8/8".
    statusLabels.avgCount->setText(
        QStringLiteral("Avg %1/%2").arg(std::min(traces.completeSweeps(), count)).arg(count));
}

QString MainWindow::captionText() const {
    const QString time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A line break in the name would end the comment line of a CSV file early.
    QString name = settings.sweepName;
    // The loop works on a copy, so the stored name keeps its characters. "A", a line break and "B"
    // become "A B"; a name of nothing but control characters trims to empty and leaves the time
    // alone.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    name = name.trimmed();
    return name.isEmpty() ? time : name + QStringLiteral("    ") + time;
}

// Creates the folder as a side effect, so that the file dialog can open in it. The time is written
// with hyphens because Windows allows no colon in a file name; two calls within one second give
// the same name.
QString MainWindow::defaultSavePath(const QString& folder, const QString& extension) const {
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Brelix ") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + extension;
}

// Returns false for a cancelled dialog as well as for a failure, but only a failure puts a message
// on the status bar.
bool MainWindow::saveCsv(const QString& givenPath) {
    const TraceStore& traces = session.traces();
    if (traces.live().isEmpty()) {
        showStatus(QStringLiteral("No trace to save yet"));
        return false;
    }
    QString path = givenPath;
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(this, translate(QStringLiteral("Save CSV")),
                                            defaultSavePath(startFolder(), QStringLiteral(".csv")),
                                            QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty())
            return false;
    }
    QString comment = captionText();
    // With a reference present the levels written below are relative to it, and the comment is
    // what tells a reader of the file so.
    if (!traces.reference().isEmpty())
        comment += QStringLiteral(" (normalized, dB)");
    QString error;
    if (!writeTraceCsv(path, traces.normalized(traces.live()), settings.csv, error, comment)) {
        showStatus(QStringLiteral("Cannot save %1: %2").arg(path, error));
        return false;
    }
    return true;
}

bool MainWindow::saveImage(const QString& givenPath) {
    // Rendered before the dialog opens, so the picture and the time in its caption belong to the
    // moment of the command, however long the dialog stays open.
    const QImage image = ui->spectrum->renderImage(captionText());
    // Tested before the path is used as a file name; this case writes no file and asks nothing.
    if (givenPath == QLatin1String("clipboard:")) {
        QGuiApplication::clipboard()->setImage(image);
        statusBar()->showMessage(QStringLiteral("Graph copied to the clipboard"), 3000);
        return true;
    }
    QString path = givenPath;
    if (path.isEmpty()) {
        QString filter;
        path = QFileDialog::getSaveFileName(
            this, translate(QStringLiteral("Save image")),
            defaultSavePath(startFolder(), QStringLiteral(".png")),
            QStringLiteral("PNG (*.png);;JPEG (*.jpg);;Bitmap (*.bmp)"), &filter);
        if (path.isEmpty())
            return false;
        // A typed name without suffix takes the suffix of the chosen filter.
        if (QFileInfo(path).suffix().isEmpty()) {
            // Typing "graph" under the JPEG filter gives "graph.jpg". A filter that is neither
            // JPEG nor Bitmap ends as PNG. A path passed in by the caller is not changed.
            if (filter.startsWith(QLatin1String("JPEG")))
                path += QStringLiteral(".jpg");
            else if (filter.startsWith(QLatin1String("Bitmap")))
                path += QStringLiteral(".bmp");
            else
                path += QStringLiteral(".png");
        }
    }
    // A failed write keeps an old file of that name whole.
    QString error;
    if (!saveImageFile(path, image, error)) {
        showStatus(QStringLiteral("Cannot save %1: %2").arg(path, error));
        return false;
    }
    return true;
}

// The file is read completely before the session is touched, so a failed load leaves the memory as
// it was. The index runs from 0 to 2.
bool MainWindow::loadMemory(int index, const QString& path) {
    QString error;
    const std::optional<Trace> trace = readTraceCsv(path, error);
    if (!trace) {
        showStatus(QStringLiteral("Cannot load %1: %2").arg(path, error));
        return false;
    }
    session.setMemory(index, *trace);
    // The memory has new content, so a file that failed to load at start no longer has to be
    // spared at close.
    memoryFileKept[index] = false;
    showTraces(true);
    return true;
}

// Index 0 gives "Brelix-App.M1.csv". The folder is that of iniPath, not iniReadPath, so the
// memories stay beside the settings file that is written at close.
QString MainWindow::memoryFilePath(int index) const {
    return QFileInfo(iniPath).absolutePath() + QStringLiteral("/Brelix-App.M%1.csv").arg(index + 1);
}

// Writes the memory as stored, without normalized(), so the file holds its own levels even while
// the graph shows relative ones.
void MainWindow::saveMemoryCsv(int index, QToolButton* button) {
    const Trace& memory = session.traces().memory(index);
    if (memory.isEmpty()) {
        showStatus(QStringLiteral("No trace to save yet"));
        return;
    }
    const QString path =
        QFileDialog::getSaveFileName(this, button->text() + QStringLiteral(" - save"),
                                     startFolder(), QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeTraceCsv(path, memory, settings.csv, error, button->text()))
        showStatus(QStringLiteral("Cannot save %1: %2").arg(path, error));
}

void MainWindow::buildMemoryMenu(int index, QToolButton* button) {
    // The view counts the live trace as 0, so memory 0 is its trace 1.
    connect(button, &QToolButton::toggled, ui->spectrum,
            [this, index](bool on) { ui->spectrum->setTraceVisible(index + 1, on); });

    auto* menu = new QMenu(button);
    connect(menu->addAction(QStringLiteral("Store live trace")), &QAction::triggered, this,
            [this, index, button] {
                // The trace is stored and handed to the view before the button is checked, so the
                // new trace is already there when it becomes visible.
                session.storeLive(index);
                memoryFileKept[index] = false;
                showTraces(true);
                button->setChecked(true);
            });
    connect(menu->addAction(QStringLiteral("Load CSV...")), &QAction::triggered, this,
            [this, index, button] {
                const QString path = QFileDialog::getOpenFileName(
                    this, button->text() + QStringLiteral(" - load"), startFolder(),
                    QStringLiteral("CSV files (*.csv);;All files (*)"));
                // A cancelled dialog or a failed load leaves the button, and with it the trace's
                // visibility, unchanged.
                if (!path.isEmpty() && loadMemory(index, path))
                    button->setChecked(true);
            });
    connect(menu->addAction(QStringLiteral("Save CSV...")), &QAction::triggered, this,
            [this, index, button] { saveMemoryCsv(index, button); });
    connect(menu->addAction(QStringLiteral("Clear")), &QAction::triggered, this,
            [this, index, button] {
                // An empty trace is what counts as a cleared memory. With the keep flag off as
                // well, saveMemoryFiles() then deletes the file, so the memory does not come back
                // at the next start.
                session.setMemory(index, Trace());
                memoryFileKept[index] = false;
                showTraces(true);
                button->setChecked(false);
            });
    button->setMenu(menu);
}

void MainWindow::loadMemoryFiles() {
    for (int i = 0; i < 3; ++i) {
        const QString path = memoryFilePath(i);
        // A missing file just means an empty memory and gives no message. The flag is set after
        // the call because loadMemory() clears it only on success.
        if (QFile::exists(path) && !loadMemory(i, path))
            memoryFileKept[i] = true; // not deleted at close unless the memory changes
    }
}

// A filled memory overwrites its file; an empty one removes it, unless the file could not be read
// at start and the memory has not changed since. A write error goes to the log and does not stop
// the remaining memories.
void MainWindow::saveMemoryFiles() {
    for (int i = 0; i < 3; ++i) {
        const Trace& memory = session.traces().memory(i);
        const QString path = memoryFilePath(i);
        if (!memory.isEmpty()) {
            QString error;
            if (!writeTraceCsv(path, memory, kMemoryFileOptions, error,
                               QStringLiteral("M%1").arg(i + 1)))
                qWarning().noquote()
                    << QStringLiteral("Cannot save ") + path + QStringLiteral(": ") + error;
        } else if (!memoryFileKept[i]) {
            QFile::remove(path);
        }
    }
}
