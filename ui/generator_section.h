#pragma once

#include "core/device_states.h"

#include <QObject>
#include <QString>

class QLabel;
class Session;
struct MainWindowUi;

// The generator page of the main window: the panel wired to Session, the switch between the
// analyzer and the generator view, the generator's line in the status bar and the Escape key.
// The view always follows Session's activity, never the button that was clicked.
class GeneratorSection : public QObject {
    Q_OBJECT
public:
    GeneratorSection(Session& session, MainWindowUi& ui);

    // Wires the panel and the mode buttons and adds the status label; once, after the form.
    void setup();
    void showActivity(Activity activity);
    // Escape: the analyzer stops sweeping; the generator switches its RF off and keeps the rest.
    void stopOutput();
    QString statusText() const;

signals:
    // The analyzer-only parts of the window show or hide, in the middle of a switch.
    void analyzerShown(bool shown);

private:
    void updateGeneratorStatus();

    Session& session;
    MainWindowUi& ui;
    QLabel* generatorStatusLabel = nullptr;
};
