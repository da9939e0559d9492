/*
 * Checks one action's arguments and hands each back as a typed value or an empty optional. Failed
 * checks go through fail(), which overwrites the stored reason, and a passing check leaves an
 * earlier reason in place. Positions count from 1, and a missing argument reads as empty text, so
 * it fails the number checks too.
 */
#include "ui/action_args.h"

#include <QLocale>

#include <cmath>

QString ActionArgs::textFrom(int k) const {
    return args.mid(k - 1).join(QLatin1Char(' '));
}

bool ActionArgs::countIn(int min, int max, const QString& usage) {
    const int n = count();
    // A negative max switches the upper limit off. With min 1 and max 2, three arguments give "got
    // 3 arguments".
    if (n >= min && (max < 0 || n <= max))
        return true;
    return fail(QStringLiteral("takes %1, got %2 argument%3")
                    .arg(usage)
                    .arg(n)
                    .arg(n == 1 ? QString() : QStringLiteral("s")));
}

std::optional<int> ActionArgs::wholeNumber(int k, const QString& what) {
    bool ok = false;
    // Base 10 is fixed, so "0x10" is refused, and so is a value too large for int.
    const int value = text(k).toInt(&ok, 10);
    if (ok)
        return value;
    fail(describe(k, what) + QStringLiteral(" is not a whole number"));
    return std::nullopt;
}

std::optional<double> ActionArgs::number(int k, const QString& what) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text(k).trimmed(), &ok);
    // NaN and infinities would reach pixel mapping and level limits.
    if (ok && std::isfinite(value))
        return value;
    fail(describe(k, what) + QStringLiteral(" is not a number"));
    return std::nullopt;
}

std::optional<QPoint> ActionArgs::wholeNumberPair(int k, const QString& first,
                                                  const QString& second) {
    const std::optional<int> a = wholeNumber(k, first);
    // The second argument is not read once the first has failed, or its reason would replace the
    // first one's.
    const std::optional<int> b = a ? wholeNumber(k + 1, second) : std::nullopt;
    if (!b)
        return std::nullopt;
    return QPoint(*a, *b);
}

std::optional<QPointF> ActionArgs::numberPair(int k, const QString& first, const QString& second) {
    const std::optional<double> a = number(k, first);
    const std::optional<double> b = a ? number(k + 1, second) : std::nullopt;
    if (!b)
        return std::nullopt;
    return QPointF(*a, *b);
}

std::optional<QString> ActionArgs::nonEmpty(int k, const QString& what) {
    if (!text(k).isEmpty())
        return text(k);
    fail(QStringLiteral("argument %1 (%2) is empty").arg(k).arg(what));
    return std::nullopt;
}

bool ActionArgs::fail(const QString& reason) {
    why = reason;
    return false;
}

QString ActionArgs::describe(int k, const QString& what) const {
    // One arg() call fills all three places at once, so a "%1" typed in the argument is not
    // replaced.
    return QStringLiteral("argument %1 (%2) '%3'").arg(QString::number(k), what, text(k));
}
