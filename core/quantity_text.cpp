/*
 * Turns frequencies, times and levels into text and reads typed text back into numbers. The
 * frequency and time parsers match a pattern through numberAndPrefix, which hands the digits to
 * numberFrom, and then scale the number by its prefix; parseLevel has no prefix and goes to
 * numberFrom directly. Bad input comes back as an empty optional, not as a zero that could pass
 * for a real value.
 */
#include "core/quantity_text.h"

#include "core/compiled_regex.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The number capture of a parser: not empty, not a lone separator, C-locale conversion,
// and finite so that no NaN or infinity reaches a settings record.
std::optional<double> numberFrom(QString number) {
    // The frequency and time patterns make each digit optional, so an empty or digitless capture
    // can arrive here.
    if (number.isEmpty() || number == QLatin1String(".") || number == QLatin1String(","))
        return std::nullopt;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct NumberAndPrefix {
    double number;
    QString prefix;
};

// The number (first capture) and unit prefix (second capture) of a parser's pattern; empty
// when the text does not match or the number is no finite number.
std::optional<NumberAndPrefix> numberAndPrefix(const QRegularExpression& re, const QString& text) {
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<double> number = numberFrom(m.captured(1));
    if (!number)
        return std::nullopt;
    return NumberAndPrefix{*number, m.captured(2)};
}

// Scaling can overflow a number that was finite when read: 1e305 with a giga prefix becomes
// infinite and is refused.
std::optional<double> finiteOrEmpty(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString formatFrequency(double hz, double resolutionHz) {
    const double a = std::abs(hz);
    double divisor = 1;
    QString unit = QStringLiteral("Hz");
    if (a >= 1e9) {
        divisor = 1e9;
        unit = QStringLiteral("GHz");
    } else if (a >= 1e6) {
        divisor = 1e6;
        unit = QStringLiteral("MHz");
    } else if (a >= 1e3) {
        divisor = 1e3;
        unit = QStringLiteral("kHz");
    }
    // The floor of 1 Hz limits the result to nine decimals, reached for GHz.
    const double r = resolutionHz < 1 ? 1 : resolutionHz;
    // Counts the decimals needed to show one resolution step: in MHz, 1 kHz needs log10(1e6 / 1e3)
    // = 3 and 300 Hz rounds up from 3.5 to 4. The small subtraction keeps a rounding error just
    // above a whole number from adding a digit.
    const double wanted = std::ceil(std::log10(divisor / r) - 1e-9);
    int decimals = 0;
    if (wanted > 9)
        decimals = 9;
    else if (wanted >= 0) // NaN gives 0
        decimals = static_cast<int>(wanted);
    return QStringLiteral("%1 %2").arg(QString::number(hz / divisor, 'f', decimals), unit);
}

QString mhzText(double hz) {
    QString text = QString::number(hz / 1e6, 'f', 6);
    // Infinity and NaN print without a point and are returned unchanged.
    if (!text.contains(QLatin1Char('.')))
        return text;
    // The zeros go before the point: "100.000000" shrinks to "100." and then to "100", while
    // "101.500000" stops at "101.5".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString formatTime(double seconds) {
    const double a = std::abs(seconds);
    // Zero is caught here, or it would fall through to microseconds.
    if (a >= 1 || a == 0)
        return QString::number(seconds, 'g', 6) + QStringLiteral(" s");
    if (a >= 0.001)
        return QString::number(seconds * 1000, 'g', 6) + QStringLiteral(" ms");
    return QString::number(seconds * 1e6, 'g', 6) + QStringLiteral(" \u00b5s");
}

double niceStep(double x) {
    // Written as a negation so that NaN is caught too, before the logarithm.
    if (!(x > 0))
        return 1;
    // The power of ten at or below x: for 30 it is 10, the candidates are 10, 20, 25 and 50, and
    // 50 is returned. For 60 none is large enough and the result is 100.
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    // The slack accepts a step that rounding left a hair below x, instead of skipping to the next
    // one.
    const double wanted = x * 0.999999999;
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
        if (m * p >= wanted)
            return m * p;
    }
    return 10 * p;
}

std::optional<double> parseFrequency(const QString& text, double defaultFactor) {
    static const QRegularExpression re = compiledRegex(QStringLiteral(
        R"(^\s*([-+]?\d*(?:[.,]\d*)?(?:[eE][-+]?\d+)?)\s*([kKmMgG]?)\s*(?:[hH][zZ])?\s*$)"));
    const std::optional<NumberAndPrefix> parsed = numberAndPrefix(re, text);
    if (!parsed)
        return std::nullopt;
    const double number = parsed->number;
    const QString prefix = parsed->prefix.toLower();
    if (prefix == QLatin1String("k"))
        return finiteOrEmpty(number * 1e3);
    if (prefix == QLatin1String("m")) // m and M both mean mega
        return finiteOrEmpty(number * 1e6);
    if (prefix == QLatin1String("g"))
        return finiteOrEmpty(number * 1e9);
    // Reached just without a prefix, so "hz" in the text means plain hertz: "100 Hz" stays 100,
    // while "100" with a factor of 1e6 becomes 1e8.
    if (text.contains(QLatin1String("hz"), Qt::CaseInsensitive))
        return number;
    return finiteOrEmpty(number * defaultFactor);
}

std::optional<double> parseTime(const QString& text) {
    static const QRegularExpression re = compiledRegex(QStringLiteral(
        R"(^\s*([-+]?\d*(?:[.,]\d*)?(?:[eE][-+]?\d+)?)\s*([mun]|\x{00b5}|\x{03bc})?\s*s?\s*$)"));
    const std::optional<NumberAndPrefix> parsed = numberAndPrefix(re, text);
    if (!parsed)
        return std::nullopt;
    const double number = parsed->number;
    const QString& prefix = parsed->prefix;
    // Unlike frequencies, the prefix keeps its case, so "5 m" is 0.005 s and "5 M" does not match.
    // The divisions below cannot overflow, so no second finite check is needed.
    if (prefix.isEmpty())
        return number;
    if (prefix == QLatin1String("m"))
        return number / 1e3;
    if (prefix == QLatin1String("n"))
        return number / 1e9;
    return number / 1e6; // u, micro sign or Greek mu
}

std::optional<double> parseLevel(const QString& text) {
    QString t = text.trimmed();
    // Must come before the match, as the pattern knows just the ASCII minus.
    t.replace(QChar(0x2212), QLatin1Char('-')); // the minus sign the editors show
    static const QRegularExpression re =
        compiledRegex(QStringLiteral(R"(^[-+]?(\d+[.,]?\d*|[.,]\d+)$)"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return numberFrom(t);
}

double snapToStep(double value, double step) {
    // A step of zero would divide by zero, and a NaN step fails this test too. For 7.5 and step 5
    // the quotient 1.5 rounds to 2, giving 10.
    if (step > 0)
        return std::round(value / step) * step;
    return value;
}
