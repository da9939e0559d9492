#include "core/image_file.h"

#include "core/whole_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

bool saveImageFile(const QString& path, const QImage& image, QString& error) {
    // Encoded in memory first: the image plugins do not check every write to their device.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    if (!writer.write(image)) {
        error = writer.errorString();
        return false;
    }
    return writeWholeFile(path, bytes, error);
}
