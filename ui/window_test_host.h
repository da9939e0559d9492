#pragma once

#include "ui/script_logs.h"
#include "ui/window_actions.h"
#include "ui/window_parts.h"
#include "ui/window_queries.h"

#include <QString>
#include <QStringList>

#include <optional>

// The main window's side of the script runner: named queries of the application's state as
// text, named actions that check their arguments before they change anything, and the logs
// that only scripts read.
class WindowTestHost {
public:
    explicit WindowTestHost(const WindowParts& parts)
        : queries(parts, logs), actions(parts, logs) {}

    // The value of a named state; no value for a key that names nothing.
    std::optional<QString> query(const QString& key) const { return queries.query(key); }
    // Runs a named action; false, with the reason in actionError, when it failed.
    bool perform(const QString& action, const QStringList& args) {
        return actions.perform(action, args);
    }
    QString actionError() const { return actions.actionError(); }

    // Lines sent to the analyzer and to the tracking generator; received lines are not kept.
    void noteTraffic(bool sent, const QString& text) { logs.noteTraffic(sent, text); }
    void noteTrackerTraffic(bool sent, const QString& text) { logs.noteTrackerTraffic(sent, text); }
    // A message shown in the status bar or told by the device.
    void noteMessage(const QString& text) { logs.noteMessage(text); }
    // The times of a complete sweep that took sweepSeconds.
    void noteSweep(double sweepSeconds) { logs.noteSweep(sweepSeconds); }

private:
    ScriptLogs logs; // first: the tables hold references to it
    WindowQueries queries;
    WindowActions actions;

    friend class MainWindowProbe;
};
