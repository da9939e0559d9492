#pragma once

#include <QString>
#include <QStringList>

// The command lines of a script text: split at line feeds, each trimmed, empty lines
// and lines that begin with '#' dropped.
QStringList scriptLines(const QString& text);

// Cuts one command line into tokens: double quotes enclose a token that keeps its blanks,
// outside quotes runs of spaces separate tokens.
QStringList scriptTokens(const QString& line);
