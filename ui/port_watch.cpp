#include "ui/port_watch.h"

#include <QFile>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif
#ifdef BRELIX_HAVE_UDEV
#include <libudev.h>
#endif

namespace {

constexpr int kSettleMs = 100;
constexpr int kPollMs = 1000;

} // namespace

PortWatch::PortWatch(QObject* parent) : PortWatch(QStringLiteral("/dev"), true, parent) {}

PortWatch::PortWatch(const QString& folder, QObject* parent) : PortWatch(folder, false, parent) {}

PortWatch::PortWatch(const QString& folder, bool udevFirst, QObject* parent) : QObject(parent) {
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    connect(&settle, &QTimer::timeout, this, &PortWatch::portsChanged);
    if (!(udevFirst && watchUdev()) && !watchFolder(folder))
        watchTimer();
}

PortWatch::~PortWatch() {
    release();
}

bool PortWatch::watchUdev() {
#ifdef BRELIX_HAVE_UDEV
    udevContext = udev_new();
    if (!udevContext)
        return false;
    // Without a running udev daemon the monitor would stay silent.
    udev_queue* queue = udev_queue_new(udevContext);
    const bool active = queue && udev_queue_get_udev_is_active(queue) == 1;
    udev_queue_unref(queue);
    if (active)
        monitor = udev_monitor_new_from_netlink(udevContext, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        release();
        return false;
    }
    descriptor = udev_monitor_get_fd(monitor);
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PortWatch::readUdev);
    watching = Source::Udev;
    return true;
#else
    return false;
#endif
}

bool PortWatch::watchFolder(const QString& folder) {
#ifdef Q_OS_LINUX
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (inotify_add_watch(descriptor, QFile::encodeName(folder).constData(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        release();
        return false;
    }
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PortWatch::readFolder);
    watching = Source::DeviceFolder;
    return true;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

void PortWatch::watchTimer() {
    release();
    watching = Source::Timer;
    connect(&poll, &QTimer::timeout, this, &PortWatch::portsChanged, Qt::UniqueConnection);
    poll.start(kPollMs);
}

void PortWatch::readUdev() {
#ifdef BRELIX_HAVE_UDEV
    while (udev_device* device = udev_monitor_receive_device(monitor))
        udev_device_unref(device);
    noteChange();
#endif
}

void PortWatch::readFolder() {
#ifdef Q_OS_LINUX
    // The events only say that something changed: the port list is read afresh anyway.
    alignas(inotify_event) char buffer[4096];
    bool broken = false;
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            broken = broken || !(n < 0 && errno == EAGAIN);
            break;
        }
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder itself went (or was unmounted): the watch is over.
            broken = broken || (event->mask & IN_IGNORED);
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    // Without a watch the list is kept current the slow way.
    if (broken)
        watchTimer();
    noteChange();
#endif
}

void PortWatch::noteChange() {
    // The first change of a burst starts the wait; later ones ride along, so a device that
    // keeps changing cannot hold the port list back.
    if (!settle.isActive())
        settle.start();
}

void PortWatch::release() {
    // Released from its own signal too, when the watch breaks.
    if (notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
#ifdef BRELIX_HAVE_UDEV
    if (monitor) {
        udev_monitor_unref(monitor);
        monitor = nullptr;
        descriptor = -1;
    }
    if (udevContext) {
        udev_unref(udevContext);
        udevContext = nullptr;
    }
#endif
#ifdef Q_OS_LINUX
    if (descriptor >= 0)
        ::close(descriptor);
#endif
    descriptor = -1;
}
