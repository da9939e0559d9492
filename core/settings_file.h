#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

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

// The settings file made safe to read at start. It is disarmed on disk; when it cannot be
// rewritten (a read-only medium, a full disk, a file one may read but not write), the reads
// go to a disarmed copy in a private temporary folder while this lives, or to no file when
// no copy can be made either: Qt never reads a value the file would have it decode.
class DisarmedSettings {
public:
    explicit DisarmedSettings(const QString& path);
    DisarmedSettings(const DisarmedSettings&) = delete;
    DisarmedSettings& operator=(const DisarmedSettings&) = delete;

    // Where QSettings reads the settings: the file itself, its copy, or empty for no file.
    const QString& readPath() const { return readFrom; }
    // Why the file could not be disarmed on disk (and, when it applies, why it is not read);
    // empty when it was.
    const QString& error() const { return failure; }

private:
    std::optional<QTemporaryDir> copyFolder;
    QString readFrom;
    QString failure;
};
