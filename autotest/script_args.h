#pragma once

#include <QString>
#include <QStringList>

// Argument n of a command line's tokens (the command word is token 0); empty when missing.
inline QString scriptArg(const QStringList& tokens, int n) {
    return tokens.value(n);
}

// The arguments from n on joined with single spaces.
inline QString scriptArgsFrom(const QStringList& tokens, int n) {
    return tokens.mid(n).join(QLatin1Char(' '));
}
