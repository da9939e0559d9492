/*
 * Stores sent lines and messages through one capped append, and measures the time between sweep
 * notes beside the duration each one reports.
 */
#include "ui/script_logs.h"

#include <QString>

namespace {

// Appends line while the log holds fewer than limit lines; later ones are not stored.
void appendBounded(QStringList& log, const QString& line, int limit) {
    if (log.size() < limit)
        log << line;
}

} // namespace

void ScriptLogs::noteTraffic(bool sent, const QString& text) {
    if (sent)
        appendBounded(sentLines_, text, kMaxLogLines);
}

void ScriptLogs::noteTrackerTraffic(bool sent, const QString& text) {
    if (sent)
        appendBounded(trackerSentLines_, text, kMaxLogLines);
}

void ScriptLogs::noteMessage(const QString& text) {
    appendBounded(messageLog_, text, kMaxLogLines);
}

// 0.25 s is kept as 250 ms. The first call only starts the clock, so cycleMs_ stays 0 until the
// second.
void ScriptLogs::noteSweep(double sweepSeconds) {
    sweepMs_ = sweepSeconds * 1000;
    if (sweepClock.isValid())
        cycleMs_ = double(sweepClock.restart());
    else
        sweepClock.start();
}

void ScriptLogs::clearSent() {
    sentLines_.clear();
    trackerSentLines_.clear();
}
