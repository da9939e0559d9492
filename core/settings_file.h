#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QSettings;

// Saves the ini settings file so that a failed write keeps the old file whole: fill writes its
// keys into a draft beside the file that starts as a copy of the old one (so keys nobody
// writes stay), the draft is read back from disk and compared with what was written, and only
// then replaces the old file. When keys of the old file make the draft read back otherwise
// (Qt writes some malformed keys back under the name of another key), the draft is made
// again from fill's keys alone. False with the reason in error.
bool saveSettingsFile(const QString& path, const std::function<void(QSettings&)>& fill,
                      QString& error);

// An ini text with every value and list element that Qt would read as beginning with
// "@Variant(" turned into plain text (read as "@@Variant("). Qt decodes such a value from
// binary data: a few bytes of it can ask for gigabytes or name a type it cannot make. The
// program never writes one.
QByteArray disarmedSettings(QByteArray text);

// Disarms the settings file before anything reads it (written back only when it changes).
// False with the reason when that write fails.
bool disarmSettingsFile(const QString& path, QString& error);
