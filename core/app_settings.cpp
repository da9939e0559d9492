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
#include <type_traits>

namespace {

const QString kSettingsFileName = QStringLiteral("Brelix-App.settings.ini");
const QString kTabText = QStringLiteral("\\t"); // a backslash and a t

// Each read takes the field's current value as default, so a missing key keeps it.
// A value that does not convert to the field's type (a word for a number, a number beyond
// the type, a list for a flag) keeps the current value too.
// Text as valid UTF-16: a lone surrogate (an "\xdc0e" escape in the file) becomes the
// replacement character, so the text saves and reads back as it is.
QString validText(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // a pair
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

void read(QSettings& s, const char* key, QString& field) {
    field = validText(s.value(QLatin1String(key), field).toString());
}

// A text reads as QVariant reads it: false when empty, "0" or "false" in any letter case,
// true for every other text ("no", "off" and "00" too).
void read(QSettings& s, const char* key, bool& field) {
    const QVariant v = s.value(QLatin1String(key), field);
    if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QString)
        field = v.toBool();
}

void read(QSettings& s, const char* key, int& field) {
    const QVariant stored = s.value(QLatin1String(key), field);
    bool ok = false;
    // QVariant's own conversion of a text cuts a number beyond int down to 32 bits.
    const int v =
        stored.typeId() == QMetaType::QString ? stored.toString().toInt(&ok) : stored.toInt(&ok);
    if (ok)
        field = v;
}

// An enum is stored as its number, read like an int: any number the type can hold is kept.
template <typename E>
requires std::is_enum_v<E>
void read(QSettings& s, const char* key, E& field) {
    int number = int(field);
    read(s, key, number);
    field = E(number);
}

void read(QSettings& s, const char* key, double& field) {
    bool ok = false;
    const double v = s.value(QLatin1String(key), field).toDouble(&ok);
    // NaN and infinity never enter the record.
    if (ok && std::isfinite(v))
        field = v;
}

void read(QSettings& s, const char* key, QStringList& field) {
    const QStringList texts = s.value(QLatin1String(key), field).toStringList();
    field.clear();
    for (const QString& text : texts)
        field.append(validText(text));
}

void read(QSettings& s, const char* key, QColor& field) {
    const QColor colour(s.value(QLatin1String(key), field.name(QColor::HexArgb)).toString());
    if (colour.isValid())
        field = colour;
}

template <typename T> void write(QSettings& s, const char* key, const T& field) {
    s.setValue(QLatin1String(key), field);
}

void write(QSettings& s, const char* key, const QColor& field) {
    s.setValue(QLatin1String(key), field.name(QColor::HexArgb));
}

template <typename E>
requires std::is_enum_v<E>
void write(QSettings& s, const char* key, const E& field) {
    s.setValue(QLatin1String(key), int(field));
}

// The stored forms of the input and output paths, the unit and the signal type; a type
// outside the table keeps its stored text.
void fillStoredForms(AppSettings& a) {
    a.highInputText = a.sweep.inputPath == InputPath::High;
    a.unitText = unitName(levelUnitAt(int(a.view.unit)));
    a.highOutputText = a.generator.outputPath == OutputPath::High;
    if (a.generator.type && !genTypeName(*a.generator.type).isEmpty())
        a.genTypeText = genTypeName(*a.generator.type);
}

// Every stored key with its field, in the file's fixed order; `io` reads or writes one.
template <typename Io> void eachKey(AppSettings& a, Io io) {
    io("app/language", a.language);
    io("sweep/start_hz", a.sweep.startHz);
    io("sweep/stop_hz", a.sweep.stopHz);
    io("sweep/points", a.sweep.points);
    io("sweep/log", a.sweep.log);
    io("device/rbw_khz", a.sweep.rbwKhz);
    io("device/atten_db", a.sweep.attenDb);
    io("device/lna", a.sweep.lna);
    io("device/ext_gain_db", a.sweep.extGainDb);
    io("device/high_input", a.highInputText);
    io("device/port", a.devicePort);
    io("device/screen_off_scanning", a.screenOffScanning);
    io("tracker/port", a.trackerPort);
    io("tracker/on", a.tracker.on);
    io("tracker/level_dbm", a.tracker.levelDbm);
    io("tracker/settle_ms", a.tracker.settleMs);
    io("tracker/mixer", a.tracker.mixer);
    io("tracker/harmonic", a.tracker.harmonic);
    io("tracker/offset_hz", a.tracker.offsetHz);
    io("generator/high_output", a.highOutputText);
    io("generator/mixer", a.generator.mixer);
    io("generator/harmonic", a.generator.harmonic);
    io("generator/freq_hz", a.generator.freqHz);
    io("generator/level_dbm", a.generator.levelDbm);
    io("generator/type", a.genTypeText);
    io("generator/span_hz", a.generator.spanHz);
    io("generator/sweep_s", a.generator.sweepS);
    io("generator/level_change_db", a.generator.levelChangeDb);
    io("generator/mod_hz", a.generator.modHz);
    io("generator/am_depth", a.generator.amDepth);
    io("generator/fm_dev_hz", a.generator.fmDevHz);
    io("generator/burst_period_s", a.generator.burstPeriodS);
    io("generator/burst_on_s", a.generator.burstOnS);
    io("generator/burst_count", a.generator.burstCount);
    io("trace/hold", a.holdMode);
    io("trace/average", a.averageCount);
    io("view/unit", a.unitText);
    io("view/log_min", a.view.logMin);
    io("view/log_max", a.view.logMax);
    io("view/lin_min", a.view.linMin);
    io("view/lin_max", a.view.linMax);
    io("view/auto_min", a.view.autoMin);
    io("view/auto_max", a.view.autoMax);
    io("view/spline", a.view.spline);
    io("view/points", a.view.points);
    io("view/show_live", a.view.showLive);
    io("view/show_m1", a.view.showM1);
    io("view/show_m2", a.view.showM2);
    io("view/show_m3", a.view.showM3);
    io("view/peak_max", a.view.peakMax);
    io("view/peak_min", a.view.peakMin);
    io("view/marker_text", a.view.markerText);
    io("view/show_markers", a.view.showMarkers);
    io("markers/list", a.markerList);
    io("theme/background", a.theme.background);
    io("theme/grid", a.theme.grid);
    io("theme/text", a.theme.text);
    io("theme/live", a.theme.live);
    io("theme/m1", a.theme.m1);
    io("theme/m2", a.theme.m2);
    io("theme/m3", a.theme.m3);
    io("theme/marker", a.theme.marker);
    io("theme/selected", a.theme.selected);
    io("theme/line_width", a.theme.lineWidth);
    io("theme/font_pt", a.theme.fontPt);
    io("view/color_scheme", a.colorScheme);
    io("screen/invert", a.screenInvert);
    io("file/sweep_name", a.sweepName);
    io("file/record_folder", a.recordFolder);
    io("file/csv_separator", a.csvSeparatorText);
    io("file/csv_decimal_comma", a.csv.decimalComma);
    io("file/csv_mhz", a.csv.mhzForm);
    io("console/macro_names", a.macroNames);
    io("console/macro_commands", a.macroCommands);
    io("console/history", a.consoleHistory);
}

} // namespace

Theme::Theme()
    : background(16, 16, 20), grid(80, 80, 88), text(200, 200, 200), live(255, 224, 64),
      m1(64, 208, 255), m2(255, 96, 208), m3(96, 255, 128), marker(255, 255, 255),
      selected(255, 128, 32) {}

void AppSettings::readAll(QSettings& s) {
    eachKey(*this, [&s](const char* key, auto& field) { read(s, key, field); });
}

void AppSettings::writeAll(QSettings& s) {
    eachKey(*this, [&s](const char* key, const auto& field) { write(s, key, field); });
}

QStringList AppSettings::storedKeys() {
    AppSettings a;
    QStringList keys;
    eachKey(a, [&keys](const char* key, const auto&) { keys.append(QLatin1String(key)); });
    return keys;
}

void AppSettings::load(QSettings& s) {
    fillStoredForms(*this);
    csvSeparatorText = QString(csv.separator);
    const Theme before = theme;

    readAll(s);

    sweep.inputPath = highInputText ? InputPath::High : InputPath::Low;
    if (!s.contains(QStringLiteral("view/unit")) &&
        s.value(QStringLiteral("view/linear"), false).toBool())
        view.unit = LevelUnit::Watt;
    else
        view.unit = unitFromName(unitText);
    if (!s.contains(QStringLiteral("device/ext_gain_db")) &&
        s.contains(QStringLiteral("generator/ext_gain_db"))) {
        const double legacy = s.value(QStringLiteral("generator/ext_gain_db")).toDouble();
        if (std::isfinite(legacy))
            sweep.extGainDb = legacy;
    }
    generator.extGainDb = sweep.extGainDb;
    generator.outputPath = highOutputText ? OutputPath::High : OutputPath::Low;
    generator.type = genTypeFromName(genTypeText).value_or(SignalType::Cw);
    generator.rfOn = false;
    if (csvSeparatorText == kTabText)
        csv.separator = QLatin1Char('\t');
    else if (csvSeparatorText.isEmpty())
        csv.separator = QLatin1Char(';');
    else
        csv.separator = csvSeparatorText.at(0);
    // Each averaged sweep is held in memory; a hand-edited count must not exhaust it.
    averageCount = std::min(averageCount, kMaxAverageCount);
    // An absurd pen or font would stall every repaint of the plots.
    if (theme.lineWidth < kMinLineWidth || theme.lineWidth > kMaxLineWidth)
        theme.lineWidth = before.lineWidth;
    if (theme.fontPt < kMinFontPt || theme.fontPt > kMaxFontPt)
        theme.fontPt = before.fontPt;
    if (recordFolder.isEmpty())
        recordFolder = defaultRecordFolder();
}

void AppSettings::save(QSettings& s) {
    fillStoredForms(*this);
    csvSeparatorText = csv.separator == QLatin1Char('\t') ? kTabText : QString(csv.separator);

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
