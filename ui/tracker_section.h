#pragma once

#include "core/value_records.h"

#include <QObject>
#include <QString>

#include <functional>

class Session;
struct AppSettings;
struct MainWindowUi;

// The tracking-generator group of the analyzer page: connects a second Brelix as tracking
// generator, tells what it is and edits the tracking settings through Session. The widgets
// show only what Session holds.
class TrackerSection : public QObject {
    Q_OBJECT
public:
    TrackerSection(Session& session, MainWindowUi& ui, AppSettings& settings);

    // Wires the group to Session; once, after the form.
    void setup();
    // Selects port (appending it when it is not listed) and connects unless connected.
    void selectPort(const QString& port);
    // The group's texts for the tracker's state, in the current language.
    void showTexts();
    void showTrackConfig(const TrackConfig& t);

signals:
    // A message for the status bar, such as why the tracker disconnected.
    void statusMessage(const QString& text);

private:
    void toggleTracker(bool on);
    void onTrackerConnected(const DeviceInfo& info);
    void showTrackerDisconnected(const QString& reason);
    void updateTrackerStatus();
    void editTrackOutput();
    void editTrackOffset();
    void editTracking(const std::function<void(TrackConfig&)>& edit);

    Session& session;
    MainWindowUi& ui;
    AppSettings& settings;
};
