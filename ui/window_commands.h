#pragma once

class QString;

// The main window's own operations that scripts run by name: connecting by port name and the
// trace files without their dialogs. The window implements it; the test host sees no more of
// the window than this.
class WindowCommands {
public:
    virtual void connectToPort(const QString& port) = 0;
    virtual void selectTrackerPort(const QString& port) = 0;
    virtual bool saveCsv(const QString& path) = 0;
    virtual bool saveImage(const QString& path) = 0;
    virtual bool loadMemory(int index, const QString& path) = 0;

protected:
    ~WindowCommands() = default;
};
