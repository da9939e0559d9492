#pragma once

#include <QByteArray>
#include <QList>

#include <cmath>
#include <limits>

// Reading the words of a simulated shell command: a missing word is empty and a word that
// is not a number (or not a finite one) reads as 0, as the device firmware does.
namespace simwords {

inline QByteArray word(const QList<QByteArray>& words, int index) {
    return index < words.size() ? words.at(index) : QByteArray();
}

inline double number(const QByteArray& text) {
    const double value = text.toDouble();
    return std::isfinite(value) ? value : 0.0;
}

inline int integer(const QByteArray& text) {
    return text.toInt();
}

inline qint64 integer64(const QByteArray& text) {
    return text.toLongLong();
}

// 64-bit sums that saturate instead of overflowing.
inline qint64 add(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

inline qint64 subtract(qint64 a, qint64 b) {
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

} // namespace simwords
