#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

class TestHost;
class QWidget;

// Plays a test script against the running application inside its event loop: one command
// per line, driving widgets by object name and the host's named queries and actions, with
// every line and failure logged to outDir + "/log.txt". At the end it closes the host window
// and ends the event loop with the number of failures.
class AutoTest : public QObject {
    Q_OBJECT
public:
    AutoTest(TestHost* host, const QString& scriptPath, const QString& outDir,
             QObject* parent = nullptr);

    // Schedules the first line 300 ms later; a second call does nothing.
    void start();

    // The failures counted so far.
    int failureCount() const { return failures; }
    // The program's exit code once a script ran: the failures, at most 255, since an exit
    // status keeps only its low byte (256 failures would read as a pass).
    int exitCode() const { return std::min(failures, 255); }
    // True once the verdict is logged.
    bool isFinished() const { return finished; }

private:
    void step();
    void schedule(int ms);
    void finish(bool endLoop);
    bool execute(const QStringList& tokens);
    bool evaluate(const QString& query, const QString& op, const QString& expected, QString* actual,
                  double tolerance);
    QWidget* findWidget(const QString& name);
    // outDir + "/" + name: the script names where its files go.
    QString outputPath(const QString& name) const;
    // A file the script named could not be written: the line fails with the reason.
    void failWrite(const QString& what, const QString& path, const QString& error);
    void fail(const QString& message);
    void log(const QString& line);

    // The commands; each returns whether its line is done.
    bool runSet(const QStringList& tokens);
    bool runClick(const QStringList& tokens);
    bool runKey(const QStringList& tokens);
    bool runWaitfor(const QStringList& tokens);
    bool runCheck(const QStringList& tokens);
    bool runDo(const QStringList& tokens);
    bool runShot(const QStringList& tokens);
    bool runShotw(const QStringList& tokens);
    bool runDump(const QStringList& tokens);
    // Saves a grab of widget as the named file in the output folder.
    void grabInto(QWidget* widget, const QString& what, const QString& fileName);

    // The value a widget query ("@" + object name) reads; empty for a missing widget or
    // one of a class without value.
    std::optional<QString> widgetValue(const QString& name);

    TestHost* host = nullptr;
    QStringList lines;
    qint32 index = 0;
    qint32 failures = 0;
    QString outDir;
    // Monotonic milliseconds of the pending waitfor line's first attempt; -1 when none waits.
    qint64 waitStart = -1;

    // The host window seen at construction; it goes null when the window is destroyed.
    QPointer<QWidget> window;
    bool started = false;
    bool finished = false;
    bool logLost = false; // a line could not be written to the log
};
