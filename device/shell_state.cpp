/*
 * Tracks what written commands have done to the device and derives from it the lines that undo it.
 * Effects count from the moment of writing, before any answer, so a refusal has to be taken back
 * separately. The farewell lines must be fetched before resetForShutdown, which clears the flags
 * they are built from.
 */
#include "device/shell_state.h"

void ShellState::apply(const ShellCommand& cmd) {
    if (cmd.effects & ShellEffect::Pause)
        paused = true;
    else if (cmd.effects & ShellEffect::Resume)
        paused = false;
    if (cmd.effects & ShellEffect::UiOff)
        uiOff = true;
    else if (cmd.effects & ShellEffect::UiOn)
        uiOff = false;
    if ((cmd.effects & ShellEffect::UiOff) && cmd.uiTitle)
        uiTitle = *cmd.uiTitle;
}

void ShellState::resetForOpen() {
    uiTitle.clear();
    uiTitleSupported = true;
}

void ShellState::setTrackerOutputOn(bool on) {
    // Just the change from on to off creates the debt; switching on again does not cancel it.
    if (trackerOutputOn && !on)
        outputOffOwed = true;
    trackerOutputOn = on;
}

void ShellState::resetForShutdown() {
    trackerOutputOn = false;
    outputOffOwed = false;
    remote = false;
    paused = false;
    uiOff = false;
}

QList<QByteArray> ShellState::farewellLines(bool abortSweep, bool identified) const {
    QList<QByteArray> lines;
    if (abortSweep)
        lines << "abort";
    if (remote)
        lines << "refresh off";
    // Also while the release's "output off" is queued, in flight or not yet answered.
    if ((trackerOutputOn || outputOffOwed) && identified)
        lines << "output off";
    if (uiOff && identified)
        lines << "ui on";
    if (paused && identified)
        lines << "resume";
    return lines;
}

void ShellState::titleRefused() {
    uiTitleSupported = false;
    // apply set this when the refused command was written.
    uiOff = false;
}
