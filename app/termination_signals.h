#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as the user's wish to close: the first one reaches the event loop
// through a pipe and is told by closeRequested(), so the program ends as on Exit. A second one
// ends the process at once from the handler itself, even while the event loop is stuck. A
// signal that was ignored when the program started (as under nohup) stays ignored.
// One watch per process: the handler knows only the one pipe.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts the dispositions back as they were and closes the pipe.
    ~TerminationSignals() override;

    // Installs the handlers; false with the reason when the pipe or a handler cannot be had.
    bool install(QString& error);

signals:
    void closeRequested();

private:
    void onReadable();
    void release();

    int readEnd = -1;
    QSocketNotifier* notifier = nullptr;
    bool installed = false;
};
