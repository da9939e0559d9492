/*
 * Loads a firmware file and picks the parser from the text after the last dot of its path.
 */
#include "firmware/firmware_image.h"

#include <QFile>

bool loadFirmwareImage(const QString& path, FirmwareImage& image, QString& error, quint32 rawBase) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    image.clear();
    return parseFirmwareData(path, file.readAll(), image, error, rawBase);
}

bool parseFirmwareData(const QString& path, const QByteArray& data, FirmwareImage& image,
                       QString& error, quint32 rawBase) {
    // Without a dot lastIndexOf gives -1, so the whole path is compared: C:/fw matches neither
    // type and becomes one raw segment at rawBase.
    const QString type = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (type == QLatin1String("hex"))
        return parseIntelHex(data, image, error);
    if (type == QLatin1String("dfu"))
        return parseDfuseFile(data, image, error);
    if (data.isEmpty()) {
        error = QStringLiteral("the file is empty");
        return false;
    }
    image.append({rawBase, data});
    return true;
}
