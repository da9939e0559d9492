/*
 * Holds the sweep, generator and tracking records and passes copies of them to two links that run
 * in a thread of their own. A setter replaces non-finite values, fits the record to the device
 * last connected, stores it, posts it, and emits a change signal when the result differs from the
 * held or the requested record. Sweep and generator share one external gain, so setConfig and
 * setGenerator call each other until both records agree. Tracking settings feed the sweep limits,
 * so a change that affects them sends the sweep record through setConfig again.
 */
#include "device/session.h"

#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/sweep_normalize.h"
#include "device/device_link.h"
#include "device/port_identity.h"

#include <QMetaObject>

#include <cmath>

namespace {

// Non-finite numbers never enter a record: each one keeps the value held.
void keepFinite(double& value, double held) {
    if (!std::isfinite(value))
        value = held;
}

SweepConfig finiteSweep(SweepConfig c, const SweepConfig& held) {
    keepFinite(c.startHz, held.startHz);
    keepFinite(c.stopHz, held.stopHz);
    keepFinite(c.rbwKhz, held.rbwKhz);
    keepFinite(c.extGainDb, held.extGainDb);
    return c;
}

GenConfig finiteGenerator(GenConfig g, const GenConfig& held) {
    keepFinite(g.freqHz, held.freqHz);
    keepFinite(g.levelDbm, held.levelDbm);
    keepFinite(g.extGainDb, held.extGainDb);
    keepFinite(g.spanHz, held.spanHz);
    keepFinite(g.sweepS, held.sweepS);
    keepFinite(g.levelChangeDb, held.levelChangeDb);
    keepFinite(g.burstPeriodS, held.burstPeriodS);
    keepFinite(g.burstOnS, held.burstOnS);
    return g;
}

TrackConfig finiteTracking(TrackConfig t, const TrackConfig& held) {
    keepFinite(t.levelDbm, held.levelDbm);
    keepFinite(t.offsetHz, held.offsetHz);
    return t;
}

} // namespace

// From another thread the call is queued and runs after the caller has returned, so the functors
// must capture by value, never by reference. Calls posted from one thread reach the links in the
// order they were posted.
template <typename F> void Session::post(DeviceLink* link, F&& call) {
    QMetaObject::invokeMethod(
        link, [link, call = std::forward<F>(call)]() mutable { call(link); }, Qt::AutoConnection);
}

Session::Session(QObject* parent) : QObject(parent) {
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread. Their deletion is tied to the end of the link thread instead.
    analyzer = new DeviceLink();
    tracker = new DeviceLink();
    registerValueRecordMetaTypes();

    analyzer->moveToThread(&linkThread);
    tracker->moveToThread(&linkThread);
    connect(&linkThread, &QThread::finished, analyzer, &QObject::deleteLater);
    connect(&linkThread, &QThread::finished, tracker, &QObject::deleteLater);

    // A direct call is possible here only because the link thread has not started; afterwards
    // calls into the links are queued to that thread.
    analyzer->setTracker(tracker);
    connectRelays();

    linkThread.setObjectName(QStringLiteral("DeviceLink"));
    linkThread.start(QThread::InheritPriority);
}

// The blocking calls need a running link thread and would deadlock if the destructor ran in that
// thread itself. Both closes come before quit(), since a stopped event loop would no longer
// deliver them.
Session::~Session() {
    DeviceLink* a = analyzer;
    DeviceLink* t = tracker;
    // Each link writes its farewell lines and closes its port before the call returns.
    QMetaObject::invokeMethod(
        a, [a] { a->close(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        t, [t] { t->close(); }, Qt::BlockingQueuedConnection);
    linkThread.quit();
    linkThread.wait();
}

void Session::connectRelays() {
    connect(analyzer, &DeviceLink::opened, this, &Session::onAnalyzerOpened);
    connect(analyzer, &DeviceLink::closed, this, &Session::onAnalyzerClosed);
    connect(analyzer, &DeviceLink::frame, this, &Session::onFrame);
    connect(analyzer, &DeviceLink::scanChanged, this, [this](ScanMode mode) {
        reported.scanMode = mode;
        emit scanChanged(mode);
    });
    connect(analyzer, &DeviceLink::busyChanged, this, [this](bool b) {
        reported.busy = b;
        emit busyChanged(b);
    });
    connect(analyzer, &DeviceLink::activityChanged, this, [this](Activity a) {
        if (a == reported.activity)
            return;
        reported.activity = a;
        emit activityChanged(a);
    });
    connect(analyzer, &DeviceLink::generatorAdopted, this, &Session::onGeneratorAdopted);
    connect(analyzer, &DeviceLink::trackerAligned, this, [this](double value, bool measured) {
        // An alignment without a measurement clears the older value, and the signal goes out in
        // both cases.
        ppb_ = measured ? std::optional<double>(value) : std::nullopt;
        emit trackerAligned();
    });
    connect(analyzer, &DeviceLink::reply, this, &Session::reply);
    connect(analyzer, &DeviceLink::battery, this, &Session::battery);
    connect(analyzer, &DeviceLink::screen, this, &Session::screen);
    connect(analyzer, &DeviceLink::traffic, this, &Session::traffic);
    connect(analyzer, &DeviceLink::message, this, &Session::message);
    connect(analyzer, &DeviceLink::simulatorRestartedIntoDfu, this,
            &Session::simulatorRestartedIntoDfu);

    connect(tracker, &DeviceLink::opened, this, &Session::onTrackerOpened);
    connect(tracker, &DeviceLink::closed, this, [this](const QString& reason) {
        trackerSide.open = false;
        ppb_.reset();
        emit trackerDisconnected(reason);
    });
    connect(tracker, &DeviceLink::message, this, [this](const QString& text) {
        emit message(QStringLiteral("Tracking generator: ") + text);
    });
    connect(tracker, &DeviceLink::traffic, this,
            [this](bool sent, const QString& text, bool) { emit trackerTraffic(sent, text); });
}

void Session::connectAnalyzer(const QString& port) {
    // The open flag is tested first because info keeps the port of a connection that has ended. A
    // refusal is reported as a disconnect and leaves the link alone.
    if (trackerSide.open && isSamePort(port, trackerSide.info.port)) {
        emit disconnected(port + QStringLiteral(" is the tracking generator"));
        return;
    }
    post(analyzer, [port](DeviceLink* l) { l->open(port); });
}

void Session::connectTracker(const QString& port) {
    if (analyzerSide.open && isSamePort(port, analyzerSide.info.port)) {
        emit trackerDisconnected(port + QStringLiteral(" is the analyzer"));
        return;
    }
    post(tracker, [port](DeviceLink* l) { l->open(port); });
}

void Session::disconnectAnalyzer() {
    post(analyzer, [](DeviceLink* l) { l->close(); });
}

void Session::disconnectTracker() {
    post(tracker, [](DeviceLink* l) { l->close(); });
}

void Session::setConfig(const SweepConfig& requested) {
    // A non-finite gain would make the two records chase each other without end.
    SweepConfig c = finiteSweep(requested, config_);
    // The model is null until a first connection has supplied one; until then only the finite
    // check applies. It stays set after a disconnect, so settings are still fitted to the last
    // device.
    if (const DeviceModel* model = analyzerSide.info.model) {
        if (track_.on && trackerSide.open)
            c = clampSweepForTracker(c, *model, trackerSide.info, track_);
        else
            c = normalizeSweepConfig(c, *model);
    }
    const bool changed = c != config_;
    // With 7 as the last frame's seq, further frames of sweep 7 are still folded in, and the first
    // frame with another seq restarts the traces in onFrame.
    if (c.extGainDb != config_.extGainDb) {
        gainRestart.resetSeq = gainRestart.lastSeq;
        gainRestart.resetPending = true;
    }
    config_ = c;
    post(analyzer, [c](DeviceLink* l) { l->setConfig(c); });
    // A corrected request is announced even when the record stays the same, so that whoever asked
    // can show the value really held.
    if (changed || c != requested)
        emit configChanged(config_);

    if (config_.extGainDb != gen_.extGainDb) {
        // The level at the device's own output stays where it was.
        GenConfig g = gen_;
        // A level of -20 dBm at 0 dB gain becomes -10 dBm at 10 dB, which is still -20 dBm before
        // the external gain. The nested call ends once both gains are equal.
        g.levelDbm = gen_.levelDbm + (config_.extGainDb - gen_.extGainDb);
        g.extGainDb = config_.extGainDb;
        setGenerator(g);
    }
}

void Session::setGenerator(const GenConfig& requested) {
    GenConfig g = finiteGenerator(requested, gen_);
    if (g.outputPath != gen_.outputPath)
        g.levelKnown = true;
    if (analyzerSide.info.model)
        g = normalizeGenConfig(g, analyzerSide.info);
    const bool equal = g == gen_;
    gen_ = g;
    post(analyzer, [g](DeviceLink* l) { l->setGenerator(g); });
    if (!equal || g != requested)
        emit generatorChanged(gen_);

    followGeneratorGain();
}

void Session::setActivity(Activity a) {
    // Compared with the last report from the link, which this method does not update; activity()
    // changes when activityChanged comes back.
    if (!analyzerSide.open || a == reported.activity)
        return;
    if (a == Activity::Generator) {
        // The generator starts with its output off and a defined signal type.
        GenConfig g = gen_;
        g.levelKnown = true;
        g.rfOn = false;
        if (!g.type)
            g.type = SignalType::Cw;
        // Posted ahead of the activity change, so the link holds the record with the output off
        // before it is told to switch.
        setGenerator(g);
    }
    post(analyzer, [a](DeviceLink* l) { l->setActivity(a); });
}

void Session::setTracking(const TrackConfig& requested) {
    TrackConfig t = finiteTracking(requested, track_);
    if (trackerSide.info.model)
        t = normalizeTrackConfig(t, trackerSide.info);
    const bool changed = t != track_;
    // These are the fields that send the sweep through its limits again; a change of the level
    // alone does not.
    const bool resweep = t.on != track_.on || t.mixer != track_.mixer ||
                         t.harmonic != track_.harmonic || t.offsetHz != track_.offsetHz;
    track_ = t;
    post(analyzer, [t](DeviceLink* l) { l->setTracking(t); });
    if (changed || t != requested)
        emit trackChanged(track_);
    // Has to follow the assignment to track_, which setConfig reads when it clamps the sweep. The
    // unchanged config_ is passed on purpose, as setConfig posts it regardless.
    if (resweep)
        setConfig(config_);
}

void Session::setScan(ScanMode mode) {
    post(analyzer, [mode](DeviceLink* l) { l->setScan(mode); });
}

void Session::setRemote(bool on) {
    post(analyzer, [on](DeviceLink* l) { l->setRemote(on); });
}

void Session::capture() {
    post(analyzer, [](DeviceLink* l) { l->capture(); });
}

void Session::touch(QPoint lcd, bool down) {
    post(analyzer, [lcd, down](DeviceLink* l) { l->touch(lcd, down); });
}

void Session::simTouch() {
    post(analyzer, [](DeviceLink* l) { l->simTouch(); });
}

void Session::triggerBurst() {
    post(analyzer, [](DeviceLink* l) { l->triggerBurst(); });
}

void Session::send(const QString& command) {
    post(analyzer, [command](DeviceLink* l) { l->send(command); });
}

void Session::setScreenOffWhileScanning(bool on) {
    post(analyzer, [on](DeviceLink* l) { l->setScreenOffWhileScanning(on); });
    post(tracker, [on](DeviceLink* l) { l->setScreenOffWhileScanning(on); });
}

void Session::onAnalyzerOpened(const DeviceInfo& info) {
    analyzerSide.info = info;
    analyzerSide.open = true;
    // The info is stored first because setConfig takes the model from it. connected is emitted
    // last, so its receivers find the records already fitted to this device.
    setConfig(config_);
    // Only the record changes here; the link normalised its own copy at the handshake.
    GenConfig g = normalizeGenConfig(gen_, analyzerSide.info);
    g.ctcss = analyzerSide.info.ctcss;
    if (g != gen_) {
        gen_ = g;
        emit generatorChanged(gen_);
    }
    emit connected(info);
}

void Session::onAnalyzerClosed(const QString& reason) {
    // Only the flag is cleared; the info stays available to the accessors and to later
    // normalisation.
    analyzerSide.open = false;
    emit disconnected(reason);
}

void Session::onFrame(const SweepFrame& f) {
    // Frames of the sweep that ran when the gain changed fold in without a restart.
    if (gainRestart.resetPending && f.seq != gainRestart.resetSeq) {
        traces_.restart();
        gainRestart.resetPending = false;
    }
    gainRestart.lastSeq = f.seq;
    // The frame is folded in before the signals, so receivers that read traces() already see it.
    traces_.accept(f);
    emit frame(f);
    emit tracesChanged(f.complete);
}

void Session::onGeneratorAdopted(const GenConfig& adopted) {
    // Not posted back, since these values came from the link. Non-finite ones are still replaced,
    // because a NaN gain would never compare equal in followGeneratorGain.
    gen_ = finiteGenerator(adopted, gen_);
    emit generatorChanged(gen_);
    followGeneratorGain();
}

void Session::followGeneratorGain() {
    if (config_.extGainDb == gen_.extGainDb)
        return;
    SweepConfig c = config_;
    c.extGainDb = gen_.extGainDb;
    // Goes through setConfig rather than setting the field, so that the gain is normalised, posted
    // and followed by a trace restart.
    setConfig(c);
}

void Session::onTrackerOpened(const DeviceInfo& info) {
    trackerSide.info = info;
    trackerSide.open = true;
    // A measured error belongs to the earlier connection and must not be shown for this one.
    ppb_.reset();
    emit trackerConnected(info);
    setTracking(track_);
    // Needed even after setTracking, which skips the sweep when its record did not change, while
    // an open tracker now brings its own limits.
    setConfig(config_);
}
