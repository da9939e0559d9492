#pragma once

#include "device/shell_command.h"

#include <QByteArray>
#include <QList>

// What a link knows of the device shell's own state: its sweep paused, its screen interface
// switched off (with the title it shows meanwhile), the remote-screen stream, a tracking
// generator's output and the "output off" it still owes the device. The written commands
// change it through their effects.
class ShellState {
public:
    // A command was written: its effects hold from now on.
    void apply(const ShellCommand& cmd);
    // A new connection: the device may show titles again, and none is known.
    void resetForOpen();
    // The connection ended: the device is left as the farewell lines leave it.
    void resetForShutdown();
    // Lines that give the device back as the link found it, in their order. abortSweep: a
    // sweep block is still arriving; identified: the handshake has finished.
    QList<QByteArray> farewellLines(bool abortSweep, bool identified) const;

    bool isPaused() const { return paused; }
    bool isUiOff() const { return uiOff; }
    // The title last sent with "ui off".
    const QByteArray& title() const { return uiTitle; }
    bool titleSupported() const { return uiTitleSupported; }
    bool isRemote() const { return remote; }
    bool isTrackerOutputOn() const { return trackerOutputOn; }

    // The device switched its interface back on by itself.
    void interfaceCameBack() { uiOff = false; }
    // The device has no titled "ui off": the plain form goes next.
    void titleRefused();
    void setRemote(bool on) { remote = on; }
    // A tracking generator's output is taken for tracking, or released; a release owes the
    // device an "output off" until one is confirmed.
    void setTrackerOutputOn(bool on);
    // The device answered an "output off".
    void outputOffConfirmed() { outputOffOwed = false; }
    bool isOutputOffOwed() const { return outputOffOwed; }

private:
    bool paused = false;
    bool uiOff = false;
    QByteArray uiTitle;
    bool uiTitleSupported = true;
    bool remote = false;
    bool trackerOutputOn = false;
    bool outputOffOwed = false;
};
