/*
 * Keeps a due flag that the timer sets and takeDue clears, so several missed periods lead to a
 * single poll. The signal only prompts the owner; takeDue decides whether the poll may go out.
 */
#include "device/battery_poll.h"

#include "core/device_replies.h"

BatteryPoll::BatteryPoll(QObject* parent) : QObject(parent) {
    batteryTimer.setInterval(kPeriodMs);
    connect(&batteryTimer, &QTimer::timeout, this, [this] {
        batteryDue = true;
        emit due();
    });
}

bool BatteryPoll::takeDue(bool remote, Activity activity, const std::optional<SignalType>& type) {
    // In the generator activity only a CW signal leaves room for the poll.
    const bool quietSignal = activity == Activity::Analyzer || type == SignalType::Cw;
    // A refused poll stays due for a later call. An unset signal type does not equal Cw.
    if (!batteryDue || remote || !quietSignal)
        return false;
    batteryDue = false;
    return true;
}

ShellCommand BatteryPoll::command(std::function<void(int mV)> reading) {
    return textCommand("vbat", [reading = std::move(reading)](bool ok, const QStringList& lines) {
        if (!ok)
            return;
        if (const std::optional<int> mV = parseBatteryReply(lines))
            reading(*mV);
    });
}
