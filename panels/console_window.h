#pragma once

#include "panels/log_clock.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

struct ConsoleWindowUi;

// The analyzer's shell, typed: the traffic log, a command line with its history and four
// macro buttons. Commands leave only through sendRequested; the lines come back through
// appendTraffic.
class ConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleWindow(QWidget* parent = nullptr);
    ~ConsoleWindow() override;

    // One line the analyzer link wrote (sent) or read; the app's own lines (user false) only
    // while "App traffic" is checked. Lines are stamped on arrival and shown together when the
    // event loop turns, so that a flood of replies does not stall the window.
    void appendTraffic(bool sent, const QString& text, bool user);

    // Replaces both macro lists, padded to four entries, and labels the buttons.
    void setMacros(const QStringList& names, const QStringList& bodies);
    QStringList macroNames() const { return names; }
    QStringList macroBodies() const { return bodies; }

    // The stored history as given; the browsing position stays where it is.
    void setHistory(const QStringList& commands) { commandHistory = commands; }
    QStringList history() const { return commandHistory; }

    // The log as plain text, one line per entry, including lines not shown yet.
    QString logText();

signals:
    void sendRequested(QString command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendCommand();
    void runMacro(int index);
    void editMacro(int index);
    void saveLog();
    void showPendingLines();
    void clearLog();

    std::unique_ptr<ConsoleWindowUi> ui;
    QStringList names;
    QStringList bodies;
    QStringList commandHistory;
    int historyIndex = 0;     // == history size: past the newest entry
    QStringList pendingLines; // stamped, not yet in the view; at most the view's line limit
    QTimer pendingTimer{this};
    LogClock clock;
};
