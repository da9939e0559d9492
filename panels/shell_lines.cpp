/*
 * Cuts free text into shell commands in one pass over its characters; macroCommands then drops the
 * comment lines from that result.
 */
#include "panels/shell_lines.h"

namespace {

bool endsLine(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

} // namespace

QStringList shellLines(const QString& text) {
    QStringList lines;
    QString line;
    // A CR LF pair calls this twice; the second call finds an empty line and adds nothing.
    auto finish = [&lines, &line] {
        const QString command = line.trimmed();
        if (!command.isEmpty())
            lines.append(command);
        line.clear();
    };
    for (const QChar c : text) {
        // The tab needs its own test before the category test: it is a control character too, and
        // removing it would join two words.
        if (endsLine(c))
            finish();
        else if (c == QLatin1Char('\t'))
            line.append(QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            line.append(c);
    }
    // The last line may have no line end.
    finish();
    return lines;
}

QStringList macroCommands(const QString& body) {
    QStringList commands = shellLines(body);
    // The lines are already trimmed, so an indented "#" counts as well.
    commands.removeIf([](const QString& line) {
        return line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
    });
    return commands;
}
