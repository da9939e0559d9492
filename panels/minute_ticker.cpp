#include "panels/minute_ticker.h"

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;

} // namespace

MinuteTicker::~MinuteTicker() = default;

double MinuteTicker::getTickStep(const QCPRange& range) {
    const double step = QCPAxisTickerDateTime::getTickStep(range);
    if (step >= kDay)
        return step;
    // Below a day the date-time ticker also steps by seconds and by 2.5 minutes, which
    // "hh:mm" cannot name.
    static const QVector<double> steps{kMinute,      2 * kMinute,  5 * kMinute, 10 * kMinute,
                                       15 * kMinute, 30 * kMinute, kHour,       2 * kHour,
                                       3 * kHour,    6 * kHour,    12 * kHour};
    return pickClosest(range.size() / (tickCount() + 1e-10), steps);
}
