#include "core/app_settings.h"

#include "core/generator_model.h"
#include "core/level_units.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

const QString kSettingsFileName = QStringLiteral("Brelix-App.settings.ini");
const QString kTabText = QStringLiteral("\\t"); // a backslash and a t
constexpr int kUnitCount = 8;
constexpr int kGenTypeCount = 8;

// Each read takes the field's current value as default, so a missing key keeps it.
void read(QSettings& s, const char* key, QString& field) {
    field = s.value(QLatin1String(key), field).toString();
}

void read(QSettings& s, const char* key, bool& field) {
    field = s.value(QLatin1String(key), field).toBool();
}

void read(QSettings& s, const char* key, int& field) {
    field = s.value(QLatin1String(key), field).toInt();
}

void read(QSettings& s, const char* key, double& field) {
    const double v = s.value(QLatin1String(key), field).toDouble();
    // NaN and infinity never enter the record.
    if (std::isfinite(v))
        field = v;
}

void read(QSettings& s, const char* key, QStringList& field) {
    field = s.value(QLatin1String(key), field).toStringList();
}

void read(QSettings& s, const char* key, QColor& field) {
    field = QColor(s.value(QLatin1String(key), field.name(QColor::HexArgb)).toString());
}

template <typename T> void write(QSettings& s, const char* key, const T& field) {
    s.setValue(QLatin1String(key), field);
}

void write(QSettings& s, const char* key, const QColor& field) {
    s.setValue(QLatin1String(key), field.name(QColor::HexArgb));
}

QString unitText(int unit) {
    return unit >= 0 && unit < kUnitCount ? unitName(LevelUnit(unit)) : unitName(LevelUnit(0));
}

} // namespace

bool ViewSettings::operator==(const ViewSettings& o) const {
    return unit == o.unit && logMin == o.logMin && logMax == o.logMax && linMin == o.linMin &&
           linMax == o.linMax && autoMin == o.autoMin && autoMax == o.autoMax &&
           spline == o.spline && points == o.points && showLive == o.showLive &&
           showM1 == o.showM1 && showM2 == o.showM2 && showM3 == o.showM3 && peakMax == o.peakMax &&
           peakMin == o.peakMin && markerText == o.markerText && showMarkers == o.showMarkers;
}

Theme::Theme()
    : background(16, 16, 20), grid(80, 80, 88), text(200, 200, 200), live(255, 224, 64),
      m1(64, 208, 255), m2(255, 96, 208), m3(96, 255, 128), marker(255, 255, 255),
      selected(255, 128, 32) {}

bool Theme::operator==(const Theme& o) const {
    return background == o.background && grid == o.grid && text == o.text && live == o.live &&
           m1 == o.m1 && m2 == o.m2 && m3 == o.m3 && marker == o.marker && selected == o.selected &&
           lineWidth == o.lineWidth && fontPt == o.fontPt;
}

bool CsvOptions::operator==(const CsvOptions& o) const {
    return separator == o.separator && decimalComma == o.decimalComma && mhzForm == o.mhzForm;
}

void AppSettings::readAll(QSettings& s) {
    read(s, "app/language", language);
    read(s, "sweep/start_hz", sweep.startHz);
    read(s, "sweep/stop_hz", sweep.stopHz);
    read(s, "sweep/points", sweep.points);
    read(s, "sweep/log", sweep.log);
    read(s, "device/rbw_khz", sweep.rbwKhz);
    read(s, "device/atten_db", sweep.attenDb);
    read(s, "device/lna", sweep.lna);
    read(s, "device/ext_gain_db", sweep.extGainDb);
    read(s, "device/high_input", highInputText);
    read(s, "device/port", devicePort);
    read(s, "device/screen_off_scanning", screenOffScanning);
    read(s, "tracker/port", trackerPort);
    read(s, "tracker/on", tracker.on);
    read(s, "tracker/level_dbm", tracker.levelDbm);
    read(s, "tracker/settle_ms", tracker.settleMs);
    read(s, "tracker/mixer", tracker.mixer);
    read(s, "tracker/harmonic", tracker.harmonic);
    read(s, "tracker/offset_hz", tracker.offsetHz);
    read(s, "generator/high_output", highOutputText);
    read(s, "generator/mixer", generator.mixer);
    read(s, "generator/harmonic", generator.harmonic);
    read(s, "generator/freq_hz", generator.freqHz);
    read(s, "generator/level_dbm", generator.levelDbm);
    read(s, "generator/type", genTypeText);
    read(s, "generator/span_hz", generator.spanHz);
    read(s, "generator/sweep_s", generator.sweepS);
    read(s, "generator/level_change_db", generator.levelChangeDb);
    read(s, "generator/mod_hz", generator.modHz);
    read(s, "generator/am_depth", generator.amDepth);
    read(s, "generator/fm_dev_hz", generator.fmDevHz);
    read(s, "generator/burst_period_s", generator.burstPeriodS);
    read(s, "generator/burst_on_s", generator.burstOnS);
    read(s, "generator/burst_count", generator.burstCount);
    read(s, "trace/hold", holdMode);
    read(s, "trace/average", averageCount);
    read(s, "view/unit", unitText);
    read(s, "view/log_min", view.logMin);
    read(s, "view/log_max", view.logMax);
    read(s, "view/lin_min", view.linMin);
    read(s, "view/lin_max", view.linMax);
    read(s, "view/auto_min", view.autoMin);
    read(s, "view/auto_max", view.autoMax);
    read(s, "view/spline", view.spline);
    read(s, "view/points", view.points);
    read(s, "view/show_live", view.showLive);
    read(s, "view/show_m1", view.showM1);
    read(s, "view/show_m2", view.showM2);
    read(s, "view/show_m3", view.showM3);
    read(s, "view/peak_max", view.peakMax);
    read(s, "view/peak_min", view.peakMin);
    read(s, "view/marker_text", view.markerText);
    read(s, "view/show_markers", view.showMarkers);
    read(s, "markers/list", markerList);
    read(s, "theme/background", theme.background);
    read(s, "theme/grid", theme.grid);
    read(s, "theme/text", theme.text);
    read(s, "theme/live", theme.live);
    read(s, "theme/m1", theme.m1);
    read(s, "theme/m2", theme.m2);
    read(s, "theme/m3", theme.m3);
    read(s, "theme/marker", theme.marker);
    read(s, "theme/selected", theme.selected);
    read(s, "theme/line_width", theme.lineWidth);
    read(s, "theme/font_pt", theme.fontPt);
    read(s, "view/color_scheme", colorScheme);
    read(s, "screen/invert", screenInvert);
    read(s, "file/sweep_name", sweepName);
    read(s, "file/record_folder", recordFolder);
    read(s, "file/csv_separator", csvSeparatorText);
    read(s, "file/csv_decimal_comma", csv.decimalComma);
    read(s, "file/csv_mhz", csv.mhzForm);
    read(s, "console/macro_names", macroNames);
    read(s, "console/macro_commands", macroCommands);
    read(s, "console/history", consoleHistory);
}

void AppSettings::writeAll(QSettings& s) {
    write(s, "app/language", language);
    write(s, "sweep/start_hz", sweep.startHz);
    write(s, "sweep/stop_hz", sweep.stopHz);
    write(s, "sweep/points", sweep.points);
    write(s, "sweep/log", sweep.log);
    write(s, "device/rbw_khz", sweep.rbwKhz);
    write(s, "device/atten_db", sweep.attenDb);
    write(s, "device/lna", sweep.lna);
    write(s, "device/ext_gain_db", sweep.extGainDb);
    write(s, "device/high_input", highInputText);
    write(s, "device/port", devicePort);
    write(s, "device/screen_off_scanning", screenOffScanning);
    write(s, "tracker/port", trackerPort);
    write(s, "tracker/on", tracker.on);
    write(s, "tracker/level_dbm", tracker.levelDbm);
    write(s, "tracker/settle_ms", tracker.settleMs);
    write(s, "tracker/mixer", tracker.mixer);
    write(s, "tracker/harmonic", tracker.harmonic);
    write(s, "tracker/offset_hz", tracker.offsetHz);
    write(s, "generator/high_output", highOutputText);
    write(s, "generator/mixer", generator.mixer);
    write(s, "generator/harmonic", generator.harmonic);
    write(s, "generator/freq_hz", generator.freqHz);
    write(s, "generator/level_dbm", generator.levelDbm);
    write(s, "generator/type", genTypeText);
    write(s, "generator/span_hz", generator.spanHz);
    write(s, "generator/sweep_s", generator.sweepS);
    write(s, "generator/level_change_db", generator.levelChangeDb);
    write(s, "generator/mod_hz", generator.modHz);
    write(s, "generator/am_depth", generator.amDepth);
    write(s, "generator/fm_dev_hz", generator.fmDevHz);
    write(s, "generator/burst_period_s", generator.burstPeriodS);
    write(s, "generator/burst_on_s", generator.burstOnS);
    write(s, "generator/burst_count", generator.burstCount);
    write(s, "trace/hold", holdMode);
    write(s, "trace/average", averageCount);
    write(s, "view/unit", unitText);
    write(s, "view/log_min", view.logMin);
    write(s, "view/log_max", view.logMax);
    write(s, "view/lin_min", view.linMin);
    write(s, "view/lin_max", view.linMax);
    write(s, "view/auto_min", view.autoMin);
    write(s, "view/auto_max", view.autoMax);
    write(s, "view/spline", view.spline);
    write(s, "view/points", view.points);
    write(s, "view/show_live", view.showLive);
    write(s, "view/show_m1", view.showM1);
    write(s, "view/show_m2", view.showM2);
    write(s, "view/show_m3", view.showM3);
    write(s, "view/peak_max", view.peakMax);
    write(s, "view/peak_min", view.peakMin);
    write(s, "view/marker_text", view.markerText);
    write(s, "view/show_markers", view.showMarkers);
    write(s, "markers/list", markerList);
    write(s, "theme/background", theme.background);
    write(s, "theme/grid", theme.grid);
    write(s, "theme/text", theme.text);
    write(s, "theme/live", theme.live);
    write(s, "theme/m1", theme.m1);
    write(s, "theme/m2", theme.m2);
    write(s, "theme/m3", theme.m3);
    write(s, "theme/marker", theme.marker);
    write(s, "theme/selected", theme.selected);
    write(s, "theme/line_width", theme.lineWidth);
    write(s, "theme/font_pt", theme.fontPt);
    write(s, "view/color_scheme", colorScheme);
    write(s, "screen/invert", screenInvert);
    write(s, "file/sweep_name", sweepName);
    write(s, "file/record_folder", recordFolder);
    write(s, "file/csv_separator", csvSeparatorText);
    write(s, "file/csv_decimal_comma", csv.decimalComma);
    write(s, "file/csv_mhz", csv.mhzForm);
    write(s, "console/macro_names", macroNames);
    write(s, "console/macro_commands", macroCommands);
    write(s, "console/history", consoleHistory);
}

void AppSettings::load(QSettings& s) {
    highInputText = sweep.inputPath == 1;
    csvSeparatorText = QString(csv.separator);
    unitText = ::unitText(view.unit);
    highOutputText = generator.outputPath == 1;
    if (generator.type && *generator.type >= 0 && *generator.type < kGenTypeCount)
        genTypeText = genTypeName(*generator.type);

    readAll(s);

    sweep.inputPath = highInputText ? 1 : 0;
    if (!s.contains(QStringLiteral("view/unit")) &&
        s.value(QStringLiteral("view/linear"), false).toBool())
        view.unit = 4; // W
    else
        view.unit = int(unitFromName(unitText));
    if (!s.contains(QStringLiteral("device/ext_gain_db")) &&
        s.contains(QStringLiteral("generator/ext_gain_db"))) {
        const double legacy = s.value(QStringLiteral("generator/ext_gain_db")).toDouble();
        if (std::isfinite(legacy))
            sweep.extGainDb = legacy;
    }
    generator.extGainDb = sweep.extGainDb;
    generator.outputPath = highOutputText ? 1 : 0;
    generator.type = genTypeFromName(genTypeText).value_or(0);
    generator.rfOn = false;
    if (csvSeparatorText == kTabText)
        csv.separator = QLatin1Char('\t');
    else if (csvSeparatorText.isEmpty())
        csv.separator = QLatin1Char(';');
    else
        csv.separator = csvSeparatorText.at(0);
    // Each averaged sweep is held in memory; a hand-edited count must not exhaust it.
    averageCount = std::min(averageCount, kMaxAverageCount);
    if (recordFolder.isEmpty())
        recordFolder = defaultRecordFolder();
}

void AppSettings::save(QSettings& s) {
    highInputText = sweep.inputPath == 1;
    unitText = ::unitText(view.unit);
    csvSeparatorText = csv.separator == QLatin1Char('\t') ? kTabText : QString(csv.separator);
    highOutputText = generator.outputPath == 1;
    if (generator.type && *generator.type >= 0 && *generator.type < kGenTypeCount)
        genTypeText = genTypeName(*generator.type);

    writeAll(s);

    s.remove(QStringLiteral("generator/ext_gain_db"));
    s.remove(QStringLiteral("view/linear"));
}

QString defaultRecordFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Brelix-App");
}

QString defaultSettingsPath() {
    const QString candidate =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + kSettingsFileName;
    QFile probe(candidate);
    if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        probe.close();
        return candidate;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + kSettingsFileName;
}
