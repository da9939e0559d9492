#pragma once

#include "core/device_states.h"
#include "core/value_records.h"
#include "device/analyzer_commands.h"
#include "device/analyzer_mirror.h"
#include "device/battery_poll.h"
#include "device/command_queue.h"
#include "device/generator_pump.h"
#include "device/port_identity.h"
#include "device/screen_stream.h"
#include "device/shell_command.h"
#include "device/shell_parser.h"
#include "device/shell_state.h"
#include "device/sweep_assembler.h"
#include "device/tracking_driver.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
struct DeviceModel;

// Drives the text shell of one device over one serial port, or over the in-process
// simulator for ports named "sim:...". Lives in the link thread with its transport and all
// its timers; requests arrive as queued slot calls, results leave as signals. It coordinates
// small parts: the command queue (one command in flight), the sweep assembler, the shell
// state, the battery poll, the generator pump, the tracking driver and the screen stream.
class DeviceLink : public QObject {
    Q_OBJECT

public:
    using Scan = ScanMode;
    using Activity = ::Activity;
#ifndef Q_MOC_RUN
    using enum ScanMode;
    using enum ::Activity;
#endif
    using Cmd = ShellCommand;

    // Most answer lines kept for one command.
    static constexpr int kMaxReplyLines = CommandQueue::kMaxReplyLines;

    explicit DeviceLink(QObject* parent = nullptr);
    ~DeviceLink() override;

    // A setting command's answer refuses it when its first line ends with '?' or begins
    // with "usage" (both as received, case-sensitive).
    static bool isRefusal(const QStringList& lines);

    // Read-only views for the session and for tests.
    const DeviceInfo& deviceInfo() const {
        return info;
    }
    bool isOpen() const {
        return transport != nullptr;
    }
    bool isHandshakeDone() const {
        return handshakeDone;
    }
    bool isBusy() const {
        return commandQueue.isBusy();
    }
    bool isBatteryTimerActive() const {
        return batteryPoll.isActive();
    }
    const SweepConfig& sweepConfig() const {
        return config;
    }
    const GenConfig& generatorConfig() const {
        return generatorPump.config();
    }
    const GeneratorMirror& generatorMirror() const {
        return generatorPump.mirror();
    }
    const TrackConfig& trackingConfig() const {
        return tracking.config();
    }
    ScanMode currentScan() const {
        return scanMode;
    }
    Activity currentActivity() const {
        return generatorPump.activity();
    }
    const SweepFrame& currentFrame() const {
        return sweep.frame();
    }
    bool isTrackerLink() const {
        return tracking.servesAsTracker();
    }
    // The device's screen as captures and the stream have painted it so far.
    const QImage& screenImage() const {
        return screenStream.image();
    }
    // Live remote-screen mode, as last asked for.
    bool isRemoteLive() const {
        return screenStream.isLive();
    }
    // Tracking runs with the system timer resolution raised.
    bool isTimerResolutionRaised() const {
        return tracking.isTimerResolutionRaised();
    }

signals:
    void opened(DeviceInfo info);
    void activityChanged(Activity activity);
    void generatorAdopted(GenConfig g);
    void closed(QString reason);
    void frame(SweepFrame f);
    void scanChanged(ScanMode mode);
    void busyChanged(bool busy);
    void reply(QString command, QStringList lines);
    void battery(int mV);
    void screen(QImage img);
    void traffic(bool sent, QString text, bool user);
    void message(QString text);
    void trackerStopped();
    // A tracking generator, while its output is on for tracking, refused a setting that
    // tracking needs, or got no reply to a command.
    void trackerRefused(QByteArray command);
    void trackerUnanswered();
    void trackerAligned(double ppb, bool measured);
    // A simulated analyser received "reset dfu", however it was sent.
    void simulatorRestartedIntoDfu();

public slots:
    void open(QString port);
    void close();
    void setConfig(SweepConfig c);
    void setScan(ScanMode mode);
    void send(QString command);
    void capture();
    void setRemote(bool on);
    void touch(QPoint lcd, bool down);
    void simTouch();
    void setActivity(Activity activity);
    void setGenerator(GenConfig g);
    void triggerBurst();
    void setScreenOffWhileScanning(bool on);
    void setTracking(TrackConfig t);

public:
    // Makes other this link's tracking generator; called before the link thread starts.
    void setTracker(DeviceLink* other);
    // Tracker side of the pairing: the analyzer link's copy of the tracking settings.
    void takeTrackConfig(const TrackConfig& t) {
        tracking.takeConfig(t);
    }

private:
    // Lifecycle (device_link.cpp).
    QIODevice* openSimulator(const QString& port);
    QIODevice* openSerialPort(const QString& port);
    void shutdown(const QString& reason);
    void onPortError(QSerialPort* port, QSerialPort::SerialPortError error);
    void startDrain();

    // Command queue and dispatch (device_link_queue.cpp).
    void queue(Cmd cmd);
    // Setting commands whose answers are checked for a refusal: analyzer settings, and
    // generator batches, whose refused or lost commands go back to the generator pump.
    void queueChecked(const QList<AnalyzerCommand>& commands);
    void queueChecked(const GeneratorBatch& batch);
    // Command index of batch, its answer checked as queueChecked does.
    Cmd generatorCommand(const std::shared_ptr<const GeneratorBatch>& batch, qsizetype index);
    void pump();
    void pumpStep();
    void dispatch(Cmd cmd);
    void finish(bool ok);
    void onReplyTimeout();
    void onDrainEnded();
    void onReadyRead();
    void handleMessage(const ShellMessage& msg);
    void updateBusy();
    void writeLine(const QByteArray& text);
    void removeQueued(ShellEffect effect);
    void removeQueuedUiOn();
    // Reports a refused setting command; true when it was refused.
    bool checkRefusal(const QStringList& lines, const QByteArray& text);
    void checkGeneratorReply(bool ok, const QStringList& lines, const GeneratorBatch& batch,
                             qsizetype index);

    // Sweeps and frames (device_link_sweep.cpp).
    void applyScan(ScanMode mode);
    void startSweep();
    bool sweepInFlight() const;
    // A sweep block is still arriving and nothing has asked the device to end it yet.
    bool sweepNeedsAbort() const;
    void onSamples(const QList<qint16>& samples);
    void onBlockEnd(int count);
    void finishPiece(int donePiece, int doneSeq, const QStringList& lines);
    void checkInterfaceBack(const QByteArray& line);

    // Screen capture, remote screen and touch (device_link_screen.cpp).
    void showCapture(QSize size);
    void endRemote();
    void flushTouch();

    // Tracking sweep, analyzer side (device_link_tracking.cpp).
    void pumpTracking();
    void onPointTuned(int doneSeq, TrackingDriver::Retune retune, bool ok);
    void measureTrackPoint();
    void finishTrackPoint(int doneSeq, bool ok, const QStringList& lines);
    void stopTracking(bool restore);
    void onTrackerClosed();
    // The tracker failed the scan: it stops with why, unless it is off already.
    void stopTrackedScan(const QString& why);

    // Tracking generator side, reached only through the analyzer's TrackerPort.
    friend class TrackerPort;
    bool trackerReady() const;
    void tune(double hz, bool setLevel, bool withSweep, std::function<void(bool ok)> done);
    // A refused setting that tracking needs: the output goes off and the analyzer stops.
    void checkTrackerRefusal(const GeneratorCommand& command);
    void releaseTracker(bool on, double level, double hz);
    // The output off at its last frequency and level.
    void releaseOutput();

    // Frequency alignment of the tracker (device_link_alignment.cpp).
    void pumpAlign();
    void alignScan(double centerHz, double halfSpanHz, double rbwKhz, double stepHz,
                   double minPeakDb, std::function<void(std::optional<double> hz)> done);
    void nextAlignCandidate();
    void finishAlign(std::optional<double> ppb);
    void cancelAlign();

    // Generator activity (device_link_activity.cpp).
    void pumpGenerator();
    void adoptGenerator();
    void dropTuningCommands();
    // A tracking generator that generates wants its screen off while the user lets it.
    bool trackerWantsScreenOff() const;

    // Analyzer side of the shell (device_link_analyzer.cpp).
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
    CommandQueue commandQueue{this};
    ShellState shell;
    SweepAssembler sweep;
    BatteryPoll batteryPoll{this};
    GeneratorPump generatorPump;
    TrackingDriver tracking{this};
    ScreenStream screenStream{this};
    DeviceInfo info;
    bool handshakeDone = false;
    SweepConfig config;
    AnalyzerMirror analyzerMirror;
    ScanMode scanMode = Off;
    bool screenOffWhileScanning = true;
};
