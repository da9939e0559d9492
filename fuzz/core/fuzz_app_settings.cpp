// Feeds arbitrary ini text to the settings record as the program does: loaded at start, saved
// over the same file at close (keys it does not know stay). The text loads, every value is in
// range, the save succeeds, and what the saved file loads saves to the same file as the record
// it was saved from.
#include "core/app_settings.h"
#include "core/level_units.h"
#include "core/settings_file.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkRanges(const AppSettings& a) {
    for (const double v :
         {a.sweep.startHz, a.sweep.stopHz, a.sweep.rbwKhz, a.sweep.extGainDb, a.tracker.levelDbm,
          a.tracker.offsetHz, a.generator.freqHz, a.generator.levelDbm, a.generator.extGainDb,
          a.generator.spanHz, a.generator.sweepS, a.generator.levelChangeDb,
          a.generator.burstPeriodS, a.generator.burstOnS, a.view.logMin, a.view.logMax,
          a.view.linMin, a.view.linMax})
        require(std::isfinite(v));
    require(a.averageCount <= kMaxAverageCount);
    require(isUnitIndex(int(a.view.unit)));
    require(a.generator.type && int(*a.generator.type) >= 0 && int(*a.generator.type) < 8);
    require(a.sweep.inputPath == InputPath::Low || a.sweep.inputPath == InputPath::High);
    require(a.generator.outputPath == OutputPath::Low ||
            a.generator.outputPath == OutputPath::High);
    require(a.generator.rfOn == std::optional<bool>(false));
    require(a.generator.extGainDb == a.sweep.extGainDb);
    require(!a.recordFolder.isEmpty());
}

AppSettings loadFrom(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    AppSettings a;
    a.load(file);
    return a;
}

// Saved over the file as the close handler saves; a failed save is a finding, with its reason.
void saveOver(const QString& path, AppSettings& record) {
    QString error;
    if (!saveSettingsFile(
            path, [&record](QSettings& file) { record.save(file); }, error))
        qFatal("cannot save %s: %s", qPrintable(path), qPrintable(error));
}

// The record's keys alone, in a new file.
void saveAlone(const QString& path, AppSettings& record) {
    QSettings file(path, QSettings::IniFormat);
    record.save(file);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    // Qt's warnings about the file's odd keys ("Empty key passed") would flood the log; a
    // fatal message still ends the run.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new name for every input: Qt keeps parsed ini files in memory by name.
    static int count = 0;
    const QString path = scratchFolder() + QStringLiteral("/%1.ini").arg(++count);
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly) &&
                file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }

    // As the program starts: the file is disarmed before it is read.
    QString error;
    require(disarmSettingsFile(path, error));
    AppSettings first = loadFrom(path);
    checkRanges(first);
    saveOver(path, first);

    // The record alone, and again from what the save over the input loads: the same file.
    const QString alone = path + QStringLiteral(".alone");
    const QString again = path + QStringLiteral(".again");
    saveAlone(alone, first);
    AppSettings second = loadFrom(path);
    checkRanges(second);
    saveAlone(again, second);
    require(bytesOf(alone) == bytesOf(again));

    // The save over the input has no legacy key left.
    const QSettings file(path, QSettings::IniFormat);
    require(!file.contains(QStringLiteral("view/linear")) &&
            !file.contains(QStringLiteral("generator/ext_gain_db")));

    QFile::remove(alone);
    QFile::remove(again);
    QFile::remove(path);
    return 0;
}
