// The tool windows: created once, wired to Session and the Tools actions, their geometry
// kept in the settings file; the theme, colour scheme and the settings dialog's results.
#include "ui/main_window.h"

#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "panels/battery_window.h"
#include "panels/console_window.h"
#include "panels/screen_view.h"
#include "panels/screen_window.h"
#include "panels/settings_dialog.h"
#include "ui/color_scheme.h"
#include "ui/main_window_ui.h"

#include <QAction>
#include <QSettings>

void MainWindow::setupTools() {
    setupConsole();
    setupBattery();
    setupScreen();
    setupSettingsDialog();
    setupFirmwareDialog();
    restoreToolGeometry();
}

void MainWindow::showTool(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::setupConsole() {
    consoleWindow = new ConsoleWindow(this);
    consoleWindow->setObjectName(QStringLiteral("consoleWindow"));
    connect(ui->actionConsole, &QAction::triggered, this, [this] { showTool(consoleWindow); });
    connect(consoleWindow, &ConsoleWindow::sendRequested, &session, &Session::send);
    connect(&session, &Session::traffic, consoleWindow, &ConsoleWindow::appendTraffic);
}

void MainWindow::setupBattery() {
    batteryWindow = new BatteryWindow(this);
    batteryWindow->setObjectName(QStringLiteral("batteryWindow"));
    connect(ui->actionBattery, &QAction::triggered, this, [this] { showTool(batteryWindow); });
    connect(&session, &Session::battery, batteryWindow, &BatteryWindow::addReading);
}

void MainWindow::setupScreen() {
    screenWindow = new ScreenWindow(this);
    screenWindow->setObjectName(QStringLiteral("screenWindow"));
    connect(ui->actionScreen, &QAction::triggered, this, [this] {
        showTool(screenWindow);
        // A first opening fetches a picture.
        if (session.analyzerOpen() && screenWindow->view()->currentImage().isNull())
            session.capture();
    });
    connect(screenWindow, &ScreenWindow::captureRequested, &session, &Session::capture);
    connect(screenWindow, &ScreenWindow::remoteRequested, &session, &Session::setRemote);
    connect(screenWindow, &ScreenWindow::touchRequested, &session, &Session::touch);
    connect(&session, &Session::screen, screenWindow, &ScreenWindow::showImage);
    connect(&session, &Session::disconnected, screenWindow, &ScreenWindow::resetLive);
    connect(screenWindow, &ScreenWindow::invertChanged, this,
            [this](bool on) { settings.screenInvert = on; });
}

void MainWindow::setupSettingsDialog() {
    settingsDialog = new SettingsDialog(this);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::openSettings);
    connect(settingsDialog, &QDialog::accepted, this, &MainWindow::acceptSettings);
    connect(settingsDialog, &SettingsDialog::commandRequested, &session, &Session::send);
}

// The windows whose geometry the settings file keeps, in the file's order.
QList<std::pair<QString, QWidget*>> MainWindow::toolGeometryKeys() const {
    return {{QLatin1String(WindowStateKey::consoleGeometry), consoleWindow},
            {QLatin1String(WindowStateKey::batteryGeometry), batteryWindow},
            {QLatin1String(WindowStateKey::screenGeometry), screenWindow}};
}

// A missing key gives empty bytes, which leave the default placement.
void MainWindow::restoreToolGeometry() {
    const QSettings file(iniReadPath, QSettings::IniFormat);
    for (const auto& [key, window] : toolGeometryKeys())
        window->restoreGeometry(file.value(key).toByteArray());
}

void MainWindow::saveToolGeometry(QSettings& file) {
    for (const auto& [key, window] : toolGeometryKeys())
        file.setValue(key, window->saveGeometry());
}

// The stored screen inversion and console lists, once the settings record is loaded.
void MainWindow::restoreToolState() {
    screenWindow->setInverted(settings.screenInvert);
    consoleWindow->setMacros(settings.macroNames, settings.macroCommands);
    consoleWindow->setHistory(settings.consoleHistory);
}

void MainWindow::applyTheme() {
    ui->spectrum->setTheme(settings.theme);
    batteryWindow->setTheme(settings.theme);
    applyColorScheme(settings.colorScheme);
}

void MainWindow::openSettings() {
    settings.tracker = session.track(); // the settle time in force
    settingsDialog->load(settings, session.analyzerInfo(), session.analyzerOpen());
    settingsDialog->open();
}

void MainWindow::acceptSettings() {
    settingsDialog->apply(settings);
    setCurrentLanguage(settings.language.isEmpty() ? systemLanguage()
                                                   : languageFromCode(settings.language));
    retranslateWidgets(this);
    // Texts built from a state (the port name after "Connecting to ") are not keys the pass
    // can look up: show them again from the state.
    showConnectionTexts();
    showTrackerTexts();
    applyTheme();
    session.setScreenOffWhileScanning(settings.screenOffScanning);
    TrackConfig track = session.track();
    track.settleMs = settings.tracker.settleMs;
    session.setTracking(track);
}
