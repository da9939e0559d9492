#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>

// The local time of day that stamps each console line, "hh:mm:ss.zzz". Asking the system for
// the local time reads the zone file each time, too slow for a flood of lines; the zone's
// offset is looked up once a minute instead, since zones change their offset on whole minutes.
class LogClock {
public:
    QString now();

    // The stamp of a moment (milliseconds since the epoch) at an offset from UTC in seconds.
    static QString stamp(qint64 msSinceEpoch, int utcOffsetSeconds);

private:
    qint64 minute = std::numeric_limits<qint64>::min(); // UTC minute of the offset looked up
    int offsetSeconds = 0;
};
