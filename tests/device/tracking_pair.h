#pragma once

#include "core/value_records.h"
#include "device/device_link.h"
#include "device/link_spies.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

// A linear sweep of points from startHz to stopHz.
inline SweepConfig linearSweep(double startHz, double stopHz, int points) {
    SweepConfig c;
    c.startHz = startHz;
    c.stopHz = stopHz;
    c.points = points;
    return c;
}

// An analyzer link with its tracking-generator link, both in the test's thread, as Session
// pairs them; the lines written to the tracker and the analyzer's frames and messages are kept.
struct TrackingPair {
    DeviceLink tracker;
    DeviceLink analyzer;
    QSignalSpy trackerTraffic{&tracker, &DeviceLink::traffic};
    QSignalSpy analyzerTraffic{&analyzer, &DeviceLink::traffic};
    QSignalSpy frames{&analyzer, &DeviceLink::frame};
    QSignalSpy messages{&analyzer, &DeviceLink::message};
    QSignalSpy scans{&analyzer, &DeviceLink::scanChanged};
    QSignalSpy aligned{&analyzer, &DeviceLink::trackerAligned};

    TrackingPair() { analyzer.setTracker(&tracker); }

    // Both links open on their ports, each idle after its handshake.
    bool open(const QString& analyzerPort, const QString& trackerPort) {
        QSignalSpy analyzerOpened(&analyzer, &DeviceLink::opened);
        QSignalSpy trackerOpened(&tracker, &DeviceLink::opened);
        analyzer.open(analyzerPort);
        tracker.open(trackerPort);
        return (analyzerOpened.count() > 0 || analyzerOpened.wait(5000)) &&
               (trackerOpened.count() > 0 || trackerOpened.wait(5000)) && idle();
    }
    bool idle(int ms = 5000) {
        return QTest::qWaitFor([&] { return !analyzer.isBusy() && !tracker.isBusy(); }, ms);
    }

    // Tracking on with t over c, then one sweep; true once its complete frame arrived.
    bool trackOnce(TrackConfig t, const SweepConfig& c, int ms = 20000) {
        t.on = true;
        analyzer.setConfig(c);
        analyzer.setTracking(t);
        analyzer.setScan(DeviceLink::Once);
        return QTest::qWaitFor([&] { return analyzer.currentScan() == DeviceLink::Off; }, ms) &&
               lastComplete().has_value();
    }
    std::optional<SweepFrame> lastComplete() const {
        for (qsizetype i = frames.size() - 1; i >= 0; --i) {
            const SweepFrame f = frames.at(i).at(0).value<SweepFrame>();
            if (f.complete)
                return f;
        }
        return std::nullopt;
    }
    // Lines written to the tracker since mark.
    QList<QByteArray> sentToTracker(qsizetype mark = 0) const {
        return sentLines(trackerTraffic, mark);
    }
    QList<QByteArray> sentToAnalyzer(qsizetype mark = 0) const {
        return sentLines(analyzerTraffic, mark);
    }

    static QList<QByteArray> sentLines(const QSignalSpy& spy, qsizetype mark) {
        QList<QByteArray> out;
        for (qsizetype i = mark; i < spy.size(); ++i) {
            if (spy.at(i).at(0).toBool())
                out << spy.at(i).at(1).toString().toLatin1();
        }
        return out;
    }
};
