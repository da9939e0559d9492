#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file through a save file: on any failure (open, write, the final flush or the
// rename) the old file stays as it was and no partial file is left; error says why.
bool saveWholeFile(const QString& path, const QByteArray& bytes, QString& error);
