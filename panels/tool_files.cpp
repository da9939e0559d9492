/*
 * Writes text and images through QSaveFile, which collects the data in a temporary file and
 * replaces the target only on commit. Both savers clear the error text, prepare their data and
 * pass saveWhole a callback that does the writing.
 */
#include "panels/tool_files.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <functional>

namespace {

// Opens a save file, lets write fill it and commits only when every byte reached the disk:
// a final flush that fails would otherwise still replace the old file.
bool saveWhole(const QString& path, QIODevice::OpenMode mode, QString& error,
               const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode)) {
        error = file.errorString();
        return false;
    }
    // The flush has to come before the error test, so that a failure in writing buffered data is
    // seen while the file can still be dropped.
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        // A reason set by the callback is more exact than the file's own, so it is kept.
        if (error.isEmpty())
            error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool saveTextFile(const QString& path, const QString& text, QString& error) {
    // Text left from an earlier call would otherwise hide the new reason in saveWhole.
    error.clear();
    const QByteArray bytes = text.toUtf8();
    return saveWhole(path, QIODevice::Text, error,
                     [&bytes](QSaveFile& file) { return file.write(bytes) == bytes.size(); });
}

bool saveImageFile(const QString& path, const QImage& image, QString& error) {
    error.clear();
    // "plot.PNG" gives "png"; a name without a suffix gives an empty format and is refused before
    // any file is opened.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        error = QStringLiteral("unknown image format \"%1\"").arg(QString::fromLatin1(format));
        return false;
    }
    return saveWhole(path, {}, error, [&](QSaveFile& file) {
        QImageWriter writer(&file, format);
        if (writer.write(image))
            return true;
        error = writer.errorString();
        return false;
    });
}
