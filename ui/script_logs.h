#pragma once

#include <QElapsedTimer>
#include <QStringList>

class QString;

// What only scripts read: the lines sent to the devices, the messages shown, and the times of
// the sweeps.
class ScriptLogs {
public:
    // Lines sent to the analyzer and to the tracking generator; received lines are not kept.
    void noteTraffic(bool sent, const QString& text);
    void noteTrackerTraffic(bool sent, const QString& text);
    // A message shown in the status bar or told by the device.
    void noteMessage(const QString& text);
    // The times of a complete sweep that took sweepSeconds.
    void noteSweep(double sweepSeconds);

    // Forgets the lines sent to both devices.
    void clearSent();
    // Keeps sweepCount as the count that new sweeps are counted from.
    void markSweeps(int sweepCount) { sweepsAtMark_ = sweepCount; }

    const QStringList& sentLines() const { return sentLines_; }
    const QStringList& trackerSentLines() const { return trackerSentLines_; }
    const QStringList& messageLog() const { return messageLog_; }
    int sweepsAtMark() const { return sweepsAtMark_; }
    double cycleMs() const { return cycleMs_; }
    double sweepMs() const { return sweepMs_; }

private:
    // Each log keeps at most kMaxLogLines lines; later ones are not stored.
    static constexpr int kMaxLogLines = 10000;
    QStringList sentLines_;
    QStringList trackerSentLines_;
    QStringList messageLog_;
    int sweepsAtMark_ = 0;    // sweep count at the last "mark"
    QElapsedTimer sweepClock; // the time between complete sweeps
    double cycleMs_ = 0;
    double sweepMs_ = 0;
};
