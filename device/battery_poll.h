#pragma once

#include "core/device_states.h"
#include "core/value_records.h"
#include "device/shell_command.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// The battery poll of a link: "vbat" is due every six seconds and after the handshake, and
// goes out when the link is otherwise idle, not in remote-screen mode, and in the generator
// activity only while a CW signal is set. A child of its link, so its timer lives in the
// link's thread.
class BatteryPoll : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 6000;

    explicit BatteryPoll(QObject* parent = nullptr);

    void start() { batteryTimer.start(); }
    void stop() { batteryTimer.stop(); }
    bool isActive() const { return batteryTimer.isActive(); }
    // The next idle moment may poll.
    void setDue() { batteryDue = true; }
    // True when a due poll may go out now; it is then no longer due.
    bool takeDue(bool remote, Activity activity, const std::optional<SignalType>& type);
    // The poll's command; its completion hands on the millivolts of a readable answer.
    static ShellCommand command(std::function<void(int mV)> reading);

signals:
    // The period has passed: the poll is due.
    void due();

private:
    QTimer batteryTimer{this};
    bool batteryDue = false;
};
