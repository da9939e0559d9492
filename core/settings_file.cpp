#include "core/settings_file.h"

#include "core/ini_values.h"
#include "core/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// A text as compared after the write: without surrogates and replacement characters. Qt's
// writer turns a lone surrogate (a "\xd9d0" escape read from a file) into a replacement
// character, which may land later in this value or the next, drops it, or pairs it with a
// lone surrogate further on; the characters they make are left out on both sides.
QString comparableText(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSurrogate() && c != QChar::ReplacementCharacter)
            kept += c;
    }
    return kept;
}

QStringList comparableTexts(const QStringList& texts) {
    QStringList kept;
    for (const QString& text : texts)
        kept.append(comparableText(text));
    return kept;
}

// The ini file keeps scalars as text and gives a one-element list back as a plain text.
bool sameStoredValue(const QVariant& written, const QVariant& read) {
    switch (written.typeId()) {
    case QMetaType::QStringList:
        return comparableTexts(read.toStringList()) == comparableTexts(written.toStringList());
    case QMetaType::QByteArray:
        return read.toByteArray() == written.toByteArray();
    default:
        return read.isValid() &&
               comparableText(read.toString()) == comparableText(written.toString());
    }
}

// The kinds of value the program writes; what else a file holds (rectangles, sizes, decoded
// binary values) is Qt's own to write back as it does.
bool isWrittenKind(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Every key with a value of those kinds, looked up as QSettings looks keys up (without
// leading, trailing or doubled slashes). Keys a file lists but Qt cannot look up
// ("portv/e/=x", "[]") are Qt's own to keep or drop: a write cut short still loses the keys
// with values after the cut.
QList<std::pair<QString, QVariant>> valuesOf(const QSettings& settings) {
    QList<std::pair<QString, QVariant>> values;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        const QString lookedUp =
            key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
        const QVariant value = settings.value(lookedUp);
        if (isWrittenKind(value))
            values.append({lookedUp, value});
    }
    return values;
}

bool readWholeFile(const QString& path, QByteArray& bytes, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QByteArray disarmedSettings(QByteArray text) {
    // An '@' before the value makes the reader give "@@Variant(", which it keeps as text.
    const QList<qsizetype> starts = encodedValueStarts(text);
    for (auto at = starts.crbegin(); at != starts.crend(); ++at)
        text.insert(*at, '@');
    return text;
}

namespace {

// Disarms the file on disk; disarmed holds its disarmed text as read (empty when the file is
// missing or cannot be read).
bool disarmOnDisk(const QString& path, QByteArray& disarmed, QString& error) {
    disarmed.clear();
    if (!QFileInfo::exists(path))
        return true;
    QByteArray text;
    if (!readWholeFile(path, text, error))
        return false;
    disarmed = disarmedSettings(text);
    return disarmed == text || writeWholeFile(path, disarmed, error);
}

} // namespace

bool disarmSettingsFile(const QString& path, QString& error) {
    QByteArray disarmed;
    return disarmOnDisk(path, disarmed, error);
}

DisarmedSettings::DisarmedSettings(const QString& path) : readFrom(path) {
    QByteArray disarmed;
    if (disarmOnDisk(path, disarmed, failure))
        return;
    // The file stays as it is; Qt reads what was read of it, disarmed.
    readFrom.clear();
    QString copyError;
    copyFolder.emplace();
    if (!copyFolder->isValid()) {
        copyError = copyFolder->errorString();
    } else {
        const QString copy = copyFolder->filePath(QStringLiteral("settings.ini"));
        if (writeWholeFile(copy, disarmed, copyError))
            readFrom = copy;
    }
    if (readFrom.isEmpty())
        failure += QStringLiteral("; the settings are not read (%1)").arg(copyError);
}

namespace {

enum class Draft { Written, ReadsBackOtherwise, Failed };

// Writes the settings into a new draft in folder, starting from old when given, and reads
// it back from disk; bytes holds the draft's file when it is Written.
Draft writeDraft(const QTemporaryDir& folder, const QString& name, const QByteArray* old,
                 const std::function<void(QSettings&)>& fill, QByteArray& bytes, QString& error) {
    const QString draft = folder.filePath(name + QStringLiteral(".ini"));
    if (old && !writeWholeFile(draft, *old, error))
        return Draft::Failed;
    QList<std::pair<QString, QVariant>> written;
    {
        QSettings settings(draft, QSettings::IniFormat);
        fill(settings);
        settings.sync();
        written = valuesOf(settings);
    }
    bytes.clear();
    if (!QFile::exists(draft)) {
        if (written.isEmpty())
            return Draft::Written; // nothing to save
        error = QStringLiteral("the settings were not written");
        return Draft::Failed;
    }
    // QSettings remembers what it wrote under the draft's name (also when the disk took only
    // part of it); under a new name the file is read from disk.
    const QString check = folder.filePath(name + QStringLiteral(".check.ini"));
    if (!QFile::rename(draft, check)) {
        error = QStringLiteral("cannot rename ") + draft;
        return Draft::Failed;
    }
    const QSettings read(check, QSettings::IniFormat);
    for (const auto& [key, value] : written) {
        if (!sameStoredValue(value, read.value(key))) {
            error = QStringLiteral("the written settings did not read back complete");
            return Draft::ReadsBackOtherwise;
        }
    }
    return readWholeFile(check, bytes, error) ? Draft::Written : Draft::Failed;
}

} // namespace

bool saveSettingsFile(const QString& path, const std::function<void(QSettings&)>& fill,
                      QString& error) {
    const QFileInfo target(path);
    QTemporaryDir work(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                       QStringLiteral("-XXXXXX"));
    if (!work.isValid()) {
        error = work.errorString();
        return false;
    }
    QByteArray bytes;
    Draft draft = Draft::Failed;
    if (target.exists()) {
        QByteArray old;
        if (!readWholeFile(path, old, error))
            return false;
        old = disarmedSettings(old);
        draft = writeDraft(work, QStringLiteral("kept"), &old, fill, bytes, error);
        // Keys of the old file that Qt writes back otherwise (a "[/view]" section shadows
        // "view/..." once written) must not stop the save: then without them.
        if (draft == Draft::ReadsBackOtherwise)
            draft = writeDraft(work, QStringLiteral("own"), nullptr, fill, bytes, error);
    } else {
        draft = writeDraft(work, QStringLiteral("own"), nullptr, fill, bytes, error);
    }
    return draft == Draft::Written && writeWholeFile(path, bytes, error);
}
