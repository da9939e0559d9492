/*
 * Saves and loads the settings record through INI files in temporary folders and checks the
 * defaults, the stored keys and texts, the round trip, the move from old keys and the handling of
 * unusable values. The table tests write raw INI text with putFile, read it with loaded and
 * compare the result, some of them through field, which picks one value by name. loaded and saved
 * each open their own QSettings object and close it again, so a save has reached the disk before
 * the next read. save also changes the record it is given: it refreshes the stored text forms,
 * which sameRecord compares as well.
 */
#include "core/app_settings.h"
#include "file_bytes.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Every field of two records, the stored forms included.
bool sameRecord(const AppSettings& a, const AppSettings& b) {
    // A field added to AppSettings has to be added here too, or the default and round-trip tests
    // pass without looking at it.
    return a.sweep == b.sweep && a.generator == b.generator && a.devicePort == b.devicePort &&
           a.holdMode == b.holdMode && a.averageCount == b.averageCount && a.view == b.view &&
           a.theme == b.theme && a.markerList == b.markerList && a.sweepName == b.sweepName &&
           a.recordFolder == b.recordFolder && a.csv == b.csv && a.macroNames == b.macroNames &&
           a.macroCommands == b.macroCommands && a.consoleHistory == b.consoleHistory &&
           a.colorScheme == b.colorScheme && a.screenInvert == b.screenInvert &&
           a.screenOffScanning == b.screenOffScanning && a.tracker == b.tracker &&
           a.trackerPort == b.trackerPort && a.language == b.language &&
           a.highInputText == b.highInputText && a.csvSeparatorText == b.csvSeparatorText &&
           a.unitText == b.unitText && a.highOutputText == b.highOutputText &&
           a.genTypeText == b.genTypeText;
}

// A path with no file behind it works like an empty file, so this is also the way to get the
// record as load leaves it when no key is stored.
AppSettings loaded(const QString& path) {
    QSettings s(path, QSettings::IniFormat);
    AppSettings a;
    a.load(s);
    return a;
}

// The record is not const because save writes its text forms back into it. The QSettings
// destructor flushes the file at the end of this function. Keys already in the file stay unless
// save removes them.
void saved(const QString& path, AppSettings& a) {
    QSettings s(path, QSettings::IniFormat);
    a.save(s);
}

// A few fields by name, for the tables.
QVariant field(const AppSettings& a, const QString& name) {
    // An unset type becomes -1, which none of the tables expects, so it cannot pass for a real
    // type.
    if (name == "generator.type")
        return a.generator.type ? int(*a.generator.type) : -1;
    if (name == "view.unit")
        return int(a.view.unit);
    // Turned from a character into a string so that it compares with the QString in the table and
    // prints when a row fails.
    if (name == "csv.separator")
        return QString(a.csv.separator);
    if (name == "sweep.inputPath")
        return int(a.sweep.inputPath);
    if (name == "generator.outputPath")
        return int(a.generator.outputPath);
    // An invalid colour would otherwise give its name as black and look like a colour that had
    // been read.
    if (name == "theme.background")
        return a.theme.background.isValid() ? a.theme.background.name(QColor::HexArgb)
                                            : QStringLiteral("invalid");
    if (name == "theme.grid")
        return a.theme.grid.name(QColor::HexArgb);
    if (name == "sweep.startHz")
        return a.sweep.startHz;
    if (name == "sweep.points")
        return a.sweep.points;
    if (name == "averageCount")
        return a.averageCount;
    if (name == "consoleHistory")
        return a.consoleHistory;
    if (name == "gains")
        return QStringLiteral("%1/%2").arg(a.sweep.extGainDb).arg(a.generator.extGainDb);
    if (name == "markerList")
        return a.markerList;
    if (name == "recordFolder")
        return a.recordFolder;
    if (name == "screenOffScanning")
        return a.screenOffScanning;
    if (name == "theme.lineWidth")
        return a.theme.lineWidth;
    if (name == "theme.fontPt")
        return a.theme.fontPt;
    if (name == "tracker.settleMs")
        return a.tracker.settleMs;
    // A misspelt name in a table row ends up here. The text differs from the expected value, so
    // the row fails and its message shows the name.
    return QStringLiteral("unknown field %1").arg(name);
}

} // namespace

class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void emptyFileLoadsDefaults() {
        QTemporaryDir dir;
        const AppSettings a = loaded(dir.filePath("none.ini"));
        AppSettings expected;
        // These three fields are what load settles even when the file has no keys: the folder is
        // worked out at run time, the type becomes CW and the output is off.
        expected.recordFolder = defaultRecordFolder();
        expected.generator.type = SignalType::Cw;
        expected.generator.rfOn = false;
        QVERIFY(sameRecord(a, expected));
        QVERIFY(defaultRecordFolder().endsWith("/Brelix-App"));
        // Loading alone must not create the file.
        QVERIFY(!QFile::exists(dir.filePath("none.ini")));
    }

    // The defaults as saved: every key of the table and nothing else, read back as text.
    void savesEveryKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // The texts are expectations for a record loaded from nothing and then saved. Text that
        // parses as a number is compared as a number, the rest letter by letter, and "documents"
        // stands for the folder that defaultRecordFolder returns on the machine running the test.
        const QList<std::pair<const char*, const char*>> keys = {
            {"app/language", ""},
            {"sweep/start_hz", "88000000"},
            {"sweep/stop_hz", "108000000"},
            {"sweep/points", "450"},
            {"sweep/log", "false"},
            {"device/rbw_khz", "0"},
            {"device/atten_db", "-1"},
            {"device/lna", "false"},
            {"device/ext_gain_db", "0"},
            {"device/high_input", "false"},
            {"device/port", ""},
            {"device/screen_off_scanning", "true"},
            {"tracker/port", ""},
            {"tracker/on", "false"},
            {"tracker/level_dbm", "-30"},
            {"tracker/settle_ms", "-1"},
            {"tracker/mixer", "true"},
            {"tracker/harmonic", "false"},
            {"tracker/offset_hz", "0"},
            {"generator/high_output", "false"},
            {"generator/mixer", "true"},
            {"generator/harmonic", "false"},
            {"generator/freq_hz", "433920000"},
            {"generator/level_dbm", "-40"},
            {"generator/type", "CW"},
            {"generator/span_hz", "10000000"},
            {"generator/sweep_s", "2"},
            {"generator/level_change_db", "0"},
            {"generator/mod_hz", "1000"},
            {"generator/am_depth", "80"},
            {"generator/fm_dev_hz", "3000"},
            {"generator/burst_period_s", "0.001"},
            {"generator/burst_on_s", "0.0001"},
            {"generator/burst_count", "0"},
            {"trace/hold", "0"},
            {"trace/average", "1"},
            {"view/unit", "dBm"},
            {"view/log_min", "-110"},
            {"view/log_max", "-10"},
            {"view/lin_min", "0"},
            {"view/lin_max", "1e-06"},
            {"view/auto_min", "false"},
            {"view/auto_max", "false"},
            {"view/spline", "false"},
            {"view/points", "false"},
            {"view/show_live", "true"},
            {"view/show_m1", "true"},
            {"view/show_m2", "true"},
            {"view/show_m3", "true"},
            {"view/peak_max", "true"},
            {"view/peak_min", "false"},
            {"view/marker_text", "false"},
            {"view/show_markers", "true"},
            {"markers/list", ""},
            {"theme/background", "#ff101014"},
            {"theme/grid", "#ff505058"},
            {"theme/text", "#ffc8c8c8"},
            {"theme/live", "#ffffe040"},
            {"theme/m1", "#ff40d0ff"},
            {"theme/m2", "#ffff60d0"},
            {"theme/m3", "#ff60ff80"},
            {"theme/marker", "#ffffffff"},
            {"theme/selected", "#ffff8020"},
            {"theme/line_width", "1"},
            {"theme/font_pt", "9"},
            {"view/color_scheme", "0"},
            {"screen/invert", "false"},
            {"file/sweep_name", ""},
            {"file/record_folder", "documents"},
            {"file/csv_separator", ";"},
            {"file/csv_decimal_comma", "false"},
            {"file/csv_mhz", "false"},
            {"console/macro_names", ""},
            {"console/macro_commands", ""},
            {"console/history", ""},
        };
        // A key added to storedKeys without a row here ends this function before it makes a row,
        // so the table cannot fall behind unnoticed.
        QCOMPARE(keys.size(), AppSettings::storedKeys().size());
        for (const auto& k : keys)
            QTest::newRow(k.first) << QString(k.first) << QString(k.second);
    }
    void savesEveryKey() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        // Loaded from the missing file first, not just constructed, because load fills in the
        // record folder and the generator type that the table expects.
        AppSettings a = loaded(path);
        saved(path, a);
        QSettings s(path, QSettings::IniFormat);
        // The count closes the gap left by looking up one key per row: the rows find each key of
        // the table, and with equal counts there is no room in the file for another.
        QCOMPARE(s.allKeys().size(), AppSettings::storedKeys().size());
        QVERIFY(s.contains(key));
        const QVariant v = s.value(key);
        if (text == "documents")
            text = defaultRecordFolder();
        bool numeric = false;
        const double number = text.toDouble(&numeric);
        // A double can be written in more than one way, such as 88000000 or 8.8e+07, so the value
        // counts and not its spelling. Empty text and "false" do not parse as numbers and take the
        // text branch.
        if (numeric)
            QCOMPARE(v.toDouble(), number);
        else
            QCOMPARE(v.toString(), text);
    }

    void savedFileForms() {
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        AppSettings a;
        // A bare tab would be invisible in the file and easily lost, so it is stored as a
        // backslash and the letter t.
        a.csv.separator = QLatin1Char('\t');
        a.theme.live = QColor(0x10, 0x20, 0x30, 0x80);
        a.view.unit = LevelUnit::DbMicroV;
        saved(path, a);
        const QByteArray file = fileBytes(path);
        // Looks at the raw bytes, since reading through QSettings would hide quoting. The line
        // breaks on both sides pin the whole line, and the alpha 0x80 has to come first, before
        // red, green and blue.
        QVERIFY2(file.contains("\nlive=#80102030\n"), file.constData());
        QSettings s(path, QSettings::IniFormat);
        QCOMPARE(s.value("file/csv_separator").toString(), QString("\\t"));
        QCOMPARE(s.value("view/unit").toString(), QString("dBµV"));
        // save has refreshed the text form in the record as well, not only in the file.
        QCOMPARE(a.csvSeparatorText, QString("\\t"));
    }

    // Apart from some theme colours, the stored fields get values that differ from the defaults
    // listed in savesEveryKey_data. A key that save or load leaves out would come back as its
    // default and fail the comparison.
    void roundTripKeepsStoredFields() {
        AppSettings a;
        a.sweep.startHz = 1.25e6;
        a.sweep.stopHz = 2.5e9;
        a.sweep.points = 1234;
        a.sweep.log = true;
        a.sweep.rbwKhz = 3.5;
        a.sweep.attenDb = 20;
        a.sweep.lna = true;
        a.sweep.inputPath = InputPath::High;
        a.sweep.extGainDb = -12.5;
        a.generator.outputPath = OutputPath::High;
        a.generator.mixer = false;
        a.generator.harmonic = true;
        a.generator.freqHz = 123456789;
        a.generator.levelDbm = -77.5;
        // Has to equal sweep.extGainDb. The file has one key for both, device/ext_gain_db, so two
        // different gains could not both come back.
        a.generator.extGainDb = -12.5;
        a.generator.type = SignalType::Burst;
        // There is no key for this flag and load leaves the output off, so the record must start
        // with it off to match.
        a.generator.rfOn = false;
        a.generator.spanHz = 5e5;
        a.generator.sweepS = 0.25;
        a.generator.levelChangeDb = -3;
        a.generator.modHz = 2500;
        a.generator.amDepth = 30;
        a.generator.fmDevHz = 75000;
        a.generator.burstPeriodS = 0.02;
        a.generator.burstOnS = 0.005;
        a.generator.burstCount = 9;
        a.devicePort = "/dev/ttyACM0";
        a.holdMode = 2;
        a.averageCount = 64;
        // Filled by position. A member inserted in the middle of the view record shifts the values
        // after it, often without a compile error because many neighbours are of the same type.
        a.view = {LevelUnit::Millivolt,
                  -120,
                  5,
                  1e-9,
                  2e-3,
                  true,
                  true,
                  true,
                  true,
                  false,
                  false,
                  false,
                  false,
                  false,
                  true,
                  true,
                  false};
        a.theme.background = QColor(1, 2, 3, 4);
        a.theme.grid = QColor(250, 251, 252);
        // Alpha 0 is still a valid colour and has to come back as one, not as a missing value.
        a.theme.selected = QColor(9, 8, 7, 0);
        a.theme.lineWidth = 3;
        a.theme.fontPt = 14;
        a.markerList = "100000000;D:101500000";
        // Semicolon, quotes, backslash and # have a meaning in INI files or their escapes, and the
        // degree sign is not ASCII. The text must survive all of them.
        a.sweepName = "Antenna, roof; \"north\" = 45° \\ #1";
        a.recordFolder = "/tmp/records, with comma";
        a.csv = {QLatin1Char(','), true, true};
        // Empty entries and entries with a comma inside have to keep their places, because a lost
        // or split entry would shift the ones after it.
        a.macroNames = {"one", "two, three", ""};
        a.macroCommands = {"sweep 1 2\nscan", "", "a;b=\"c\""};
        a.consoleHistory = {"help", "info", "version"};
        a.colorScheme = ColorScheme::Dark;
        a.screenInvert = true;
        a.screenOffScanning = false;
        a.tracker = {true, -12.25, 40, false, true, -1500};
        a.trackerPort = "sim:gen";
        a.language = "de";

        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        saved(path, a);
        const AppSettings b = loaded(path);
        // Copied after saving on purpose: by then save has brought the text forms in line with the
        // values, as load does for b.
        AppSettings expected = a;
        // These two are not stored, so they are taken from the loaded record and cannot decide the
        // comparison.
        expected.generator.levelKnown = b.generator.levelKnown;
        expected.generator.ctcss = b.generator.ctcss;
        QVERIFY(sameRecord(b, expected));

        // Not stored: the piece count and the CTCSS choice.
        a.sweep.segments = 4;
        a.generator.ctcss = true;
        saved(path, a);
        // The second save goes over the first file. 4 pieces come back as 0 and the CTCSS choice
        // as unset, which shows that neither leaves a trace in the file.
        QCOMPARE(loaded(path).sweep.segments, 0);
        QVERIFY(!loaded(path).generator.ctcss.has_value());
    }

    // Old files may hold view/linear in place of view/unit and a gain under generator in place of
    // device. unit is the number of the LevelUnit value; savedUnit is the text that stands in the
    // file after the next save.
    void legacyKeysMigrate_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("savedUnit");
        // The old flag could only say linear or not: true becomes watts, unit number 4, and false
        // becomes dBm, number 0.
        QTest::newRow("linear, no unit") << QByteArray("[view]\nlinear=true\n") << 4 << 0.0 << "W";
        QTest::newRow("unit wins over linear")
            << QByteArray("[view]\nlinear=true\nunit=dBmV\n") << 1 << 0.0 << "dBmV";
        QTest::newRow("linear false") << QByteArray("[view]\nlinear=false\n") << 0 << 0.0 << "dBm";
        // The old generator gain feeds both records: 10 here has to appear in the sweep and in the
        // generator.
        QTest::newRow("generator gain")
            << QByteArray("[generator]\next_gain_db=10\n") << 0 << 10.0 << "dBm";
        // With both keys present the newer one decides, so 3 and not 10 ends up in both records.
        QTest::newRow("device gain wins")
            << QByteArray("[device]\next_gain_db=3\n[generator]\next_gain_db=10\n") << 0 << 3.0
            << "dBm";
        // The text nan does parse as a double, so it takes a check for finite values to keep the
        // gain at 0.
        QTest::newRow("non-finite legacy gain")
            << QByteArray("[generator]\next_gain_db=nan\n") << 0 << 0.0 << "dBm";
    }
    void legacyKeysMigrate() {
        QFETCH(QByteArray, ini);
        QFETCH(int, unit);
        QFETCH(double, gain);
        QFETCH(QString, savedUnit);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        QVERIFY(putFile(path, ini));
        // Loading reads the old keys and saving replaces them. The checks before the save cover
        // the first half, those after it the second.
        AppSettings a = loaded(path);
        QCOMPARE(a.view.unit, LevelUnit(unit));
        QCOMPARE(a.sweep.extGainDb, gain);
        QCOMPARE(a.generator.extGainDb, gain);
        saved(path, a);
        QSettings s(path, QSettings::IniFormat);
        // An old key left behind would stay in the file beside the new one, so save has to delete
        // it.
        QVERIFY(!s.contains("view/linear"));
        QVERIFY(!s.contains("generator/ext_gain_db"));
        QCOMPARE(s.value("view/unit").toString(), savedUnit);
        QCOMPARE(s.value("device/ext_gain_db").toDouble(), gain);
    }

    // Each row is a small INI file, the name of a field as field knows it, and the value expected
    // there. Where a row says that something is kept, the expected value is the default, since the
    // record is fresh when load runs.
    void valuesConvert_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        // Types are matched without regard to letter case, and an unknown one falls back to 0
        // instead of leaving the type unset.
        QTest::newRow("type in lower case")
            << QByteArray("[generator]\ntype=nfm\n") << "generator.type" << QVariant(4);
        QTest::newRow("type Burst")
            << QByteArray("[generator]\ntype=Burst\n") << "generator.type" << QVariant(7);
        QTest::newRow("unknown type")
            << QByteArray("[generator]\ntype=Noise\n") << "generator.type" << QVariant(0);
        // The plain letter u is accepted on reading, although save writes the unit with the micro
        // sign.
        QTest::newRow("unit with u")
            << QByteArray("[view]\nunit=dBuV\n") << "view.unit" << QVariant(2);
        QTest::newRow("unit case-sensitive")
            << QByteArray("[view]\nunit=dbm\n") << "view.unit" << QVariant(0);
        QTest::newRow("unit mV") << QByteArray("[view]\nunit=mV\n") << "view.unit" << QVariant(7);
        // Two levels of escaping: the file holds two backslashes and a t, QSettings reads that as
        // one backslash and a t, and load turns the pair into a tab.
        QTest::newRow("tab separator") << QByteArray("[file]\ncsv_separator=\\\\t\n")
                                       << "csv.separator" << QVariant(QString("\t"));
        QTest::newRow("first of several") << QByteArray("[file]\ncsv_separator=\"|;\"\n")
                                          << "csv.separator" << QVariant(QString("|"));
        // A separator cannot be empty, so the default semicolon stays.
        QTest::newRow("empty separator")
            << QByteArray("[file]\ncsv_separator=\n") << "csv.separator" << QVariant(QString(";"));
        QTest::newRow("high input")
            << QByteArray("[device]\nhigh_input=true\n") << "sweep.inputPath" << QVariant(1);
        // The comma makes QSettings return a list instead of a text, and a list gives no flag. The
        // default true therefore stays, although the first item is 0.
        QTest::newRow("bool list keeps the value")
            << QByteArray("[device]\nscreen_off_scanning=0, 1\n") << "screenOffScanning"
            << QVariant(true);
        QTest::newRow("high output") << QByteArray("[generator]\nhigh_output=true\n")
                                     << "generator.outputPath" << QVariant(1);
        QTest::newRow("bad colour keeps the colour")
            << QByteArray("[theme]\nbackground=blurple\ngrid=#ff010203\n") << "theme.background"
            << QVariant(QString("#ff101014"));
        // Unquoted commas make this a list too, so it is not taken as red, green and blue parts.
        QTest::newRow("colour as a list keeps the colour")
            << QByteArray("[theme]\nbackground=255, 0, 0\n") << "theme.background"
            << QVariant(QString("#ff101014"));
        QTest::newRow("colour with alpha") << QByteArray("[theme]\nbackground=#80ff0000\n")
                                           << "theme.background" << QVariant(QString("#80ff0000"));
        // The same file as in the row for the bad background: one unreadable colour must not end
        // the loading of the others.
        QTest::newRow("other keys load past a bad colour")
            << QByteArray("[theme]\nbackground=blurple\ngrid=#ff010203\n") << "theme.grid"
            << QVariant(QString("#ff010203"));
        QTest::newRow("NaN keeps the value")
            << QByteArray("[sweep]\nstart_hz=nan\n") << "sweep.startHz" << QVariant(88e6);
        QTest::newRow("infinity keeps the value")
            << QByteArray("[sweep]\nstart_hz=-inf\n") << "sweep.startHz" << QVariant(88e6);
        QTest::newRow("non-number keeps the value")
            << QByteArray("[sweep]\nstart_hz=abc\n") << "sweep.startHz" << QVariant(88e6);
        // Too large for a double, so it has no finite value and is treated like the infinity
        // above.
        QTest::newRow("number beyond double keeps the value")
            << QByteArray("[sweep]\nstart_hz=1e999\n") << "sweep.startHz" << QVariant(88e6);
        QTest::newRow("int non-number keeps the value")
            << QByteArray("[sweep]\npoints=many\n") << "sweep.points" << QVariant(450);
        // Above 2147483647, the largest int. It is refused as a whole, not cut down to the bits
        // that fit.
        QTest::newRow("int beyond int keeps the value")
            << QByteArray("[sweep]\npoints=99999999999\n") << "sweep.points" << QVariant(450);
        // Decimals are refused, not rounded, so 2.5 becomes neither 2 nor 3.
        QTest::newRow("int with decimals keeps the value")
            << QByteArray("[tracker]\nsettle_ms=2.5\n") << "tracker.settleMs" << QVariant(-1);
        QTest::newRow("int read") << QByteArray("[tracker]\nsettle_ms=40\n") << "tracker.settleMs"
                                  << QVariant(40);
        // A width out of range is ignored and not moved to the nearest limit: 1000000 gives the
        // default 1, not 10. The rows below show that 0 is already out and 10 still in.
        QTest::newRow("huge line width keeps the width")
            << QByteArray("[theme]\nline_width=1000000\n") << "theme.lineWidth" << QVariant(1);
        QTest::newRow("line width 0 keeps the width")
            << QByteArray("[theme]\nline_width=0\n") << "theme.lineWidth" << QVariant(1);
        QTest::newRow("largest line width")
            << QByteArray("[theme]\nline_width=10\n") << "theme.lineWidth" << QVariant(10);
        // Text sizes follow the same rule: 4000 and 5 both leave the default 9, while 20 is taken.
        QTest::newRow("huge text size keeps the size")
            << QByteArray("[theme]\nfont_pt=4000\n") << "theme.fontPt" << QVariant(9);
        QTest::newRow("tiny text size keeps the size")
            << QByteArray("[theme]\nfont_pt=5\n") << "theme.fontPt" << QVariant(9);
        QTest::newRow("text size 20")
            << QByteArray("[theme]\nfont_pt=20\n") << "theme.fontPt" << QVariant(20);
        // Unlike the width and the text size, too large an average is cut to the maximum instead
        // of falling back to the default 1.
        QTest::newRow("average capped") << QByteArray("[trace]\naverage=5000\n") << "averageCount"
                                        << QVariant(kMaxAverageCount);
        QTest::newRow("average 100")
            << QByteArray("[trace]\naverage=100\n") << "averageCount" << QVariant(100);
        // The quotes keep the comma inside the second entry, so the list has three entries and not
        // four.
        QTest::newRow("history list")
            << QByteArray("[console]\nhistory=help, \"a, b\", info\n") << "consoleHistory"
            << QVariant(QStringList{"help", "a, b", "info"});
        // The marker text is kept letter by letter at this stage: 1e8 is not rewritten as
        // 100000000.
        QTest::newRow("markers as stored") << QByteArray("[markers]\nlist=\"1e8;D:2e8\"\n")
                                           << "markerList" << QVariant(QString("1e8;D:2e8"));
        // A lone surrogate is no text: it loads as the replacement character, which saves and
        // reads back as it is.
        QTest::newRow("lone surrogate in a text")
            << QByteArray("[file]\nrecord_folder=a\\xdc0e\n") << "recordFolder"
            << QVariant(QString("a") + QChar(QChar::ReplacementCharacter));
        // Each entry is repaired separately, so the bad one does not take b with it.
        QTest::newRow("lone surrogate in a list")
            << QByteArray("[console]\nhistory=\\xd800, b\n") << "consoleHistory"
            << QVariant(QStringList{QString(QChar(QChar::ReplacementCharacter)), "b"});
    }
    void valuesConvert() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        QVERIFY(putFile(path, ini));
        const QVariant got = field(loaded(path), name);
        QVERIFY2(got == expected, qPrintable(got.toString() + " != " + expected.toString()));
    }

    // Every text gives a flag, whatever its value was: false only for an empty text, "0" and
    // "false" in any letter case.
    void boolTexts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");
        // The decision is made on the text, not on a number, so "00", "-0" and "0.0" give true.
        // INI quotes are gone before load sees the text: a quoted 0 is false, while a quoted space
        // and 0 keeps its space and is true.
        const QList<std::pair<const char*, bool>> texts = {
            {"", false},      {"0", false},   {"false", false}, {"FALSE", false}, {"FaLsE", false},
            {"\"0\"", false}, {"00", true},   {"no", true},     {"off", true},    {"yes", true},
            {"on", true},     {"True", true}, {"2", true},      {"-0", true},     {"0.0", true},
            {"\" 0\"", true}, {"maybe", true}};
        // The empty text needs a row name of its own to be recognisable in the test output.
        for (const auto& [text, expected] : texts)
            QTest::newRow(*text ? text : "empty") << QByteArray(text) << expected;
    }
    void boolTexts() {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        // One flag that is false by default and one that is true.
        QVERIFY(putFile(path, "[device]\nhigh_input=" + text + "\nscreen_off_scanning=" + text));
        const AppSettings a = loaded(path);
        // The two defaults are opposite, so a flag that was never read fails one of these checks:
        // high_input when true is expected, screen_off_scanning when false is.
        QCOMPARE(a.sweep.inputPath == InputPath::High, expected);
        QCOMPARE(a.screenOffScanning, expected);
    }

    // The colour scheme is stored as its number. One outside the choices loads and saves as it
    // is (the window shows the system's colours for it); what is no int keeps the default.
    void colorSchemeNumbers_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("scheme");
        QTest::newRow("dark") << QByteArray("2") << 2;
        QTest::newRow("outside the choices") << QByteArray("7") << 7;
        QTest::newRow("negative") << QByteArray("-1") << -1;
        // Only the number is understood. The word is no int and gives the default 0, although 2 is
        // the number for dark.
        QTest::newRow("word") << QByteArray("dark") << 0;
        QTest::newRow("beyond int") << QByteArray("99999999999") << 0;
    }
    void colorSchemeNumbers() {
        QFETCH(QByteArray, stored);
        QFETCH(int, scheme);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        QVERIFY(putFile(path, "[view]\ncolor_scheme=" + stored + "\n"));
        AppSettings a = loaded(path);
        QCOMPARE(a.colorScheme, ColorScheme(scheme));
        saved(path, a);
        // Saving must not clamp: 7 goes back as 7 and -1 as -1. For the two unreadable texts the
        // default 0 replaces what was in the file.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("view/color_scheme").toString(),
                 QString::number(scheme));
    }

    // With no type set, save falls back on the text the record already holds and writes that.
    // Otherwise a record whose type is not known at the moment would wipe the stored choice.
    void typeTextStaysWhenTypeUnknown() {
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        AppSettings a;
        a.genTypeText = "AM";
        a.generator.type.reset();
        saved(path, a);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("generator/type").toString(),
                 QString("AM"));
        // The kept text is a normal type name, so the next load turns it back into a set type.
        QCOMPARE(loaded(path).generator.type, std::optional<SignalType>(SignalType::Am));
    }
};

// Runs without a graphical application, so the test needs no display.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_app_settings.moc"
