#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class BatteryWindow;
class ConsoleWindow;
class FirmwareDialog;
class QSettings;
class QWidget;
class ScreenWindow;
class Session;
class SettingsDialog;
struct AppSettings;
struct MainWindowUi;

// The main window's tool windows: the console, the battery plot, the remote screen, the
// settings dialog and the firmware dialog. Created once as children of the window, wired to
// Session and the Tools actions; the first three keep their geometry in the settings file.
class ToolWindows : public QObject {
    Q_OBJECT
public:
    ToolWindows(QWidget& window, Session& session, MainWindowUi& ui, AppSettings& settings);

    // Creates and wires the windows, then restores their geometry from the settings file.
    void setup(bool simulator, const QString& iniPath);
    // The stored screen inversion and console lists, once the settings record is loaded.
    void restoreState();
    // What the settings record sets in the running program: the theme, the colour scheme and
    // the screen-off-while-scanning flag. At start and after the settings dialog's Ok.
    void applySettings();
    // The console's macros and history into the settings record.
    void collectSettings();
    void saveGeometry(QSettings& file) const;

    ConsoleWindow* consoleWindow() const { return consoleWindow_; }
    BatteryWindow* batteryWindow() const { return batteryWindow_; }
    ScreenWindow* screenWindow() const { return screenWindow_; }
    SettingsDialog* settingsDialog() const { return settingsDialog_; }
    FirmwareDialog* firmwareDialog() const { return firmwareDialog_; }

signals:
    // The settings dialog's Ok re-texted every window: texts built from a state (the port name
    // after "Connecting to ") are no keys the pass can look up and are to be shown again.
    void retranslated();

private:
    static void showTool(QWidget* window);
    void setupConsole();
    void setupBattery();
    void setupScreen();
    void setupSettingsDialog();
    void setupFirmwareDialog(bool simulator);
    QList<std::pair<QString, QWidget*>> geometryKeys() const;
    void restoreGeometry(const QString& iniPath);
    void openSettings();
    void acceptSettings();

    QWidget& window;
    Session& session;
    MainWindowUi& ui;
    AppSettings& settings;
    ConsoleWindow* consoleWindow_ = nullptr;
    BatteryWindow* batteryWindow_ = nullptr;
    ScreenWindow* screenWindow_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    FirmwareDialog* firmwareDialog_ = nullptr;
};
