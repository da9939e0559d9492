#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text from a device inside a message for the user. A device that talks without end would
// otherwise fill every kept message with it. Pure; safe in any thread.

// Most characters of device text that one message holds.
inline constexpr qsizetype kMaxDeviceTextInMessage = 300;

// The text itself when it is at most kMaxDeviceTextInMessage characters long; otherwise its
// first kMaxDeviceTextInMessage characters (one fewer when a character pair would be split)
// followed by "…".
QString deviceTextInMessage(QStringView text);
// Answer lines joined with spaces, cut the same way; joins no more than the cut keeps.
QString deviceTextInMessage(const QStringList& lines);
