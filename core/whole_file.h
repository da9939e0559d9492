#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// How the bytes go into a file.
enum class FileForm {
    Binary, // byte for byte
    Text,   // line ends of the platform
};

// Writes a whole file through a temporary file beside it, which replaces the old file only
// after every byte was written, so a failed write (a full disk, a file-size limit) keeps the
// old file as it was. False with the reason in error. The one writer of whole files.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& error,
                    FileForm form = FileForm::Binary);

// Writes every byte to a file opened unbuffered; a short write is retried, so the device's
// error string tells why the disk took no more when this returns false.
bool writeAllBytes(QFileDevice& file, const QByteArray& bytes);
