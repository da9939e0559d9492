#pragma once

#include <QByteArray>
#include <QList>
#include <QSignalSpy>
#include <QStringList>

// What the device-link tests read from the lines a fake device received and from spies.

// The lines without the battery polls, which come whenever the link is idle.
inline QList<QByteArray> withoutPolls(QList<QByteArray> lines) {
    lines.removeAll("vbat");
    return lines;
}

// The first argument of every signal a spy caught, as text.
inline QStringList textsOf(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}
