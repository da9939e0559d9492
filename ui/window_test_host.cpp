/*
 * Keeps what scripts later ask for, the bounded logs of sent lines and messages and the timing of
 * complete sweeps; the note methods store, and the queries and actions read.
 */
#include "ui/window_test_host.h"

namespace {

// Appends line while the log holds fewer than limit lines; later ones are not stored.
void appendBounded(QStringList& log, const QString& line, int limit) {
    if (log.size() < limit)
        log << line;
}

} // namespace

WindowTestHost::WindowTestHost(const WindowParts& parts) : w(parts) {}

void WindowTestHost::noteTraffic(bool sent, const QString& text) {
    if (sent)
        appendBounded(sentLines, text, kMaxLogLines);
}

void WindowTestHost::noteTrackerTraffic(bool sent, const QString& text) {
    if (sent)
        appendBounded(trackerSentLines, text, kMaxLogLines);
}

void WindowTestHost::noteMessage(const QString& text) {
    appendBounded(messageLog, text, kMaxLogLines);
}

void WindowTestHost::noteSweep(double sweepSeconds) {
    sweepMs = sweepSeconds * 1000;
    // The first sweep starts the clock, so cycleMs stays 0 until a second one ends an interval.
    if (sweepClock.isValid())
        cycleMs = double(sweepClock.restart());
    else
        sweepClock.start();
}
