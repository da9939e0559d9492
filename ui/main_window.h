#pragma once

#include "autotest/test_host.h"
#include "core/app_settings.h"
#include "core/recorder.h"
#include "core/value_records.h"
#include "device/session.h"
#include "ui/generator_section.h"
#include "ui/marker_readout_texts.h"
#include "ui/port_list.h"
#include "ui/spectrum_view.h"
#include "ui/status_labels.h"
#include "ui/tool_windows.h"
#include "ui/tracker_section.h"
#include "ui/window_commands.h"
#include "ui/window_test_host.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class MarkerModel;
class QLabel;
class QLineEdit;
class QShortcut;
class QToolButton;
struct DeviceModel;
struct MainWindowUi;

// The application's only top-level window: the form, the one Session, the settings record and
// the status bar. Controls never edit a stored record; they hand an edit of Session's record to
// Session and redraw from what Session then holds.
class MainWindow : public QMainWindow, public TestHost, private WindowCommands {
    Q_OBJECT
public:
    // The settings are read from iniPath at start and written there when the window closes.
    MainWindow(bool sim, const QString& iniPath, QWidget* parent = nullptr);
    // The same, but read from iniReadPath (a safe copy of iniPath, or empty for no file).
    MainWindow(bool sim, const QString& iniPath, const QString& iniReadPath,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Selects port (appending it when it is not listed) and connects unless connected.
    void connectToPort(const QString& port) override;
    // The same for the tracking generator's port.
    void selectTrackerPort(const QString& port) override;

    // TestHost
    QWidget* hostWindow() override { return this; }
    std::optional<QString> query(const QString& key) override { return testHost.query(key); }
    bool perform(const QString& action, const QStringList& args) override {
        return testHost.perform(action, args);
    }
    QString actionError() const override { return testHost.actionError(); }

    // Trace files and images (main_window_files.cpp). An empty path asks for one; the image
    // path "clipboard:" copies the graph.
    bool saveCsv(const QString& path) override;
    bool saveImage(const QString& path) override;
    bool loadMemory(int index, const QString& path) override;

    // Recording of every completed sweep (main_window_recording.cpp).
    void setRecording(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction (main_window.cpp).
    void connectControls();
    void connectViewAndSession();
    void createShortcuts();
    // The zoom keys and the sweep's status labels, which only the analyzer view has.
    void showAnalyzerParts(bool shown);
    void showAbout();
    double zoomAnchor() const;

    // Sweep controls and ranges (main_window_sweep.cpp).
    void applySweepEdit(const std::function<void(SweepConfig&)>& edit);
    void applyRangeOp(SpectrumView::RangeOp op, double a, double b);
    void editRange(QLineEdit* edit);
    void applyModel(const DeviceModel* model);
    void showConfig(const SweepConfig& c);
    void editInput(int index);
    void editDeviceRange();
    void showStepText(const SweepConfig& c);

    // Connection, ports and status bar (main_window_connection.cpp).
    void toggleConnection(bool on);
    void onConnected(const DeviceInfo& info);
    void onDisconnected(const QString& reason);
    void showNoDevice();
    void showConnectionTexts();
    void showStatus(const QString& text);
    void showDeviceMessage(const QString& text);
    void showBattery(int mV);

    // Sweep progress (main_window_progress.cpp).
    void onFrame(const SweepFrame& frame);
    void showScanMode(ScanMode mode);

    // Settings restore and close (main_window_state.cpp).
    void restoreSettings();
    void collectSettings();

    // Markers (main_window_markers.cpp).
    void setupMarkers();
    void refreshMarkers();
    double snapToLive(double hz) const;
    double peakPosition() const;
    void markerToPeak();
    void toggleDelta(int i);
    void stepMarker(int points);

    // Traces, memories and their files (main_window_files.cpp).
    void showTraces(bool withMemories);
    void setNormalization(bool on);
    void updateAvgLabel();
    QString captionText() const;
    QString defaultSavePath(const QString& folder, const QString& extension) const;
    QString startFolder() const;
    QString memoryFilePath(int index) const;
    void saveMemoryCsv(int index, QToolButton* button);
    void buildMemoryMenu(int index, QToolButton* button);
    void loadMemoryFiles();
    void saveMemoryFiles();

    std::unique_ptr<MainWindowUi> ui;
    Session session;
    QString iniPath;
    QString iniReadPath;
    AppSettings settings;
    Recorder recorder;
    MarkerModel* markerModel = nullptr;
    MarkerReadoutTexts readoutTexts;
    StatusLabels statusLabels;
    QList<QShortcut*> zoomShortcuts;
    int sweepCount = 0;
    // Memory files that failed to load at start; kept at close unless the memory changed.
    std::array<bool, 3> memoryFileKept{};
    // The sections report to the window through signals. Declared last, they go first, while
    // everything they hold on to still exists.
    PortList ports;
    ToolWindows tools;
    GeneratorSection generator;
    TrackerSection tracker;
    WindowTestHost testHost;

    friend class MainWindowProbe;
};
