// Feeds arbitrary text to the parsers of typed frequencies, times and levels. A parsed value is
// finite, and the program's own text for it reads back as the same value.
#include "core/quantity_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void expectNear(double back, double value, double tolerance) {
    if (!(std::fabs(back - value) <= tolerance))
        std::abort();
}

void checkFrequency(double hz) {
    if (!std::isfinite(hz))
        std::abort();
    // Whole Hz at 1 Hz resolution, and in MHz with six decimals; both read back.
    const double tolerance = 0.5 + std::fabs(hz) * 1e-15;
    const std::optional<double> shown = parseFrequency(formatFrequency(hz, 1), 1);
    const std::optional<double> mhz = parseFrequency(mhzText(hz), 1e6);
    if (!shown || !mhz)
        std::abort();
    expectNear(*shown, hz, tolerance);
    expectNear(*mhz, hz, tolerance);
}

void checkTime(double seconds) {
    if (!std::isfinite(seconds))
        std::abort();
    // Six significant digits; below the normal range of doubles precision runs out anyway.
    const std::optional<double> back = parseTime(formatTime(seconds));
    if (!back)
        std::abort();
    expectNear(*back, seconds, std::fabs(seconds) * 5.000001e-6 + 1e-300);
}

void checkLevel(double level) {
    if (!std::isfinite(level))
        std::abort();
    const std::optional<double> back = parseLevel(QString::number(level, 'f', 6));
    if (!back)
        std::abort();
    expectNear(*back, level, 5.000001e-7 + std::fabs(level) * 1e-15);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const double factor : {1.0, 1e3, 1e6})
        if (const std::optional<double> hz = parseFrequency(text, factor))
            checkFrequency(*hz);
    if (const std::optional<double> seconds = parseTime(text))
        checkTime(*seconds);
    if (const std::optional<double> level = parseLevel(text))
        checkLevel(*level);
    return 0;
}
