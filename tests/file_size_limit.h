#pragma once

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

// A full disk without privileges: this process (a child before it starts its program) may
// write files of at most bytes each, and with the limit's signal ignored a write beyond it
// fails with EFBIG.
inline void limitOwnFileSize(qint64 bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
}

inline void limitFileSize(QProcess& child, qint64 bytes) {
    child.setChildProcessModifier([bytes] { limitOwnFileSize(bytes); });
}
