#pragma once

#include <QString>

class QImage;

// Whole-file writes of the tool windows. A failed write keeps the old file; false with the
// reason in error.

// Text as UTF-8 with the platform's line ends.
bool saveTextFile(const QString& path, const QString& text, QString& error);

// An image in the format its file name's suffix names.
bool saveImageFile(const QString& path, const QImage& image, QString& error);
