/*
 * Joins a script's file name to outDir after cleanPath() has folded the dots: a/../../b becomes
 * ../b and yields empty.
 */
#include "autotest/script_output.h"

#include <QDir>

QString scriptOutputPath(const QString& outDir, const QString& name) {
    const QString cleaned = QDir::cleanPath(name);
    if (name.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == QLatin1String("..") ||
        cleaned.startsWith(QLatin1String("../")))
        return QString();
    return outDir + QLatin1Char('/') + cleaned;
}
