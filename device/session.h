#pragma once

#include "core/device_states.h"
#include "core/marker_store.h"
#include "core/trace_store.h"
#include "core/value_records.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QThread>

#include <optional>

class DeviceLink;

// Parts of Session's state.
namespace SessionState {

// One link as Session sees it.
struct LinkSide {
    DeviceInfo info; // what its last connection learned; kept after a disconnect
    bool open = false;
};

// What the analyzer link last reported.
struct Reports {
    Activity activity = Activity::Analyzer;
    ScanMode scanMode = ScanMode::Off;
    bool busy = false;
};

// The traces restart with the first frame of the sweep after an external-gain change.
struct GainRestart {
    int lastSeq = -1;  // of the last frame received
    int resetSeq = -1; // lastSeq when the gain changed
    bool resetPending = false;
};

} // namespace SessionState

// The only way from the user interface to the devices. Lives in the GUI thread; owns the
// "DeviceLink" thread with the analyzer and tracking-generator links. Requests are posted into
// the link thread with copied arguments; link signals come back queued and are folded here.
// Its records are read through the accessors below; the windows change them only through the
// requests, the trace operations and the GUI-thread marker list.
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
    void setActivity(Activity activity);
    void setTracking(const TrackConfig& t);
    void setScan(ScanMode mode);
    void setRemote(bool on);
    void capture();
    void touch(QPoint lcd, bool down);
    void simTouch();
    void triggerBurst();
    void send(const QString& command);
    void setScreenOffWhileScanning(bool on);

    // What the last connections learned and reported, and the settings records.
    const DeviceInfo& analyzerInfo() const { return analyzerSide.info; }
    const DeviceInfo& trackerInfo() const { return trackerSide.info; }
    bool analyzerOpen() const { return analyzerSide.open; }
    bool trackerOpen() const { return trackerSide.open; }
    const TrackConfig& track() const { return track_; }
    // The tracker's measured frequency error in parts per billion.
    std::optional<double> ppb() const { return ppb_; }
    const SweepConfig& config() const { return config_; }
    Activity activity() const { return reported.activity; }
    const GenConfig& gen() const { return gen_; }
    ScanMode scanMode() const { return reported.scanMode; }
    bool busy() const { return reported.busy; }

    // The trace processor fed with the analyzer's frames, and its operations.
    const TraceStore& traces() const { return traces_; }
    void setHold(HoldMode mode) { traces_.setHold(mode); }
    void setAverage(int n) { traces_.setAverage(n); }
    void restartTraces() { traces_.restart(); }
    void setMemory(int i, const Trace& t) { traces_.setMemory(i, t); }
    void storeLive(int i) { traces_.storeLive(i); }
    void setReference(bool on) { traces_.setReference(on); }

    // The marker list of the main window. Session only holds it; the window reads and edits
    // it directly, in the GUI thread only.
    const MarkerStore& markers() const { return markers_; }
    MarkerStore& markerEdits() { return markers_; }

signals:
    void tracesChanged(bool sweepComplete);
    void connected(DeviceInfo info);
    void disconnected(QString reason);
    void configChanged(SweepConfig c);
    void activityChanged(Activity activity);
    void generatorChanged(GenConfig g);
    void trackerConnected(DeviceInfo info);
    void trackerDisconnected(QString reason);
    void trackChanged(TrackConfig t);
    void trackerTraffic(bool sent, QString text);
    void trackerAligned();
    void frame(SweepFrame f);
    void scanChanged(ScanMode mode);
    void busyChanged(bool busy);
    void reply(QString command, QStringList lines);
    void battery(int mV);
    void screen(QImage img);
    void traffic(bool sent, QString text, bool user);
    void message(QString text);
    // The simulated analyser was told "reset dfu" (from the console, a script or a window).
    void simulatorRestartedIntoDfu();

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

    QThread linkThread;
    DeviceLink* analyzer = nullptr;
    DeviceLink* tracker = nullptr;
    SessionState::LinkSide analyzerSide;
    SessionState::LinkSide trackerSide;
    TrackConfig track_;
    std::optional<double> ppb_;
    SweepConfig config_;
    SessionState::GainRestart gainRestart;
    SessionState::Reports reported;
    GenConfig gen_;
    TraceStore traces_;
    MarkerStore markers_;

    // Tests and benchmarks reach the links and the thread through it
    // (tests/device/session_test_access.h); no window can.
    friend struct SessionTestAccess;
};
