/*
 * Encodes an image in the format its file suffix names and hands the finished bytes to
 * writeWholeFile, so nothing goes to the target path until encoding has succeeded.
 */
#include "core/image_file.h"

#include "core/whole_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

bool saveImageFile(const QString& path, const QImage& image, QString& error) {
    // Lower-cased because the list of supported formats holds lower-case names: "photo.PNG" gives
    // "png".
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty()) {
        error = QStringLiteral("the file name has no image suffix such as .png");
        return false;
    }
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        error = QStringLiteral("unsupported image format \"%1\"").arg(QString::fromLatin1(format));
        return false;
    }
    // Encoded in memory first: the image plugins do not check every write to their device.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        error = writer.errorString();
        return false;
    }
    return writeWholeFile(path, bytes, error);
}
