#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <optional>

class ActionArgs;
class GeneratorSection;
class Session;
class ToolWindows;
class WindowCommands;
struct AppSettings;
struct MainWindowUi;
struct Recorder;

// The parts of the main window that the test host reads and drives; all belong to the window
// and outlive the host.
struct WindowParts {
    Session& session;
    MainWindowUi& ui;
    AppSettings& settings;
    const Recorder& recorder;
    const int& sweepCount; // complete sweeps received
    const ToolWindows& tools;
    const GeneratorSection& generator;
    WindowCommands& commands;
};

// The main window's side of the script runner: named queries of the application's state as
// text, named actions that check their arguments before they change anything, and the logs
// that only scripts read.
class WindowTestHost {
public:
    explicit WindowTestHost(const WindowParts& parts);

    // The value of a named state; no value for a key that names nothing.
    std::optional<QString> query(const QString& key) const;
    // Runs a named action; false, with the reason in actionError, when it failed.
    bool perform(const QString& action, const QStringList& args);
    QString actionError() const { return actionFailure; }

    // Lines sent to the analyzer and to the tracking generator; received lines are not kept.
    void noteTraffic(bool sent, const QString& text);
    void noteTrackerTraffic(bool sent, const QString& text);
    // A message shown in the status bar or told by the device.
    void noteMessage(const QString& text);
    // The times of a complete sweep that took sweepSeconds.
    void noteSweep(double sweepSeconds);

private:
    std::optional<QString> generatorQuery(const QString& name) const;
    QString markerQuery(const QString& key) const;
    bool refusedByFirmwareDialog(ActionArgs& args) const;
    bool triggerMemoryEntry(ActionArgs& args);
    bool replaceMacro(ActionArgs& args);
    bool touchRemoteScreen(ActionArgs& args);
    bool setLevelLimits(ActionArgs& args);
    bool sendSpectrumMouse(ActionArgs& args);
    bool triggerSpectrumMenuEntry(ActionArgs& args);

    WindowParts w;
    // Each log keeps at most kMaxLogLines lines; later ones are not stored.
    static constexpr int kMaxLogLines = 10000;
    QStringList sentLines;
    QStringList trackerSentLines;
    QStringList messageLog;
    int sweepsAtMark = 0;     // sweep count at the last "mark"
    QElapsedTimer sweepClock; // the time between complete sweeps
    double cycleMs = 0;
    double sweepMs = 0;
    QString actionFailure; // why the last action failed

    friend class MainWindowProbe;
};
