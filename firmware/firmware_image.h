#pragma once

#include "firmware/image_segment.h"

#include <QByteArray>
#include <QString>

// Firmware files: Intel HEX (.hex), DfuSe (.dfu) and raw binary (anything else). The type
// follows from the name alone. On false, error says why and image holds what was read so far.
bool loadFirmwareImage(const QString& path, FirmwareImage& image, QString& error, quint32 rawBase);
// The bytes of a file read by the type its path names.
bool parseFirmwareData(const QString& path, const QByteArray& data, FirmwareImage& image,
                       QString& error, quint32 rawBase);
bool parseIntelHex(const QByteArray& data, FirmwareImage& image, QString& error);
bool parseDfuseFile(const QByteArray& data, FirmwareImage& image, QString& error);

// CRC-32 of a DfuSe file's suffix: reflected 0xEDB88320, start 0xFFFFFFFF, no final inversion.
quint32 dfuseCrc(const char* data, qsizetype size);
