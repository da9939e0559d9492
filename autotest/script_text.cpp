/*
 * Cuts a script into command lines and a line into tokens, with no escape for a quote inside a
 * token.
 */
#include "autotest/script_text.h"

QStringList scriptLines(const QString& text) {
    QStringList lines;
    const QStringList pieces = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        const QString line = piece.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        lines.append(line);
    }
    return lines;
}

QStringList scriptTokens(const QString& line) {
    QStringList tokens;
    // The line set x "" splits into three pieces; the middle one, at odd index 1, is the quoted
    // token. An unclosed quote runs to the line's end.
    const QStringList pieces = line.split(QLatin1Char('"'), Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 1)
            tokens.append(pieces.at(i)); // inside quotes: kept as it stands, even when empty
        else
            tokens.append(pieces.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return tokens;
}
