#pragma once

#include "file_modes.h"
#include "file_size_limit.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How one run of the built program ended.
struct AppRun {
    bool ended = false; // false: killed after the time limit
    int exitCode = -1;  // -2 after a crash
    QString out;
    QString err;
};

// Sets process up to run the program headless in folder, which is also its home.
inline void prepareApp(QProcess& process, const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
}

// What the disk lets a run of the program write.
struct AppDisk {
    qint64 fileSizeLimit = 0;   // above 0: caps every file it writes
    bool obeyFileModes = false; // files it may not write stay unwritten, also for root
};

// Runs the program headless in folder, which is also its home, and waits for it to end.
inline AppRun runApp(const QString& program, const QStringList& args, const QString& folder,
                     int timeoutMs, AppDisk disk = {}) {
    QProcess process;
    prepareApp(process, folder);
    if (disk.fileSizeLimit > 0 || disk.obeyFileModes) {
        process.setChildProcessModifier([disk] {
            if (disk.fileSizeLimit > 0)
                limitOwnFileSize(disk.fileSizeLimit);
            if (disk.obeyFileModes)
                obeyFileModesAfterStart();
        });
    }
    process.start(program, args);
    AppRun r;
    r.ended = process.waitForFinished(timeoutMs);
    if (!r.ended) {
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}
