#pragma once

#include "core/marker_store.h"
#include "core/trace_store.h"
#include "core/value_records.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QThread>

#include <optional>

class DeviceLink;

// The only way from the user interface to the devices. Lives in the GUI thread; owns the
// "DeviceLink" thread with the analyzer and tracking-generator links. Requests are posted into
// the link thread with copied arguments; link signals come back queued and are folded here.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);
    ~Session() override;

    void connectAnalyzer(const QString& port);
    void connectTracker(const QString& port);
    void disconnectAnalyzer();
    void disconnectTracker();
    void setConfig(const SweepConfig& c);
    void setGenerator(const GenConfig& g);
    void setActivity(int activity);
    void setTracking(const TrackConfig& t);
    void setScan(int mode);
    void setRemote(bool on);
    void capture();
    void touch(QPoint lcd, bool down);
    void simTouch();
    void triggerBurst();
    void send(const QString& command);
    void setScreenOffWhileScanning(bool on);

    QThread linkThread;
    DeviceLink* analyzer = nullptr;
    DeviceLink* tracker = nullptr;
    DeviceInfo analyzerInfo;
    DeviceInfo trackerInfo;
    bool analyzerOpen = false;
    bool trackerOpen = false;
    TrackConfig track;
    std::optional<double> ppb;
    SweepConfig config;
    int lastSeq = -1;
    int resetSeq = -1;
    bool resetPending = false;
    int activity = 0;
    GenConfig gen;
    int scanMode = 0;
    bool busy = false;
    TraceStore traces;
    MarkerStore markers;

signals:
    void tracesChanged(bool sweepComplete);
    void connected(DeviceInfo info);
    void disconnected(QString reason);
    void configChanged(SweepConfig c);
    void activityChanged(int activity);
    void generatorChanged(GenConfig g);
    void trackerConnected(DeviceInfo info);
    void trackerDisconnected(QString reason);
    void trackChanged(TrackConfig t);
    void trackerTraffic(bool sent, QString text);
    void trackerAligned();
    void frame(SweepFrame f);
    void scanChanged(int mode);
    void busyChanged(bool busy);
    void reply(QString command, QStringList lines);
    void battery(int mV);
    void screen(QImage img);
    void traffic(bool sent, QString text, bool user);
    void message(QString text);

private:
    void connectRelays();
    void onAnalyzerClosed(const QString& reason);
    void onAnalyzerOpened(const DeviceInfo& info);
    void onFrame(const SweepFrame& f);
    void onGeneratorAdopted(const GenConfig& g);
    void onTrackerOpened(const DeviceInfo& info);
    // The analyzer's external gain follows a change of the generator's.
    void followGeneratorGain();

    // Posts a call into the link thread; the functor holds the link and copies of the arguments.
    template <typename F> void post(DeviceLink* link, F&& call);
};
