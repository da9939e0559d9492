#pragma once

#include <QRegularExpression>

// A pattern compiled at once. Used to initialise function-local statics, so the compilation
// happens inside their thread-safe initialisation and matching afterwards only reads.
inline QRegularExpression compiledRegex(const QString& pattern) {
    QRegularExpression re(pattern);
    re.optimize();
    return re;
}
