/*
 * Compares two values as numbers when both parse in the C locale, else as text or not at all.
 */
#include "autotest/value_compare.h"

#include <QLocale>

#include <cmath>

// 1,000 is no number here, since group separators are rejected, while blanks around a number are
// dropped.
std::optional<double> cNumber(const QString& text) {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool compareValues(const QString& op, const QString& actual, const QString& expected,
                   double tolerance) {
    const std::optional<double> a = cNumber(actual);
    const std::optional<double> e = cNumber(expected);
    // One side that is no number turns == and != into text comparisons: 1.0 == 1 holds as numbers,
    // 1.0 == 1 V does not.
    const bool numeric = a && e;

    if (op == QLatin1String("=="))
        return numeric ? *a == *e : actual == expected;
    if (op == QLatin1String("!="))
        return numeric ? *a != *e : actual != expected;
    if (op == QLatin1String("contains"))
        return actual.contains(expected);
    if (op == QLatin1String("!contains"))
        return !actual.contains(expected);
    if (!numeric)
        return false;
    if (op == QLatin1String("<"))
        return *a < *e;
    if (op == QLatin1String("<="))
        return *a <= *e;
    if (op == QLatin1String(">"))
        return *a > *e;
    if (op == QLatin1String(">="))
        return *a >= *e;
    // The limit itself counts: 10.5 against 10 with tolerance 0.5 passes.
    if (op == QLatin1String("~"))
        return std::fabs(*a - *e) <= tolerance;
    return false;
}
