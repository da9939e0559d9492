#include "sim/sim_transport.h"

#include <QMetaObject>

#include <cmath>
#include <cstring>

QList<SimTransport*> SimTransport::instances;

SimTransport::SimTransport(int model, QObject* parent) : QIODevice(parent), model(model) {
    rleCapture = model == 1;
    stopHz = model == 0 ? 350000000 : 800000000;
    screen = model == 0 ? QSize(320, 240) : QSize(480, 320);
    scanTimer.setInterval(2);
    refreshTimer.setInterval(100);
    connect(&scanTimer, &QTimer::timeout, this, &SimTransport::scanTick);
    connect(&refreshTimer, &QTimer::timeout, this, &SimTransport::refreshTick);
    drawTestPicture();
    instances.append(this);
}

SimTransport::~SimTransport() {
    instances.removeAll(this);
}

bool SimTransport::isSequential() const {
    return true;
}

qint64 SimTransport::bytesAvailable() const {
    return output.size() + QIODevice::bytesAvailable();
}

qint64 SimTransport::readData(char* data, qint64 maxSize) {
    const qint64 n = qMin(maxSize, qint64(output.size()));
    if (n <= 0)
        return 0;
    std::memcpy(data, output.constData(), size_t(n));
    output.remove(0, n);
    return n;
}

qint64 SimTransport::writeData(const char* data, qint64 size) {
    input.append(data, size);
    processInput();
    return size;
}

void SimTransport::setExtGainDb(double db) {
    if (!std::isfinite(db))
        return;
    extGainDb = db > 100 ? 100 : (db < -100 ? -100 : db);
}

void SimTransport::setWiring(int how) {
    wiring = how >= NotWired && how <= Mixer ? how : NotWired;
}

void SimTransport::setMixerLoHz(double hz) {
    if (!std::isfinite(hz))
        return;
    mixerLoHz = hz > 100e9 ? 100e9 : (hz < 0 ? 0 : hz);
    wiring = Mixer;
}

void SimTransport::setPpb(double partsPerBillion) {
    if (std::isfinite(partsPerBillion))
        ppb = partsPerBillion;
}

// Everything the simulator sends goes through here; one readyRead per event-loop turn.
void SimTransport::reply(const QByteArray& bytes) {
    output.append(bytes);
    if (readyReadQueued)
        return;
    readyReadQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            readyReadQueued = false;
            emit readyRead();
        },
        Qt::QueuedConnection);
}

void SimTransport::simTouch() {
    if (scanning) {
        scanning = false;
        scanTimer.stop();
        reply(scanSent == 0 ? "{}" : "}"); // a block cut before its first chunk stays framed
    }
    if (uiOff) {
        uiOff = false;
        reply("ui on\r\n");
    }
    processInput();
}

// The line discipline: echo printable bytes, run a command at CR, drop the rest.
void SimTransport::processInput() {
    while (!scanning && !stalled && !input.isEmpty()) {
        const auto byte = static_cast<signed char>(input.at(0));
        input.remove(0, 1);
        if (byte == '\r') {
            reply("\r\n");
            const QByteArray commandLine = line;
            line.clear();
            execute(commandLine);
        } else if (byte < 0x20) {
            continue; // control bytes (LF included) and, as signed, bytes from 0x80
        } else {
            line.append(char(byte));
            reply(QByteArray(1, char(byte)));
            // A screen update in the middle of an echo, as the real device does.
            if (refreshTimer.isActive() && line.size() == 2)
                refreshTick();
        }
    }
}
