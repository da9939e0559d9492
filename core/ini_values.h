#pragma once

#include <QByteArray>
#include <QList>

// Where, in the text of an ini file, the values and list elements begin whose text Qt's ini
// reader gives back starting with "@Variant(" (which it then decodes from binary data). Read
// the way that reader reads: a line ends at a line end or ';' outside quotes, a backslash
// escapes the next byte (a line end too), quotes group, an unquoted ',' splits a list, and
// the escapes \a \b \f \n \r \t \v \" \' \? \\, \xHH... and octal \ooo stand for characters.
// Offsets in ascending order.
QList<qsizetype> encodedValueStarts(const QByteArray& text);
