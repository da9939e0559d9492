#pragma once

#include "autotest/test_host.h"
#include "core/app_settings.h"
#include "core/recorder.h"
#include "core/value_records.h"
#include "device/session.h"
#include "ui/port_watch.h"
#include "ui/spectrum_view.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActionArgs;
class BatteryWindow;
class ConsoleWindow;
class FirmwareDialog;
class MarkerModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPortInfo;
class QSettings;
class QShortcut;
class QToolButton;
class ScreenWindow;
class SettingsDialog;
struct DeviceModel;
struct MainWindowUi;

// The application's only top-level window: the form, the one Session, the settings record and
// the status bar. Controls never edit a stored record; they hand an edit of Session's record to
// Session and redraw from what Session then holds.
class MainWindow : public QMainWindow, public TestHost {
    Q_OBJECT
public:
    // The settings are read from iniPath at start and written there when the window closes.
    MainWindow(bool sim, const QString& iniPath, QWidget* parent = nullptr);
    // The same, but read from iniReadPath (a safe copy of iniPath, or empty for no file).
    MainWindow(bool sim, const QString& iniPath, const QString& iniReadPath,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Selects port (appending it when it is not listed) and connects unless connected.
    void connectToPort(const QString& port);
    // The same for the tracking generator's port.
    void selectTrackerPort(const QString& port);

    // TestHost
    QWidget* hostWindow() override { return this; }
    std::optional<QString> query(const QString& key) override;
    bool perform(const QString& action, const QStringList& args) override;
    QString actionError() const override;

    // Trace files and images (main_window_files.cpp). An empty path asks for one; the image
    // path "clipboard:" copies the graph.
    bool saveCsv(const QString& path);
    bool saveImage(const QString& path);
    bool loadMemory(int index, const QString& path);

    // Recording of every completed sweep (main_window_recording.cpp).
    void setRecording(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction (main_window.cpp).
    void createStatusLabels();
    void connectControls();
    void connectViewAndSession();
    void createShortcuts();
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
    void refreshPorts();
    void fillPortCombo(QComboBox* combo, const QString& fallback, bool keep,
                       const QString& excluded, const QList<QSerialPortInfo>& ports,
                       const QStringList& recognised);
    // Selects port in combo (appending it when it is not listed), then clicks connectButton
    // unless it is down.
    static void selectAndConnect(QComboBox* combo, QPushButton* connectButton, const QString& port);
    void toggleConnection(bool on);
    void onConnected(const DeviceInfo& info);
    void onDisconnected(const QString& reason);
    void showNoDevice();
    void showConnectionTexts();
    // "Connecting to " and the port's text, in the current language.
    static void showConnectingTo(QLabel* label, const QString& portText);
    void showStatus(const QString& text);
    void showDeviceMessage(const QString& text);
    void showBattery(int mV);
    void noteTraffic(bool sent, const QString& text);

    // Sweep progress (main_window_progress.cpp).
    void onFrame(const SweepFrame& frame);
    void showScanMode(ScanMode mode);

    // Settings restore and close (main_window_state.cpp).
    void restoreSettings();
    void collectSettings();

    // Tool windows and theme (main_window_tools.cpp).
    void setupTools();
    static void showTool(QWidget* window);
    void setupConsole();
    void setupBattery();
    void setupScreen();
    void setupSettingsDialog();
    void setupFirmwareDialog(); // main_window_firmware.cpp
    QList<std::pair<QString, QWidget*>> toolGeometryKeys() const;
    void restoreToolGeometry();
    void restoreToolState();
    void applyTheme();
    void saveToolGeometry(QSettings& file);
    void openSettings();
    void acceptSettings();

    // Generator page, activity switch and generator status (main_window_generator.cpp).
    void setupGenerator();
    void showActivity(Activity activity);
    void updateGeneratorStatus();
    void stopOutput();

    // Tracker section (main_window_tracking.cpp).
    void setupTracking();
    void toggleTracker(bool on);
    void onTrackerConnected(const DeviceInfo& info);
    void showTrackerDisconnected(const QString& reason);
    void showTrackerTexts();
    void showTrackConfig(const TrackConfig& t);
    void updateTrackerStatus();
    void editTrackOutput();
    void editTrackOffset();
    void editTracking(const std::function<void(TrackConfig&)>& edit);
    void noteTrackerTraffic(bool sent, const QString& text);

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

    // Test host queries and actions (main_window_queries.cpp, main_window_actions.cpp).
    std::optional<QString> generatorQuery(const QString& name) const;
    QString markerQuery(const QString& key) const;
    bool refusedByFirmwareDialog(ActionArgs& args) const;
    bool triggerMemoryEntry(ActionArgs& args);
    bool replaceMacro(ActionArgs& args);
    bool touchRemoteScreen(ActionArgs& args);
    bool setLevelLimits(ActionArgs& args);
    bool sendSpectrumMouse(ActionArgs& args);
    bool triggerSpectrumMenuEntry(ActionArgs& args);

    std::unique_ptr<MainWindowUi> ui;
    Session session;
    QString iniPath;
    QString iniReadPath;
    AppSettings settings;
    Recorder recorder;
    MarkerModel* markerModel = nullptr;
    // Tool windows, created once by setupTools; children of the window.
    ConsoleWindow* consoleWindow = nullptr;
    BatteryWindow* batteryWindow = nullptr;
    ScreenWindow* screenWindow = nullptr;
    SettingsDialog* settingsDialog = nullptr;
    FirmwareDialog* firmwareDialog = nullptr;
    // Wakes the port list's refresh when ports appear or go.
    PortWatch portWatch;
    QStringList lastPorts;
    // Ports seen by the last refresh, by name and canonical location: only these can be unplugged.
    QStringList seenPorts;
    // Canonical locations of the connected ports, kept for when they vanish.
    QString analyzerLocation;
    QString trackerLocation;
    bool simulator = false;
    QLabel* stepLabel = nullptr;
    QLabel* sweepsLabel = nullptr;
    QLabel* avgCountLabel = nullptr;
    QLabel* pointsRateLabel = nullptr;
    QLabel* batteryLabel = nullptr;
    QLabel* generatorStatusLabel = nullptr; // added by the generator section
    QList<QShortcut*> zoomShortcuts;
    int sweepCount = 0;
    int sweepsAtMark = 0; // sweep count at the test host's last mark
    QElapsedTimer sweepClock;
    double cycleMs = 0;
    double sweepMs = 0;
    // Lines sent to the analyzer and to the tracking generator, and status messages: at most
    // kMaxLogLines each, later ones are not stored.
    static constexpr int kMaxLogLines = 10000;
    QStringList sentLines;
    QStringList trackerSentLines;
    QStringList messageLog;
    QString actionFailure; // why the last test-host action failed
    // Memory files that failed to load at start; kept at close unless the memory changed.
    std::array<bool, 3> memoryFileKept{};

    friend class MainWindowProbe;
};
