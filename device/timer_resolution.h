#pragma once

// The process's timer resolution while a tracking sweep runs: on Windows raised to 1 ms and
// exempt from power throttling, so that settle timers stay precise with the window in the
// background; elsewhere the system timers are precise already and only the state is kept.
class TimerResolution {
public:
    TimerResolution() = default;
    TimerResolution(const TimerResolution&) = delete;
    TimerResolution& operator=(const TimerResolution&) = delete;
    ~TimerResolution() { lower(); }

    // Each is done once; a second call without the other in between does nothing.
    void raise();
    void lower();
    bool isRaised() const { return raised; }

private:
    bool raised = false;
};
