#pragma once

#include "core/value_records.h"
#include "device/analyzer_mirror.h"
#include "device/generator_mirror.h"
#include "device/shell_parser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QIODevice;
struct DeviceModel;

// True for the USB vendor and product ids of the device's serial port.
bool isDeviceUsbId(quint16 vendorId, quint16 productId);

// Drives the text shell of one device over one serial port, or over the in-process
// simulator for ports named "sim:...". Lives in the link thread with its transport and all
// its timers; requests arrive as queued slot calls, results leave as signals. Exactly one
// command is in flight at a time.
class DeviceLink : public QObject {
    Q_OBJECT

public:
    enum Scan { Off = 0, Once = 1, Continuous = 2 };
    Q_ENUM(Scan)
    enum Activity { Analyzer = 0, Generator = 1 };
    Q_ENUM(Activity)

    // One shell command with its answer form and completion.
    struct Cmd {
        QByteArray text; // without CR, Latin-1; empty: a marker that is never written
        int kind = 0;    // 0 text lines, 1 sweep block, 2 screen capture
        int captureBytes = 0;
        int timeoutMs = 0;
        std::function<void(bool ok, const QStringList& lines)> done;
        bool user = false;   // typed by the user
        bool tuning = false; // retunes a tracking generator
        int points = 0;      // samples a sweep block must hold
        bool collect = false;
        bool completesFrame = false;
    };

    // Most answer lines kept for one command.
    static constexpr int kMaxReplyLines = 1000;

    explicit DeviceLink(QObject* parent = nullptr);
    ~DeviceLink() override;

    // The setting commands a device still needs to hold c; the mirror is updated for every
    // command listed. Order: mode, lna, attenuate, rbw, ext_gain, sweep start, sweep stop.
    static QList<QByteArray> analyzerCommands(const SweepConfig& c, AnalyzerMirror& mirror,
                                              const DeviceModel& model);

    // A setting command's answer refuses it when its first line ends with '?' or begins
    // with "usage" (both as received, case-sensitive).
    static bool isRefusal(const QStringList& lines);

    // Read-only views for the session and for tests.
    const DeviceInfo& deviceInfo() const { return info; }
    bool isOpen() const { return transport != nullptr; }
    bool isHandshakeDone() const { return handshakeDone; }
    bool isBusy() const { return busy; }
    bool isBatteryTimerActive() const { return batteryTimer.isActive(); }
    const SweepConfig& sweepConfig() const { return config; }
    const GenConfig& generatorConfig() const { return genConfig; }
    const TrackConfig& trackingConfig() const { return trackConfig; }
    int currentScan() const { return scanMode; }
    int currentActivity() const { return activity; }
    const SweepFrame& currentFrame() const { return sweepFrame; }
    bool isTrackerLink() const { return isTracker; }

signals:
    void opened(DeviceInfo info);
    void activityChanged(int activity);
    void generatorAdopted(GenConfig g);
    void closed(QString reason);
    void frame(SweepFrame f);
    void scanChanged(int mode);
    void busyChanged(bool busy);
    void reply(QString command, QStringList lines);
    void battery(int mV);
    void screen(QImage img);
    void traffic(bool sent, QString text, bool user);
    void message(QString text);
    void trackerStopped();
    void trackerAligned(double ppb, bool measured);

public slots:
    void open(QString port);
    void close();
    void setConfig(SweepConfig c);
    void setScan(int mode);
    void send(QString command);
    void capture();
    void setRemote(bool on);
    void touch(QPoint lcd, bool down);
    void simTouch();
    void setActivity(int activity);
    void setGenerator(GenConfig g);
    void triggerBurst();
    void setScreenOffWhileScanning(bool on);
    void setTracking(TrackConfig t);

public:
    // Makes other this link's tracking generator; called before the link thread starts.
    void setTracker(DeviceLink* other);

private:
    static constexpr int kTextTimeoutMs = 3000; // reply time-out of a text command
    static constexpr int kDrainQuietMs = 150;   // a drain ends after this much quiet...
    static constexpr int kDrainLimitMs = 3000;  // ...and is not extended after this
    static constexpr int kHoldoffMs = 300;      // pause after some commands on old firmware

    // Lifecycle (device_link.cpp).
    QIODevice* openSimulator(const QString& port);
    QIODevice* openSerialPort(const QString& port);
    void shutdown(const QString& reason);
    void onPortError(QSerialPort* port, QSerialPort::SerialPortError error);
    void startDrain();

    // Command queue (device_link_queue.cpp).
    void queue(Cmd cmd);
    void queueChecked(const QList<QByteArray>& commands, bool generator);
    void pump();
    void pumpStep();
    void dispatch(Cmd cmd);
    void finish(bool ok);
    void onReplyTimeout();
    void onDrainTimeout();
    void onReadyRead();
    void handleMessage(const ShellMessage& msg);
    void updateBusy();
    void writeLine(const QByteArray& text);
    void removeQueued(const char* prefix);
    void removeQueuedUiOn();
    void checkRefusal(bool ok, const QStringList& lines, const QByteArray& text, bool generator);
    Cmd batteryPoll();
    // A text command with the usual reply time-out and an optional completion.
    static Cmd textCommand(const QByteArray& text,
                           std::function<void(bool ok, const QStringList& lines)> done = {});

    // Sweeps and frames (device_link_sweep.cpp).
    void startSweep();
    bool sweepInFlight() const { return inFlight && inFlight->kind == 1; }
    // A sweep block is still arriving and nothing has asked the device to end it yet.
    bool sweepNeedsAbort() const { return sweepInFlight() && !blockEnded && !abortSent; }
    void onSamples(const QList<qint16>& samples);
    void onBlockEnd(int count);
    void finishPiece(int donePiece, int doneSeq, const QStringList& lines);
    void checkInterfaceBack(const QByteArray& line);

    // Generator activity (device_link_activity.cpp).
    void pumpGenerator();
    void dropTuningCommands();

    // Analyzer commands (analyzer_commands.cpp).
    QByteArray interfaceTitle() const;
    Cmd uiCommand(bool off);
    bool uiTitleStale() const;
    Cmd extGainRead();
    void probeGenerator(const QStringList& lines);

    // Handshake (handshake.cpp).
    void handshake();
    void finishHandshake();

    QIODevice* transport = nullptr;
    ShellParser parser;
    QList<Cmd> pending;
    std::optional<Cmd> inFlight;
    bool echoSeen = false;
    bool blockEnded = false;
    QStringList replyLines;
    QByteArray captureData;
    bool captureRle = false;
    QTimer replyTimer{this};
    QTimer batteryTimer{this};
    QTimer drainTimer{this};
    bool draining = false;
    QTimer holdoffTimer{this};
    DeviceInfo info;
    bool handshakeDone = false;
    SweepConfig config;
    AnalyzerMirror analyzerMirror;
    int activity = Analyzer;
    GenConfig genConfig;
    GeneratorMirror generatorMirror;
    int genSavedScan = Off;
    int scanMode = Off;
    bool paused = false;
    bool uiOff = false;
    QByteArray uiTitle;
    bool uiTitleSupported = true;
    bool screenOffWhileScanning = true;
    bool abortSent = false;
    int expectedPoints = 0;
    int piece = -1;
    QPointer<DeviceLink> tracker;
    TrackConfig trackConfig;
    bool isTracker = false;
    bool trackerOutputOn = false;
    bool userTookOver = false;
    bool busy = false;
    bool batteryDue = false;
    SweepFrame sweepFrame;
    QElapsedTimer sweepClock;
    QElapsedTimer partialClock;
    QElapsedTimer drainClock;
    QElapsedTimer commandClock;
    bool remote = false;
};
