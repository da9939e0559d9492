#pragma once

#include "ui/port_watch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QSerialPortInfo;
class Session;
struct AppSettings;
struct MainWindowUi;

// The two port combos of the main window, rebuilt when the serial ports change, and the unplug
// watch: a connected device whose port has gone is disconnected.
class PortList : public QObject {
    Q_OBJECT
public:
    // With simulator, both combos end with the simulated ports.
    PortList(Session& session, MainWindowUi& ui, const AppSettings& settings, bool simulator);

    // Fills the combos once, then follows the port watch and the connections.
    void start();
    // Rebuilds the combos when the ports changed; disconnects a device whose port went.
    void refresh();

private:
    void fillCombo(QComboBox* combo, const QString& fallback, bool keep, const QString& excluded,
                   const QList<QSerialPortInfo>& ports, const QStringList& recognised);

    Session& session;
    MainWindowUi& ui;
    const AppSettings& settings;
    bool simulator;
    PortWatch portWatch;
    QStringList lastPorts;
    // Ports seen by the last refresh, by name and canonical location: only these can be unplugged.
    QStringList seenPorts;
    // Canonical locations of the connected ports, kept for when they vanish.
    QString analyzerLocation;
    QString trackerLocation;
};
