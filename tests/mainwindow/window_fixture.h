#pragma once

#include "device/session.h"
#include "device/session_test_access.h"
#include "ui/main_window.h"

#include <QFile>
#include <QLabel>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

class QShortcut;
struct MainWindowUi;

// Reads and drives the window's private parts.
class MainWindowProbe {
public:
    explicit MainWindowProbe(MainWindow& w) : w(w) {}
    MainWindowUi& ui() { return *w.ui; }
    Session& session() { return w.session; }
    AppSettings& settings() { return w.settings; }
    const Recorder& recorder() const { return w.recorder; }
    const QStringList& sentLines() const { return w.testHost.sentLines; }
    const QStringList& trackerSentLines() const { return w.testHost.trackerSentLines; }
    const QStringList& messageLog() const { return w.testHost.messageLog; }
    int sweepCount() const { return w.sweepCount; }
    double sweepMs() const { return w.testHost.sweepMs; }
    QLabel* label(const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name)); }
    QList<QShortcut*> zoomShortcuts() const { return w.zoomShortcuts; }
    ConsoleWindow* consoleWindow() const { return w.tools.consoleWindow(); }
    BatteryWindow* batteryWindow() const { return w.tools.batteryWindow(); }
    ScreenWindow* screenWindow() const { return w.tools.screenWindow(); }
    SettingsDialog* settingsDialog() const { return w.tools.settingsDialog(); }
    // What the port watch does when ports appear or go.
    void refreshPorts() { w.ports.refresh(); }

private:
    MainWindow& w;
};

// A main window on a fresh settings file in a temporary folder, and traces fed to it as if
// they came from a device.
struct WindowFixture {
    QTemporaryDir dir;
    QString iniPath = dir.filePath(QStringLiteral("Brelix-App.ini"));
    std::unique_ptr<MainWindow> window;

    // Writes the settings file before the window reads it.
    void writeIni(const QByteArray& text) {
        QFile f(iniPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // With sim, the simulator's ports are offered.
    void open(bool sim = false) {
        window = std::make_unique<MainWindow>(sim, iniPath);
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Connects the analyzer as the user does and waits for the handshake.
    void connectTo(const char* port) {
        window->connectToPort(QString::fromLatin1(port));
        QTRY_VERIFY_WITH_TIMEOUT(session().analyzerOpen(), 10000);
    }
    void close() {
        window->close();
        window.reset();
    }
    MainWindowProbe probe() { return MainWindowProbe(*window); }
    Session& session() { return probe().session(); }
    template <typename T> T* child(const char* name) {
        return window->findChild<T*>(QLatin1String(name));
    }

    // The sweep range, as Session then holds it and the frequency axis shows it.
    void setSweepRange(double startHz, double stopHz) {
        SweepConfig c = session().config();
        c.startHz = startHz;
        c.stopHz = stopHz;
        session().setConfig(c);
    }

    // A complete sweep with these levels on a linear grid from startHz in steps of stepHz.
    void feed(double startHz, double stepHz, const QList<double>& levels, bool complete = true,
              double seconds = 0.3) {
        SweepFrame f;
        f.seq = ++seq;
        f.trace.startHz = startHz;
        f.trace.stopHz = startHz + stepHz * (levels.size() - 1);
        f.trace.points = int(levels.size());
        f.trace.levels = levels;
        f.filled = int(levels.size());
        f.complete = complete;
        f.sweepSeconds = seconds;
        // As the analyzer link delivers it: Session folds it in and tells the window.
        emit SessionTestAccess::analyzer(session())->frame(f);
    }
    int seq = 0;
};

#include "file_bytes.h"
#include "file_dialog_answer.h"

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
