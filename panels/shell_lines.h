#pragma once

#include <QString>
#include <QStringList>

// The shell commands in a typed or stored text: one per line (CR, LF and the Unicode line
// separators end a line), trimmed, tabs as blanks, other control characters removed, empty
// lines dropped. A command never carries a line end to the device.
QStringList shellLines(const QString& text);

// The commands of a macro body: its shell lines without the comment lines ('#' or ';').
QStringList macroCommands(const QString& body);
