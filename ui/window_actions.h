#pragma once

#include "ui/window_parts.h"

#include <QString>
#include <QStringList>

class ActionArgs;
class ScriptLogs;

// The test host's named actions: each checks its arguments before it changes anything, and
// keeps why the last one failed.
class WindowActions {
public:
    WindowActions(const WindowParts& parts, ScriptLogs& logs) : w(parts), logs(logs) {}

    // Runs a named action; false, with the reason in actionError, when it failed.
    bool perform(const QString& action, const QStringList& args);
    QString actionError() const { return actionFailure; }

private:
    bool refusedByFirmwareDialog(ActionArgs& args) const;
    bool triggerMemoryEntry(ActionArgs& args);
    bool replaceMacro(ActionArgs& args);
    bool touchRemoteScreen(ActionArgs& args);
    bool setLevelLimits(ActionArgs& args);
    bool sendSpectrumMouse(ActionArgs& args);
    bool triggerSpectrumMenuEntry(ActionArgs& args);

    WindowParts w;
    ScriptLogs& logs;
    QString actionFailure; // why the last action failed
};
