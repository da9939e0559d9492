/*
 * Runs the connection to one device, serial or simulated, and joins the command queue, battery
 * poll, screen stream and tracking driver through their signals. open ends any earlier connection,
 * resets what was known of the device, then sends an abort and starts a drain before the
 * handshake. Closing, reopening, destruction and a lost port all go through shutdown, which
 * detaches the transport first and reports the end last.
 */
#include "device/device_link.h"

#include "core/sweep_normalize.h"
#include "sim/sim_transport.h"

#include <QRegularExpression>

namespace {

constexpr int kBaudRate = 576000;
constexpr int kFarewellWriteMs = 200;

// On Linux a vanished port reports ReadError (a pseudo-terminal whose other end closed
// floods them), elsewhere ResourceError or PermissionError: all three mean it is gone.
bool portIsGone(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::PermissionError ||
           error == QSerialPort::ReadError;
}

// Empty both when the option is absent and when its digits do not convert; ":ppb=-20" gives -20.
std::optional<double> captureNumber(const QString& port, const QRegularExpression& re) {
    const QRegularExpressionMatch m = re.match(port);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

DeviceLink::DeviceLink(QObject* parent) : QObject(parent) {
    // The port's error signal is connected through the event queue, which needs this type
    // registered.
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    connect(&commandQueue, &CommandQueue::replyTimedOut, this, &DeviceLink::onReplyTimeout);
    connect(&commandQueue, &CommandQueue::drainEnded, this, &DeviceLink::onDrainEnded);
    connect(&commandQueue, &CommandQueue::holdoffEnded, this, &DeviceLink::pump);
    connect(&commandQueue, &CommandQueue::busyChanged, this, &DeviceLink::busyChanged);
    connect(&batteryPoll, &BatteryPoll::due, this, &DeviceLink::pump);
    connect(&screenStream, &ScreenStream::screen, this, &DeviceLink::screen);
    connect(&screenStream, &ScreenStream::touchDue, this, &DeviceLink::flushTouch);
    connect(&tracking, &TrackingDriver::settled, this, &DeviceLink::measureTrackPoint);
}

DeviceLink::~DeviceLink() {
    shutdown(QString());
}

void DeviceLink::open(QString port) {
    // The empty reason keeps shutdown from emitting closed, so reopening is silent about the old
    // connection.
    shutdown(QString());
    info = DeviceInfo();
    info.port = port;
    analyzerMirror = AnalyzerMirror();
    generatorPump.resetForOpen();
    shell.resetForOpen();

    QIODevice* device =
        port.startsWith(QLatin1String("sim:")) ? openSimulator(port) : openSerialPort(port);
    // For a serial port, closed has already been emitted with the reason.
    if (!device)
        return;
    transport = device;
    connect(transport, &QIODevice::readyRead, this, &DeviceLink::onReadyRead);
    // Ends a sweep block the device may still be sending.
    transport->write("abort\r");
    // Leftovers of the old block are discarded, so they are not taken for the answer to a
    // handshake command.
    startDrain();
    batteryPoll.start();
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
    // lpf wins over thru, and a mixer option, read afterwards, overrides both. Its number is in
    // MHz: 2.5 becomes 2500000 Hz.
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
    connect(sim, &SimTransport::restartedIntoDfu, this, &DeviceLink::simulatorRestartedIntoDfu);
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
    // The queued call lets the port finish raising its error before shutdown closes it. The
    // guarded pointer turns null if the port is deleted before the call arrives.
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
    batteryPoll.stop();

    QIODevice* old = transport;
    // Cleared before the farewell, so an error reported from now on no longer matches the current
    // transport and a nested shutdown finds nothing to close.
    transport = nullptr;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        auto* serial = qobject_cast<QSerialPort*>(old);
        if (!(serial && portIsGone(serial->error()))) {
            // The farewell depends on the sweep and handshake state, so it must be written before
            // the resets below.
            for (const QByteArray& line : shell.farewellLines(sweepNeedsAbort(), handshakeDone))
                old->write(line + '\r');
            // Gives the farewell up to 200 ms to leave before the port closes.
            if (serial)
                serial->waitForBytesWritten(kFarewellWriteMs);
        }
        old->close();
        // Deletion waits for the event loop, because shutdown may be running inside a signal of
        // this same transport.
        old->deleteLater();
    }

    commandQueue.clear();
    parser.reset();
    shell.resetForShutdown();
    screenStream.reset();
    sweep.stop();
    handshakeDone = false;
    stopTracking(true);
    if (scanMode != Off) {
        scanMode = Off;
        emit scanChanged(Off);
    }
    updateBusy();
    // Emitted after all the resets, so a receiver may open a new connection at once. Without a
    // transport nothing is reported, so a second close stays silent.
    if (old && !reason.isEmpty())
        emit closed(reason);
}

void DeviceLink::onPortError(QSerialPort* port, QSerialPort::SerialPortError error) {
    // A queued error can arrive after its port was replaced; comparing with the current transport
    // keeps it from ending the new connection.
    if (!portIsGone(error) || !port || port != transport)
        return;
    shutdown(QStringLiteral("Connection lost"));
}

void DeviceLink::startDrain() {
    // Drops a half-read message, so its start is not joined to bytes that arrive later.
    parser.reset();
    commandQueue.startDrain();
}

void DeviceLink::setConfig(SweepConfig c) {
    // Until the model is known the settings are kept as given, since their limits depend on it.
    if (info.model)
        c = normalizeSweepConfig(c, *info.model);
    config = c;
    pump();
}

void DeviceLink::setScreenOffWhileScanning(bool on) {
    screenOffWhileScanning = on;
    pump();
}
