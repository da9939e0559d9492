#pragma once

#include "device/shell_message.h"

#include <QByteArray>
#include <QFlags>
#include <QStringList>

#include <functional>
#include <optional>

// What writing a command does to the device's shell, as far as the link keeps track of it.
// Declared where the command is built; the link applies it when it writes the command.
enum class ShellEffect : quint8 {
    Pause = 0x1,  // "pause": the device's own sweep stops
    Resume = 0x2, // "resume": it runs again
    UiOff = 0x4,  // "ui off", plain or with a title: the device's screen interface is off
    UiOn = 0x8,   // "ui on": it is on again
};
Q_DECLARE_FLAGS(ShellEffects, ShellEffect)
Q_DECLARE_OPERATORS_FOR_FLAGS(ShellEffects)

// Reply time-out of a text command.
inline constexpr int kTextTimeoutMs = 3000;

// One shell command with its answer form and completion; every command a link sends is one.
struct ShellCommand {
    QByteArray text; // without CR, Latin-1; empty: a marker that is never written
    ReplyKind kind = ReplyKind::Text;
    int captureBytes = 0; // the raw size a capture answers
    int timeoutMs = 0;
    std::function<void(bool ok, const QStringList& lines)> done;
    bool user = false;   // typed by the user
    bool tuning = false; // retunes a tracking generator
    int points = 0;      // samples a sweep block must hold
    bool collect = false;
    bool completesFrame = false;
    ShellEffects effects;
    std::optional<QByteArray> uiTitle; // with UiOff: the title shown meanwhile, when one is sent
    bool holdoff = false;              // older firmware takes nothing for a moment after it
};

// A text command with the usual reply time-out and an optional completion.
ShellCommand textCommand(const QByteArray& text,
                         std::function<void(bool ok, const QStringList& lines)> done = {});
// "pause", "resume" and "ui on", each with its effect.
ShellCommand pauseCommand();
ShellCommand resumeCommand();
ShellCommand uiOnCommand();
// "ui off", with the title in double quotes when one is given.
ShellCommand uiOffCommand(const std::optional<QByteArray>& title);
// cmd with its holdoff flag set: an output, modulation, levelchange or ext_gain command.
ShellCommand withHoldoff(ShellCommand cmd);
// A command the user typed: its text may be any of the above, so its effects and its holdoff
// are read from it.
ShellCommand userCommand(const QByteArray& text,
                         std::function<void(bool ok, const QStringList& lines)> done);
