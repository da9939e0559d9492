#pragma once

#include "firmware/dfu_protocol.h"
#include "firmware/flash_layout.h"
#include "firmware/image_segment.h"

#include <QByteArray>
#include <QString>

#include <functional>

class DfuTransport;

// Progress of a long operation: percent 0 to 100 and the step ("Erasing", "Writing", ...).
using DfuProgress = std::function<void(int percent, const QString& step)>;

// DFU 1.1 with the DfuSe extensions over an open transport: reads the flash layout from the
// interface string, reads and writes flash in 2048-byte blocks and leaves DFU mode. Every call
// blocks; a failure returns false and leaves its text in lastError().
class DfuSession {
public:
    // Takes the progress callable over and reads the layout.
    DfuSession(DfuTransport* transport, DfuProgress&& progress);

    bool read(quint32 address, qint64 length, QByteArray& out);
    bool readAll(QByteArray& out);
    bool write(const FirmwareImage& image, bool verify);
    bool leave(quint32 address);

    const FlashLayout& flashLayout() const { return layout; }
    const QString& lastError() const { return error; }

    // How long to wait before the next poll of a busy device: its timeout within 1..1000 ms.
    static int pollDelayMs(int pollTimeout);

private:
    bool getStatus(DfuStatus& out);
    bool download(quint16 value, const QByteArray& data);
    bool waitIdle();
    bool setAddress(quint32 address);
    bool fail(const QString& text);
    void report(qint64 done, qint64 steps, const QString& step);

    DfuTransport* transport;
    DfuProgress progress;
    FlashLayout layout;
    QString error;
};
