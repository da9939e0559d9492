// Writes one file the way the program does, for a test that runs it under a file-size limit:
//   limited_writer bytes|trace|image|settings PATH SIZE
// SIZE is the byte count, the trace's points, the square image's side or the settings' keys.
// Exits with 0 when the write reports success, else with 1 and the reason on standard output.
#include "core/image_file.h"
#include "core/settings_file.h"
#include "core/trace_csv.h"
#include "core/whole_file.h"

#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>

#include <cstdio>

namespace {

bool writeTrace(const QString& path, int points, QString& error) {
    Trace t;
    t.startHz = 88e6;
    t.stopHz = 108e6;
    t.points = points;
    for (int i = 0; i < points; ++i)
        t.levels.append(-50.0 - (i % 17) * 1.37);
    return writeTraceCsv(path, t, CsvOptions(), error, QStringLiteral("M1"));
}

// Noise does not compress, so the image file is about four bytes per pixel.
bool writeImage(const QString& path, int side, QString& error) {
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, noise.generate());
    return saveImageFile(path, image, error);
}

bool writeSettings(const QString& path, int keys, QString& error) {
    return saveSettingsFile(
        path,
        [keys](QSettings& file) {
            for (int i = 0; i < keys; ++i)
                file.setValue(QStringLiteral("new/key%1").arg(i), QString(40, QLatin1Char('v')));
        },
        error);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: limited_writer bytes|trace|image|settings PATH SIZE\n", stderr);
        return 2;
    }
    const QString kind = args.at(1);
    const QString path = args.at(2);
    const int size = args.at(3).toInt();
    QString error = QStringLiteral("unknown kind");
    bool ok = false;
    if (kind == QLatin1String("bytes"))
        ok = writeWholeFile(path, QByteArray(size, 'b'), error);
    else if (kind == QLatin1String("trace"))
        ok = writeTrace(path, size, error);
    else if (kind == QLatin1String("image"))
        ok = writeImage(path, size, error);
    else if (kind == QLatin1String("settings"))
        ok = writeSettings(path, size, error);
    if (!ok)
        std::fputs(qPrintable(error), stdout);
    return ok ? 0 : 1;
}
