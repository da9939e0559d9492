#pragma once

#include "core/level_units.h"
#include "core/value_records.h"

#include <QChar>
#include <QColor>
#include <QString>
#include <QStringList>

class QSettings;

// Display options of the spectrum view.
struct ViewSettings {
    LevelUnit unit = LevelUnit::Dbm;
    double logMin = -110; // level axis ends for the logarithmic units, dB(m)
    double logMax = -10;
    double linMin = 0; // level axis ends for the linear units, W
    double linMax = 1e-6;
    bool autoMin = false;
    bool autoMax = false;
    bool spline = false;
    bool points = false;
    bool showLive = true;
    bool showM1 = true;
    bool showM2 = true;
    bool showM3 = true;
    bool peakMax = true;
    bool peakMin = false;
    bool markerText = false;
    bool showMarkers = true;

    bool operator==(const ViewSettings& o) const = default;
};

// Graph colours, trace line width and text size.
struct Theme {
    Theme();

    QColor background;
    QColor grid;
    QColor text;
    QColor live;
    QColor m1;
    QColor m2;
    QColor m3;
    QColor marker;
    QColor selected;
    int lineWidth = 1; // pixels
    int fontPt = 9;    // points

    bool operator==(const Theme& o) const = default;
};

// Form of trace CSV files.
struct CsvOptions {
    QChar separator = QLatin1Char(';');
    bool decimalComma = false; // levels with a decimal comma
    bool mhzForm = false;      // frequency in MHz, comma, level; no comment or header

    bool operator==(const CsvOptions& o) const = default;
};

// Colours of the application's own windows. The values are the stored numbers and the
// settings dialog's choices; a stored number outside them is kept as it is and acts as System.
enum class ColorScheme : int { System = 0, Light = 1, Dark = 2 };

// Everything the program remembers between runs. The main window owns one, fills it from
// the settings file at start and writes it back when it closes.
struct AppSettings {
    SweepConfig sweep;
    GenConfig generator;
    QString devicePort;
    int holdMode = 0;     // stored form of HoldMode: 0 off, 1 max hold, 2 min hold
    int averageCount = 1; // 1 = off
    ViewSettings view;
    Theme theme;
    QString markerList; // MarkerStore text form
    QString sweepName;
    QString recordFolder;
    CsvOptions csv;
    QStringList macroNames;
    QStringList macroCommands;
    QStringList consoleHistory;
    ColorScheme colorScheme = ColorScheme::System;
    bool screenInvert = false;
    bool screenOffScanning = true;
    TrackConfig tracker;
    QString trackerPort;
    QString language; // empty = the system's language

    // Stored forms of working fields; only load and save use them.
    bool highInputText = false;
    QString csvSeparatorText = QStringLiteral(";");
    QString unitText = QStringLiteral("dBm");
    bool highOutputText = false;
    QString genTypeText = QStringLiteral("CW");

    // Reads every key with the current value as default and converts the stored forms.
    void load(QSettings& settings);
    // Converts the stored forms, writes every key and removes the legacy keys.
    void save(QSettings& settings);

    // The reads and writes of all keys in their fixed order (used by load and save).
    void readAll(QSettings& settings);
    void writeAll(QSettings& settings);
    // The keys load and save use, in the file's fixed order.
    static QStringList storedKeys();
};

// Keys of the main window's own state. The window reads and writes them in the same file,
// next to the keys of the record (listed with their fields in app_settings.cpp).
namespace WindowStateKey {
inline constexpr char geometry[] = "window/geometry";
inline constexpr char splitter[] = "window/splitter";
inline constexpr char state[] = "window/state";
inline constexpr char graphSplitter[] = "window/graph_splitter";
inline constexpr char showMarkers[] = "window/show_markers";
// The tool windows' placement, in this order.
inline constexpr char consoleGeometry[] = "tools/console_geometry";
inline constexpr char batteryGeometry[] = "tools/battery_geometry";
inline constexpr char screenGeometry[] = "tools/screen_geometry";
} // namespace WindowStateKey

// Highest averaging count taken from the settings file.
inline constexpr int kMaxAverageCount = 1024;

// Trace widths and text sizes a theme is drawn with; the settings file's values outside them
// give the defaults.
inline constexpr int kMinLineWidth = 1;
inline constexpr int kMaxLineWidth = 10;
inline constexpr int kMinFontPt = 6;
inline constexpr int kMaxFontPt = 20;

// Documents folder + "/Brelix-App": where recordings go when no folder is set.
QString defaultRecordFolder();

// Path of the settings file when the command line names none: next to the executable when
// that folder is writable, else in the per-user application data folder.
QString defaultSettingsPath();
