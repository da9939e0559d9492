#pragma once

#include <QImage>
#include <QString>

// Saves an image in the format its file name's suffix names (png, jpg, bmp ...), with the
// default quality, as a whole file: a failed write keeps the old file. False with the reason
// in error.
bool saveImageFile(const QString& path, const QImage& image, QString& error);
