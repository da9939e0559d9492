#include "core/image_file.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

bool writeImageFile(const QImage& image, const QString& path, QString& error) {
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty()) {
        error = QStringLiteral("the file name has no image suffix such as .png");
        return false;
    }
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        error = QStringLiteral("unsupported image format \"%1\"").arg(QString::fromLatin1(format));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    // QSaveFile::commit reports success when its last flush fails: flush first.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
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
