#pragma once

#include <QByteArray>
#include <QList>

// The texts of a list of setting commands, in their order.
template <typename Command> QList<QByteArray> commandTexts(const QList<Command>& commands) {
    QList<QByteArray> texts;
    for (const Command& command : commands)
        texts << command.text;
    return texts;
}
