#pragma once

#include "core/app_settings.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;
class QPushButton;
struct DeviceInfo;
struct SettingsDialogUi;

// One colour button and the theme field it edits.
struct ColourBinding {
    QPushButton* button = nullptr; // not owned
    QColor Theme::*field = nullptr;

    QColor& colour(Theme& theme) const { return theme.*field; }
};

// The fixed guard number the device wants after "clearconfig" before it erases anything.
inline constexpr int kClearConfigGuard = 1234;

// The clock command for a local date and time: "time b 0xyyMMdd 0xhhmmss" (decimal digits the
// device reads as binary-coded decimal).
QString clockCommand(const QDateTime& local);

// The graph presets of the appearance tab; the dark one equals the theme defaults.
Theme darkGraphTheme();
Theme lightGraphTheme();

// Everything without a control of its own in the main window: device identity and
// maintenance commands, link preferences, graph colours, file options and the language.
// It edits only its controls: load fills them, apply writes them back, and device commands
// leave as commandRequested.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

    void load(const AppSettings& settings, const DeviceInfo& device, bool connected);
    void apply(AppSettings& settings) const;
    void updateColourIcons();
    void setClock();

signals:
    void commandRequested(QString command);

private:
    void chooseColour(const ColourBinding& binding);
    void applyPreset(const Theme& preset);
    void browseRecordFolder();
    void updateCsvControls(bool mhzForm);
    void sendBatteryOffset();
    void saveDeviceConfig();
    void clearDeviceConfig();
    void addLanguagePage();

    std::unique_ptr<SettingsDialogUi> ui;
    Theme theme;
    QComboBox* languageCombo = nullptr;
    QList<ColourBinding> colourButtons;
};
