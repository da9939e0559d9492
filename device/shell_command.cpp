/*
 * Builds command records whose flags and effects tell the link what writing them changes. The
 * fixed and typed commands start from textCommand, so they keep its time-out and the default text
 * reply kind. Fixed commands declare their effect outright, while a typed one has it read back
 * from its text.
 */
#include "device/shell_command.h"

ShellCommand textCommand(const QByteArray& text,
                         std::function<void(bool ok, const QStringList& lines)> done) {
    ShellCommand cmd;
    cmd.text = text;
    cmd.timeoutMs = kTextTimeoutMs;
    cmd.done = std::move(done);
    return cmd;
}

ShellCommand pauseCommand() {
    ShellCommand cmd = textCommand("pause");
    cmd.effects = ShellEffect::Pause;
    return cmd;
}

ShellCommand resumeCommand() {
    ShellCommand cmd = textCommand("resume");
    cmd.effects = ShellEffect::Resume;
    return cmd;
}

ShellCommand uiOnCommand() {
    ShellCommand cmd = textCommand("ui on");
    cmd.effects = ShellEffect::UiOn;
    return cmd;
}

ShellCommand uiOffCommand(const std::optional<QByteArray>& title) {
    ShellCommand cmd = textCommand(title ? "ui off \"" + *title + '"' : QByteArray("ui off"));
    cmd.effects = ShellEffect::UiOff;
    cmd.uiTitle = title;
    return cmd;
}

ShellCommand withHoldoff(ShellCommand cmd) {
    cmd.holdoff = true;
    return cmd;
}

ShellCommand userCommand(const QByteArray& text,
                         std::function<void(bool ok, const QStringList& lines)> done) {
    ShellCommand cmd = textCommand(text, std::move(done));
    cmd.user = true;
    // The first three compare the whole text, so "pause 1" gets no effect; "ui off" is matched as
    // a prefix because a title may follow.
    if (text == "pause")
        cmd.effects = ShellEffect::Pause;
    else if (text == "resume")
        cmd.effects = ShellEffect::Resume;
    else if (text == "ui on")
        cmd.effects = ShellEffect::UiOn;
    else if (text.startsWith("ui off"))
        cmd.effects = ShellEffect::UiOff;
    // The title of ui off "title": between the quote after "ui off " and the last byte.
    static const QByteArray titled("ui off \"");
    // ui off "Hi" has 11 bytes, so mid(8, 11 - 8 - 1) yields the two bytes Hi.
    if (text.startsWith(titled))
        cmd.uiTitle = text.mid(titled.size(), text.size() - titled.size() - 1);
    // The first word alone decides: "output on" and "output off" both match.
    const QByteArray word = text.split(' ').value(0);
    cmd.holdoff =
        word == "output" || word == "modulation" || word == "levelchange" || word == "ext_gain";
    return cmd;
}
