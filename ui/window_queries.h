#pragma once

#include "ui/window_parts.h"

#include <QString>

#include <optional>

class ScriptLogs;

// The test host's named queries: the application's state as text for scripts, read from the
// window's parts and the script logs without changing either.
class WindowQueries {
public:
    WindowQueries(const WindowParts& parts, const ScriptLogs& logs) : w(parts), logs(logs) {}

    // The value of a named state; no value for a key that names nothing.
    std::optional<QString> query(const QString& key) const;

private:
    std::optional<QString> generatorQuery(const QString& name) const;
    QString markerQuery(const QString& key) const;

    WindowParts w;
    const ScriptLogs& logs;
};
