#pragma once

#include <QImage>
#include <QString>

// Writes `image` to `path` in the format that the path's suffix names (png, bmp, jpg, ...),
// through a save file: on any failure the old file stays whole and `error` tells why.
bool writeImageFile(const QImage& image, const QString& path, QString& error);
