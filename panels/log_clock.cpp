/*
 * Formats the time of day as fixed-width text with integer arithmetic alone. now() refreshes the
 * offset it keeps when the UTC minute differs from the last one seen, which also covers a clock
 * set back, and hands it to stamp(), which keeps no state.
 */
#include "panels/log_clock.h"

#include <QDateTime>

namespace {

constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr qint64 kMsPerDay = 24 * 60 * kMsPerMinute;

// Fills from the last digit backwards, so short values get leading zeros: 7 in width 3 becomes
// "007".
void putDigits(QChar* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        at[i] = QLatin1Char(char('0' + value % 10));
}

} // namespace

QString LogClock::now() {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / kMsPerMinute != minute) {
        minute = ms / kMsPerMinute;
        offsetSeconds = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
    }
    return stamp(ms, offsetSeconds);
}

QString LogClock::stamp(qint64 msSinceEpoch, int utcOffsetSeconds) {
    qint64 ofDay = (msSinceEpoch + qint64(utcOffsetSeconds) * 1000) % kMsPerDay;
    // The remainder keeps the sign of the dividend. Moment 0 at offset -3600 gives -3600000, which
    // wraps to 82800000, or 23:00:00.000.
    if (ofDay < 0)
        ofDay += kMsPerDay;
    const int ms = int(ofDay);
    // Starting with all colons leaves positions 2 and 5 already right.
    QString text(12, QLatin1Char(':'));
    QChar* at = text.data();
    putDigits(at, ms / 3600000, 2);
    putDigits(at + 3, ms / 60000 % 60, 2);
    putDigits(at + 6, ms / 1000 % 60, 2);
    at[8] = QLatin1Char('.');
    putDigits(at + 9, ms % 1000, 3);
    return text;
}
