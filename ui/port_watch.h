#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Tells when the serial ports may have changed, so that the port list is read only then: a
// udev monitor of the tty devices while udev runs, else an inotify watch on the device folder
// (whose nodes appear and go with the devices), else a timer once a second.
class PortWatch : public QObject {
    Q_OBJECT
public:
    enum class Source { Udev, DeviceFolder, Timer };

    explicit PortWatch(QObject* parent = nullptr);
    // Watches this folder for entries that appear or go, without udev.
    explicit PortWatch(const QString& folder, QObject* parent = nullptr);
    ~PortWatch() override;

    Source source() const { return watching; }

signals:
    // Emitted shortly after a burst of changes, or every second with the timer.
    void portsChanged();

private:
    PortWatch(const QString& folder, bool udevFirst, QObject* parent);
    bool watchUdev();
    bool watchFolder(const QString& folder);
    void watchTimer();
    void readUdev();
    void readFolder();
    void noteChange();
    void release();

    Source watching = Source::Timer;
    int descriptor = -1;
    QSocketNotifier* notifier = nullptr;
    udev* udevContext = nullptr;
    udev_monitor* monitor = nullptr;
    // Gathers a burst of events (a device with several ports, a node and its links) into one.
    QTimer settle;
    QTimer poll;
};
