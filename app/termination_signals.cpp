#include "app/termination_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kWatched{SIGTERM, SIGINT, SIGHUP};

// The handler may touch nothing but these: the pipe's write end and whether a signal came.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
std::atomic<int> pipeWriteEnd{-1};
std::atomic<bool> signalSeen{false};

void setDisposition(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // The watched signals wait while the handler runs, so two never race in it.
    for (const int other : kWatched)
        sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

void onTerminationSignal(int number) {
    if (signalSeen.exchange(true)) {
        // The second one: the signal's default ends the process as soon as the handler returns.
        setDisposition(number, SIG_DFL);
        raise(number);
        return;
    }
    const int savedErrno = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd.load(), &byte, 1);
    errno = savedErrno;
}

bool hasHandler(int number, void (*handler)(int)) {
    struct sigaction current {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == handler;
}

} // namespace
#endif

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() {
    release();
}

bool TerminationSignals::install(QString& error) {
#ifdef Q_OS_UNIX
    if (pipeWriteEnd.load() >= 0) {
        error = QStringLiteral("termination signals are watched already");
        return false;
    }
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    // Neither end blocks (the handler must never wait) nor passes to a child program.
    for (const int end : ends) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    readEnd = ends[0];
    pipeWriteEnd.store(ends[1]);
    notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    installed = true;
    for (const int number : kWatched) {
        if (!hasHandler(number, SIG_IGN))
            setDisposition(number, onTerminationSignal);
    }
    return true;
#else
    // No such signals reach a desktop program here: nothing to watch.
    Q_UNUSED(error);
    return true;
#endif
}

void TerminationSignals::onReadable() {
#ifdef Q_OS_UNIX
    char bytes[16];
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
    emit closeRequested();
#endif
}

void TerminationSignals::release() {
#ifdef Q_OS_UNIX
    if (!installed)
        return;
    installed = false;
    // A handler still running finds no pipe; a signal from now on ends the program as it
    // would without the watch.
    const int writeEnd = pipeWriteEnd.exchange(-1);
    for (const int number : kWatched) {
        if (hasHandler(number, onTerminationSignal))
            setDisposition(number, SIG_DFL);
    }
    delete notifier;
    notifier = nullptr;
    ::close(writeEnd);
    ::close(readEnd);
    readEnd = -1;
#endif
}
