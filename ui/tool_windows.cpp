/*
 * Creates the tool windows as children of the main window and passes signals between them, the
 * session and the menu actions. setup has to run first, because restoreState, applySettings and
 * saveGeometry use the window pointers it fills. restoreState copies the loaded settings record
 * into the windows, and collectSettings copies the console's lists back. The settings dialog works
 * on the same record: openSettings loads it, and acceptSettings writes it and brings the running
 * program into line.
 */
#include "ui/tool_windows.h"

#include "core/app_settings.h"
#include "device/session.h"
#include "firmware/firmware_dialog.h"
#include "firmware/sim/sim_usb_host.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "panels/battery_window.h"
#include "panels/console_window.h"
#include "panels/screen_view.h"
#include "panels/screen_window.h"
#include "panels/settings_dialog.h"
#include "ui/color_scheme.h"
#include "ui/main_window_ui.h"
#include "ui/spectrum_view.h"

#include <QAction>
#include <QSettings>

ToolWindows::ToolWindows(QWidget& window, Session& session, MainWindowUi& ui, AppSettings& settings)
    : window(window), session(session), ui(ui), settings(settings) {}

void ToolWindows::setup(bool simulator, const QString& iniPath) {
    setupConsole();
    setupBattery();
    setupScreen();
    setupSettingsDialog();
    setupFirmwareDialog(simulator);
    // Comes last because geometryKeys hands out the window pointers, which are null until the
    // calls above have created the windows.
    restoreGeometry(iniPath);
}

void ToolWindows::showTool(QWidget* window) {
    window->show();
    // show does nothing for a window that is already open behind another one; raise and
    // activateWindow bring it forward and ask for the keyboard focus.
    window->raise();
    window->activateWindow();
}

void ToolWindows::setupConsole() {
    consoleWindow_ = new ConsoleWindow(&window);
    consoleWindow_->setObjectName(QStringLiteral("consoleWindow"));
    connect(ui.actionConsole, &QAction::triggered, this, [this] { showTool(consoleWindow_); });
    connect(consoleWindow_, &ConsoleWindow::sendRequested, &session, &Session::send);
    connect(&session, &Session::traffic, consoleWindow_, &ConsoleWindow::appendTraffic);
}

void ToolWindows::setupBattery() {
    batteryWindow_ = new BatteryWindow(&window);
    batteryWindow_->setObjectName(QStringLiteral("batteryWindow"));
    connect(ui.actionBattery, &QAction::triggered, this, [this] { showTool(batteryWindow_); });
    connect(&session, &Session::battery, batteryWindow_, &BatteryWindow::addReading);
}

void ToolWindows::setupScreen() {
    screenWindow_ = new ScreenWindow(&window);
    screenWindow_->setObjectName(QStringLiteral("screenWindow"));
    // Opening the window again with a picture in it sends no capture. Without an open analyser
    // nothing is fetched either, and a later opening makes up for it.
    connect(ui.actionScreen, &QAction::triggered, this, [this] {
        showTool(screenWindow_);
        // A first opening fetches a picture.
        if (session.analyzerOpen() && screenWindow_->view()->currentImage().isNull())
            session.capture();
    });
    connect(screenWindow_, &ScreenWindow::captureRequested, &session, &Session::capture);
    connect(screenWindow_, &ScreenWindow::remoteRequested, &session, &Session::setRemote);
    connect(screenWindow_, &ScreenWindow::touchRequested, &session, &Session::touch);
    connect(&session, &Session::screen, screenWindow_, &ScreenWindow::showImage);
    connect(&session, &Session::disconnected, screenWindow_, &ScreenWindow::resetLive);
    // The inversion goes into the settings record at each change, which is why collectSettings
    // does not ask for it.
    connect(screenWindow_, &ScreenWindow::invertChanged, this,
            [this](bool on) { settings.screenInvert = on; });
}

void ToolWindows::setupSettingsDialog() {
    settingsDialog_ = new SettingsDialog(&window);
    connect(ui.actionSettings, &QAction::triggered, this, &ToolWindows::openSettings);
    // Only Ok emits accepted; after Cancel, apply is not run and the program keeps its language
    // and colours.
    connect(settingsDialog_, &QDialog::accepted, this, &ToolWindows::acceptSettings);
    connect(settingsDialog_, &SettingsDialog::commandRequested, &session, &Session::send);
}

void ToolWindows::setupFirmwareDialog(bool simulator) {
    // The simulator's Brelix has a DFU bootloader of its own.
    if (simulator)
        attachSimulatedBrelix();
    firmwareDialog_ = new FirmwareDialog(&window);
    firmwareDialog_->setObjectName(QStringLiteral("firmwareDialog"));
    connect(ui.actionFirmware, &QAction::triggered, this, [this] { showTool(firmwareDialog_); });
    connect(firmwareDialog_, &FirmwareDialog::enterDfuRequested, this,
            [this] { session.send(QStringLiteral("reset dfu")); });
    // A simulated analyser restarts into the simulated bootloader, whoever sent "reset dfu".
    if (simulator)
        connect(&session, &Session::simulatorRestartedIntoDfu, this, &restartSimulatedBrelixInDfu);
    // The dialog is the context object, so the connection ends with it and the lambda is not
    // called for a deleted dialog.
    connect(&session, &Session::connected, firmwareDialog_,
            [this] { firmwareDialog_->setConnected(true); });
    connect(&session, &Session::disconnected, firmwareDialog_,
            [this] { firmwareDialog_->setConnected(false); });
}

// The windows whose geometry the settings file keeps, in the file's order.
QList<std::pair<QString, QWidget*>> ToolWindows::geometryKeys() const {
    return {{QLatin1String(WindowStateKey::consoleGeometry), consoleWindow_},
            {QLatin1String(WindowStateKey::batteryGeometry), batteryWindow_},
            {QLatin1String(WindowStateKey::screenGeometry), screenWindow_}};
}

// Read before the settings record is loaded; a missing key gives empty bytes, which leave the
// default placement.
void ToolWindows::restoreGeometry(const QString& iniPath) {
    const QSettings file(iniPath, QSettings::IniFormat);
    // Inside this loop window is the tool window from the pair and hides the member of the same
    // name, the main window.
    for (const auto& [key, window] : geometryKeys())
        window->restoreGeometry(file.value(key).toByteArray());
}

void ToolWindows::saveGeometry(QSettings& file) const {
    for (const auto& [key, window] : geometryKeys())
        file.setValue(key, window->saveGeometry());
}

void ToolWindows::restoreState() {
    screenWindow_->setInverted(settings.screenInvert);
    consoleWindow_->setMacros(settings.macroNames, settings.macroCommands);
    consoleWindow_->setHistory(settings.consoleHistory);
}

void ToolWindows::collectSettings() {
    settings.macroNames = consoleWindow_->macroNames();
    settings.macroCommands = consoleWindow_->macroBodies();
    settings.consoleHistory = consoleWindow_->history();
}

void ToolWindows::applySettings() {
    ui.spectrum->setTheme(settings.theme);
    batteryWindow_->setTheme(settings.theme);
    applyColorScheme(settings.colorScheme);
    session.setScreenOffWhileScanning(settings.screenOffScanning);
}

void ToolWindows::openSettings() {
    // The tracker group edits the session's tracking without writing this record, so the copy is
    // refreshed before the dialog loads it.
    settings.tracker = session.track(); // the settle time in force
    settingsDialog_->load(settings, session.analyzerInfo(), session.analyzerOpen());
    // open returns at once; the result arrives later through the accepted signal in
    // acceptSettings.
    settingsDialog_->open();
}

void ToolWindows::acceptSettings() {
    settingsDialog_->apply(settings);
    // An empty language code means the system's language. The language is set before the widgets
    // are re-texted, and retranslated is emitted after that, so texts that listeners build from a
    // state are not overwritten by the pass.
    setCurrentLanguage(settings.language.isEmpty() ? systemLanguage()
                                                   : languageFromCode(settings.language));
    retranslateWidgets(&window);
    emit retranslated();
    applySettings();
    // Starts from the session's present record and replaces the settle time alone, so the on flag,
    // level, offset and output path keep the values the session holds now.
    TrackConfig track = session.track();
    track.settleMs = settings.tracker.settleMs;
    session.setTracking(track);
}
