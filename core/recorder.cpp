#include "core/recorder.h"

#include "core/trace_csv.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Folder names tried after the plain one: " (2)" up to this number.
constexpr int kMaxFolderSuffix = 1000;

} // namespace

bool Recorder::start(const QString& dir, const CsvOptions& csv, QString& error,
                     const QDateTime& now) {
    const QString parent = dir.isEmpty() ? defaultRecordFolder() : dir;
    const QString base =
        parent + QLatin1Char('/') + now.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    if (!QDir().mkpath(parent)) {
        error = QStringLiteral("cannot create ") + base;
        return false;
    }
    // mkdir fails on an existing folder, so a recording never lands in an old one.
    for (int n = 1; n <= kMaxFolderSuffix; ++n) {
        const QString path = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        if (QFileInfo::exists(path))
            continue;
        if (!QDir().mkdir(path)) {
            if (QFileInfo::exists(path))
                continue; // made by someone else meanwhile
            error = QStringLiteral("cannot create ") + path;
            return false;
        }
        folder = path;
        options = csv;
        counter = 0;
        return true;
    }
    error = QStringLiteral("cannot create ") + base;
    return false;
}

bool Recorder::write(const Trace& trace, QString& error, const QDateTime& now) {
    if (folder.isEmpty()) {
        error = QStringLiteral("no recording is running");
        return false;
    }
    ++counter;
    // One-pass arg: a '%' in the folder name must stay as it is.
    const QString path =
        QStringLiteral("%1/%2.csv")
            .arg(folder, QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0')));
    return writeTraceCsv(path, trace, options, error, now.toString(Qt::ISODateWithMs));
}
