/*
 * Scans the serial ports, disconnects devices whose port is gone and refills both port combos. A
 * refresh first adds to the list of ports ever seen, then checks for unplugged devices, and
 * rebuilds the combos only if the names changed. A device is matched by port name or canonical
 * location, so locations are stored on connection and updated while they resolve. The analyzer
 * combo is filled before the tracker combo, whose automatic choice avoids the port selected there.
 */
#include "ui/port_list.h"

#include "core/app_settings.h"
#include "core/device_identity.h"
#include "device/port_identity.h"
#include "device/session.h"
#include "ui/main_window_ui.h"

#include <QComboBox>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

namespace {

// As long as a message of the device.
constexpr int kUnpluggedMessageMs = 5000;

bool isSimPort(const QString& port) {
    return port.startsWith(QStringLiteral("sim:"));
}

struct PortScan {
    QList<QSerialPortInfo> ports;
    QStringList names;
    QStringList recognised;
    QStringList present; // names and canonical locations
};

PortScan scanPorts() {
    PortScan scan;
    scan.ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& p : scan.ports) {
        scan.names << p.portName();
        scan.present << p.portName();
        const QString location = canonicalPortLocation(p.systemLocation());
        if (!location.isEmpty())
            scan.present << location;
        if (p.hasVendorIdentifier() && p.hasProductIdentifier() &&
            isDeviceUsbId(p.vendorIdentifier(), p.productIdentifier()))
            scan.recognised << p.portName();
    }
    return scan;
}

} // namespace

PortList::PortList(Session& session, MainWindowUi& ui, const AppSettings& settings, bool simulator)
    : session(session), ui(ui), settings(settings), simulator(simulator) {}

void PortList::start() {
    // Filling comes first, so the combos are set up before a port change is reported.
    refresh();
    connect(&portWatch, &PortWatch::portsChanged, this, &PortList::refresh);
    connect(&session, &Session::connected, this, [this](const DeviceInfo& info) {
        analyzerLocation = canonicalPortLocation(info.port);
    });
    connect(&session, &Session::trackerConnected, this,
            [this](const DeviceInfo& info) { trackerLocation = canonicalPortLocation(info.port); });
}

void PortList::refresh() {
    const PortScan scan = scanPorts();
    // Nothing is taken out again, so a port missing from this scan still counts as seen.
    for (const QString& key : scan.present) {
        if (!seenPorts.contains(key))
            seenPorts << key;
    }
    // A port counts as unplugged only when it was enumerated once and is gone now; a port that
    // never was (a pseudo-terminal) is left to the link's own error handling.
    auto unplugged = [this, &scan](const QString& port, QString& location) {
        if (isSimPort(port) || port.isEmpty())
            return false;
        // An empty result keeps the last known location, which can still identify a port opened
        // under another name once it is gone.
        const QString now = canonicalPortLocation(port);
        if (!now.isEmpty())
            location = now;
        const bool seen =
            seenPorts.contains(port) || (!location.isEmpty() && seenPorts.contains(location));
        const bool here =
            scan.present.contains(port) || (!location.isEmpty() && scan.present.contains(location));
        return seen && !here;
    };
    if (session.analyzerOpen() && unplugged(session.analyzerInfo().port, analyzerLocation)) {
        session.disconnectAnalyzer();
        ui.statusbar->showMessage(QStringLiteral("Brelix unplugged"), kUnpluggedMessageMs);
    }
    if (session.trackerOpen() && unplugged(session.trackerInfo().port, trackerLocation))
        session.disconnectTracker();

    // The count lets the first call through when no port exists: both name lists are empty then,
    // but simulated entries may still have to be added.
    if (scan.names == lastPorts && ui.portCombo->count() > 0)
        return;
    lastPorts = scan.names;
    fillCombo(ui.portCombo, settings.devicePort, session.analyzerOpen(), session.trackerInfo().port,
              scan.ports, scan.recognised);
    fillCombo(ui.trackerPortCombo, settings.trackerPort, session.trackerOpen(),
              ui.portCombo->currentData().toString(), scan.ports, scan.recognised);
}

void PortList::fillCombo(QComboBox* combo, const QString& fallback, bool keep,
                         const QString& excluded, const QList<QSerialPortInfo>& ports,
                         const QStringList& recognised) {
    // The saved port counts only while the combo is empty; after that the current choice wins.
    const QString current = combo->count() > 0 ? combo->currentData().toString() : fallback;
    // Held to the end of the function, so clearing, adding and choosing emit nothing from the
    // combo.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const QSerialPortInfo& p : ports) {
        const bool device = recognised.contains(p.portName());
        combo->addItem(device ? p.portName() + QStringLiteral(" - Brelix") : p.portName(),
                       p.portName());
    }
    if (simulator) {
        combo->addItem(QStringLiteral("Simulated Brelix"), QStringLiteral("sim:basic"));
        combo->addItem(QStringLiteral("Simulated Brelix Torvi"), QStringLiteral("sim:torvi"));
    }
    const int index = combo->findData(current);
    const bool stillGood = index != -1 && (recognised.contains(current) || isSimPort(current));
    QStringList candidates = recognised;
    candidates.removeAll(excluded);
    // With ttyACM0 and ttyACM1 recognised and ttyACM0 excluded, a choice that is neither
    // recognised nor simulated moves to ttyACM1. An open device (keep) or an empty candidate list
    // leaves the choice alone, or takes the first entry if it has vanished.
    if (stillGood || candidates.isEmpty() || keep)
        combo->setCurrentIndex(std::max(index, 0));
    else
        combo->setCurrentIndex(std::max(combo->findData(candidates.first()), 0));
}
