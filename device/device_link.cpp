#include "device/device_link.h"

#include "core/sweep_normalize.h"
#include "sim/sim_transport.h"

#include <QRegularExpression>

namespace {

constexpr int kBaudRate = 576000;
constexpr int kBatteryPeriodMs = 6000;
constexpr int kFarewellWriteMs = 200;

// On Linux a vanished port reports ReadError (a pseudo-terminal whose other end closed
// floods them), elsewhere ResourceError or PermissionError: all three mean it is gone.
bool portIsGone(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::PermissionError ||
           error == QSerialPort::ReadError;
}

std::optional<double> captureNumber(const QString& port, const QRegularExpression& re) {
    const QRegularExpressionMatch m = re.match(port);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

bool isDeviceUsbId(quint16 vendorId, quint16 productId) {
    return (vendorId == 0x0483 && productId == 0x5740) ||
           (vendorId == 0x1781 && productId == 0x0A44);
}

DeviceLink::DeviceLink(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    replyTimer.setSingleShot(true);
    connect(&replyTimer, &QTimer::timeout, this, &DeviceLink::onReplyTimeout);
    batteryTimer.setInterval(kBatteryPeriodMs);
    connect(&batteryTimer, &QTimer::timeout, this, [this] {
        batteryDue = true;
        pump();
    });
    // The quiet time and the holdoff are minimums: a coarse timer may fire early.
    drainTimer.setSingleShot(true);
    drainTimer.setTimerType(Qt::PreciseTimer);
    drainTimer.setInterval(kDrainQuietMs);
    connect(&drainTimer, &QTimer::timeout, this, &DeviceLink::onDrainTimeout);
    holdoffTimer.setSingleShot(true);
    holdoffTimer.setTimerType(Qt::PreciseTimer);
    holdoffTimer.setInterval(kHoldoffMs);
    connect(&holdoffTimer, &QTimer::timeout, this, &DeviceLink::pump);
}

DeviceLink::~DeviceLink() {
    shutdown(QString());
}

void DeviceLink::open(QString port) {
    shutdown(QString());
    info = DeviceInfo();
    info.port = port;
    analyzerMirror = AnalyzerMirror();
    generatorMirror = GeneratorMirror();
    activity = Analyzer;
    uiTitle.clear();
    uiTitleSupported = true;

    QIODevice* device =
        port.startsWith(QLatin1String("sim:")) ? openSimulator(port) : openSerialPort(port);
    if (!device)
        return;
    transport = device;
    connect(transport, &QIODevice::readyRead, this, &DeviceLink::onReadyRead);
    // Ends a sweep block the device may still be sending.
    transport->write("abort\r");
    startDrain();
    batteryTimer.start();
    handshake();
}

QIODevice* DeviceLink::openSimulator(const QString& port) {
    static const QRegularExpression extGainOption(QStringLiteral(R"(:extgain=(-?\d+(?:\.\d+)?))"));
    static const QRegularExpression mixerOption(QStringLiteral(R"(:mixer=(\d+(?:\.\d+)?))"));
    static const QRegularExpression ppbOption(QStringLiteral(R"(:ppb=(-?\d+))"));
    auto* sim = new SimTransport(port.contains(QLatin1String("basic")) ? 0 : 1, this);
    if (port.contains(QLatin1String(":old")))
        sim->setOldFirmware(true);
    sim->setCtcssCapable(!port.contains(QLatin1String(":noctcss")));
    if (port.contains(QLatin1String(":ctcss")))
        sim->setCtcssOn(true);
    if (const auto db = captureNumber(port, extGainOption))
        sim->setExtGainDb(*db);
    if (port.contains(QLatin1String(":lpf")))
        sim->setWiring(SimTransport::LowPass);
    else if (port.contains(QLatin1String(":thru")))
        sim->setWiring(SimTransport::Through);
    if (const auto mhz = captureNumber(port, mixerOption)) {
        sim->setWiring(SimTransport::Mixer);
        sim->setMixerLoHz(*mhz * 1e6);
    }
    if (const auto ppb = captureNumber(port, ppbOption))
        sim->setPpb(*ppb);
    if (port.contains(QLatin1String(":gen")))
        sim->startGenerator();
    sim->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return sim;
}

QIODevice* DeviceLink::openSerialPort(const QString& port) {
    auto* serial = new QSerialPort(port, this);
    serial->setBaudRate(kBaudRate, QSerialPort::AllDirections);
    if (!serial->open(QIODevice::ReadWrite)) {
        const QString error = serial->errorString();
        delete serial;
        emit closed(QStringLiteral("Cannot open %1: %2").arg(port, error));
        return nullptr;
    }
    connect(
        serial, &QSerialPort::errorOccurred, this,
        [this, guard = QPointer<QSerialPort>(serial)](QSerialPort::SerialPortError error) {
            onPortError(guard.data(), error);
        },
        Qt::QueuedConnection);
    serial->clear(QSerialPort::Input);
    return serial;
}

void DeviceLink::close() {
    shutdown(QStringLiteral("Disconnected"));
}

void DeviceLink::shutdown(const QString& reason) {
    replyTimer.stop();
    batteryTimer.stop();
    drainTimer.stop();
    holdoffTimer.stop();

    QIODevice* old = transport;
    transport = nullptr;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        auto* serial = qobject_cast<QSerialPort*>(old);
        if (!(serial && portIsGone(serial->error()))) {
            if (sweepNeedsAbort())
                old->write("abort\r");
            if (remote)
                old->write("refresh off\r");
            if (trackerOutputOn && handshakeDone)
                old->write("output off\r");
            if (uiOff && handshakeDone)
                old->write("ui on\r");
            if (paused && handshakeDone)
                old->write("resume\r");
            if (serial)
                serial->waitForBytesWritten(kFarewellWriteMs);
        }
        old->close();
        old->deleteLater();
    }

    pending.clear();
    inFlight.reset();
    parser.reset();
    trackerOutputOn = false;
    piece = -1;
    remote = false;
    draining = false;
    paused = false;
    uiOff = false;
    handshakeDone = false;
    if (scanMode != Off) {
        scanMode = Off;
        emit scanChanged(Off);
    }
    updateBusy();
    if (old && !reason.isEmpty())
        emit closed(reason);
}

void DeviceLink::onPortError(QSerialPort* port, QSerialPort::SerialPortError error) {
    if (!portIsGone(error) || !port || port != transport)
        return;
    shutdown(QStringLiteral("Connection lost"));
}

void DeviceLink::startDrain() {
    parser.reset();
    draining = true;
    drainClock.start();
    drainTimer.start(kDrainQuietMs);
}

void DeviceLink::setConfig(SweepConfig c) {
    if (info.model)
        c = normalizeSweepConfig(c, *info.model);
    config = c;
    pump();
}

void DeviceLink::setScreenOffWhileScanning(bool on) {
    screenOffWhileScanning = on;
    pump();
}
