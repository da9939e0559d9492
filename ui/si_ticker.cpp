/*
 * Chooses axis ticks and writes their labels with SI prefixes. getTickStep() must run first for a
 * range: it leaves the step, scale and prefix, or the choice of logarithmic ticks, in members that
 * the label and tick methods read. The logarithmic ticker uses the linear one for narrow ranges or
 * a lower end not above zero; otherwise it makes its own ticks and picks a prefix for each label.
 */
#include "ui/si_ticker.h"

#include "core/quantity_text.h"

#include <algorithm>
#include <cmath>

namespace {

struct SiPrefix {
    double scale;
    const char* prefix;
};

// Searched from the top; the logarithmic ticker uses only the first four rows.
constexpr SiPrefix kSiPrefixes[] = {
    {1e9, "G"},  {1e6, "M"},  {1e3, "k"},   {1, ""},      {1e-3, "m"},
    {1e-6, "µ"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"},
};
constexpr int kLogPrefixRows = 4;

// Fewest decimals (0..8) that show x exactly to within 1e-6; 9 when none do.
int decimalsFor(double x) {
    double scaled = x;
    for (int d = 0; d <= 8; ++d) {
        if (std::abs(scaled - std::round(scaled)) <= 1e-6)
            return d;
        scaled *= 10;
    }
    return 9;
}

// A tick that rounds to zero is shown without a sign.
QString fixedText(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1);
    return text;
}

} // namespace

SiTicker::~SiTicker() = default;

double SiTicker::getTickStep(const QCPRange& range) {
    step = niceStep((range.upper - range.lower) / std::max(tickCount(), 2));
    scale = 1.0;
    prefix.clear();
    // The larger end sets one prefix for the whole axis: 88e6 to 108e6 gives M. Below 1e-15 no row
    // matches and labels stay plain.
    const double m = std::max(std::abs(range.lower), std::abs(range.upper));
    for (const SiPrefix& row : kSiPrefixes) {
        if (m >= row.scale) {
            scale = row.scale;
            prefix = QString::fromUtf8(row.prefix);
            break;
        }
    }
    return step;
}

QString SiTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    // The step sets the decimals, so the labels of an axis match: a step of 2.5e6 at scale 1e6
    // needs one, and 1e8 becomes 100.0M.
    return fixedText(tick / scale, decimalsFor(step / scale)) + prefix;
}

LogSiTicker::~LogSiTicker() = default;

double LogSiTicker::getTickStep(const QCPRange& range) {
    if (range.lower <= 0 || range.upper / range.lower < 3.1622776601683795) {
        linear = true;
        return SiTicker::getTickStep(range);
    }
    linear = false;
    return 1;
}

int LogSiTicker::getSubTickCount(double tickStep) {
    return linear ? QCPAxisTicker::getSubTickCount(tickStep) : 0;
}

QString LogSiTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                                  int precision) {
    if (linear)
        return SiTicker::getTickLabel(tick, locale, formatChar, precision);
    // Ticks below 1 match no row and keep this one, without a prefix.
    const SiPrefix* row = &kSiPrefixes[kLogPrefixRows - 1];
    for (int i = 0; i < kLogPrefixRows; ++i) {
        // A decade that rounding left just under 1e6 still reads 1M, not 1000k.
        if (tick >= kSiPrefixes[i].scale * 0.999999999) {
            row = &kSiPrefixes[i];
            break;
        }
    }
    return QString::number(tick / row->scale, 'g', 6) + QString::fromUtf8(row->prefix);
}

QVector<double> LogSiTicker::createTickVector(double tickStep, const QCPRange& range) {
    if (linear)
        return QCPAxisTicker::createTickVector(tickStep, range);
    QVector<double> ticks;
    const double lower = range.lower;
    const double upper = range.upper;
    // An infinite upper end would keep the decade loop below from ending.
    if (!(lower > 0) || !std::isfinite(upper))
        return ticks;
    static const QVector<double> kAllMantissas{1, 2, 5};
    static const QVector<double> kDecadesOnly{1};
    const QVector<double>& mantissas =
        std::log10(upper / lower) <= 3 ? kAllMantissas : kDecadesOnly;
    // Each decade from its own exponent, so rounding does not accumulate.
    for (int k = int(std::floor(std::log10(lower)));; ++k) {
        const double e = std::pow(10.0, k);
        if (e > upper)
            break;
        // From 3e6 to 4e7, exponent 6 gives 5e6 and exponent 7 gives 1e7 and 2e7; 1e8 ends the
        // loop.
        for (double m : mantissas) {
            const double f = m * e;
            if (f >= lower * 0.999999999 && f <= upper * 1.000000001)
                ticks.append(f);
        }
    }
    return ticks;
}
