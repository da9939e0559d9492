#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A folder for the files a fuzz target writes, made once and removed at exit; in memory
// (/dev/shm) where there is one, since every input is written.
inline QString scratchFolder() {
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/brelix-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/brelix-fuzz-XXXXXX"));
    return folder.path();
}
