#pragma once

#include "firmware/dfu_device.h"
#include "firmware/dfu_session.h"

#include <QObject>
#include <QString>

#include <memory>

class DfuTransport;

// The firmware worker: each slot opens the device, runs one DfuSession operation, emits one
// finished as its last signal and closes the device again. Lives in the dialog's worker thread.
class FirmwareUpdater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void write(const DfuDevice& dev, const QString& file, bool verify);
    void read(const DfuDevice& dev, const QString& file);
    void leave(const DfuDevice& dev);

signals:
    void progress(int percent, const QString& step);
    void log(const QString& line);
    void finished(bool ok, const QString& message);

private:
    std::unique_ptr<DfuTransport> openTransport(const DfuDevice& dev);
    DfuProgress progressReport();
};
