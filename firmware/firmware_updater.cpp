/*
 * Carries out the dialog's write, read and leave requests, one blocking call each. A request opens
 * a transport, runs a DfuSession on it and closes the device when its locals go out of scope.
 * Results leave by signals: log and progress on the way and a single finished on each path, which
 * the dialog needs before it accepts the next request.
 */
#include "firmware/firmware_updater.h"

#include "core/whole_file.h"
#include "firmware/byte_order.h"
#include "firmware/dfu_transport.h"
#include "firmware/firmware_image.h"

#include <algorithm>

namespace {

// Base address for raw binaries, which carry none, and the address handed to leave; hex and dfu
// files bring their own.
constexpr quint32 kFirmwareStart = 0x08000000;
// An image of many segments names the first few and counts the rest: one line each would
// flood the dialog.
constexpr qsizetype kListedSegments = 10;

} // namespace

// Null means finished(false) has already been emitted, so the caller just returns.
std::unique_ptr<DfuTransport> FirmwareUpdater::openTransport(const DfuDevice& dev) {
    QString error;
    std::unique_ptr<DfuTransport> transport = DfuTransport::open(dev, error);
    if (transport)
        emit log(QStringLiteral("Opened ") + dfuDeviceText(dev));
    else
        emit finished(false, QStringLiteral("Cannot open ") + dfuDeviceText(dev) +
                                 QStringLiteral(": ") + error);
    return transport;
}

DfuProgress FirmwareUpdater::progressReport() {
    return [this](int percent, const QString& step) { emit progress(percent, step); };
}

void FirmwareUpdater::write(const DfuDevice& dev, const QString& file, bool verify) {
    FirmwareImage image;
    QString error;
    // The file is read before the device is opened, so a bad file ends the request without
    // touching the device.
    if (!loadFirmwareImage(file, image, error, kFirmwareStart)) {
        emit finished(false, QStringLiteral("Cannot read ") + file + QStringLiteral(": ") + error);
        return;
    }
    for (const ImageSegment& segment : image.first(std::min(image.size(), kListedSegments)))
        emit log(QStringLiteral("Image: %1 bytes at 0x%2")
                     .arg(segment.data.size())
                     .arg(hexAddress(segment.address)));
    // With 14 segments, ten are listed and this line counts 4 more.
    if (image.size() > kListedSegments)
        emit log(QStringLiteral("Image: ... and %1 more").arg(image.size() - kListedSegments));
    const std::unique_ptr<DfuTransport> transport = openTransport(dev);
    if (!transport)
        return;
    // The session works through the raw pointer; declared after the transport, it is destroyed
    // before it.
    DfuSession session(transport.get(), progressReport());
    emit log(QStringLiteral("Flash: %1 KB at 0x%2")
                 .arg(session.flashLayout().totalSize() / 1024)
                 .arg(hexAddress(session.flashLayout().base)));
    if (!session.write(image, verify))
        emit finished(false, QStringLiteral("Upload failed: ") + session.lastError());
    else
        emit finished(true, verify ? QStringLiteral("Firmware written and verified")
                                   : QStringLiteral("Firmware written"));
}

void FirmwareUpdater::read(const DfuDevice& dev, const QString& file) {
    const std::unique_ptr<DfuTransport> transport = openTransport(dev);
    if (!transport)
        return;
    DfuSession session(transport.get(), progressReport());
    QByteArray flash;
    if (!session.readAll(flash)) {
        emit finished(false, QStringLiteral("Reading the flash failed: ") + session.lastError());
        return;
    }
    QString error;
    // Written only after the whole flash has been read, so a failed read leaves an existing file
    // as it was.
    if (!writeWholeFile(file, flash, error)) {
        emit finished(false, QStringLiteral("Cannot write ") + file + QStringLiteral(": ") + error);
        return;
    }
    emit finished(true,
                  QStringLiteral("Saved %1 KB of flash to %2").arg(flash.size() / 1024).arg(file));
}

void FirmwareUpdater::leave(const DfuDevice& dev) {
    const std::unique_ptr<DfuTransport> transport = openTransport(dev);
    if (!transport)
        return;
    // The callable is empty, so a leave sends no progress signal.
    DfuSession session(transport.get(), DfuProgress());
    if (session.leave(kFirmwareStart))
        emit finished(true, QStringLiteral("The Brelix starts its firmware"));
    else
        emit finished(false, QStringLiteral("Leaving DFU failed: ") + session.lastError());
}
