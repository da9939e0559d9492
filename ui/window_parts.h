#pragma once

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
