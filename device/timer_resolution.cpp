/*
 * Keeps the process's timer resolution raised between raise() and lower(). The raised flag pairs
 * each timeBeginPeriod(1) with one timeEndPeriod(1), as Windows requires.
 */
#include "device/timer_resolution.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <timeapi.h>
#include <windows.h>

namespace {

// Opts the process out of timer-resolution throttling (ignore) or back in.
void setTimerThrottling(bool ignore) {
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    // With the control bit set, StateMask 0 turns this throttling off explicitly; a ControlMask of
    // 0 leaves the choice to Windows again.
    state.ControlMask = ignore ? PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION : 0;
    state.StateMask = 0;
    SetProcessInformation(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof(state));
}

} // namespace
#endif

void TimerResolution::raise() {
    if (raised)
        return;
    raised = true;
#ifdef Q_OS_WIN
    setTimerThrottling(true);
    timeBeginPeriod(1);
#endif
}

void TimerResolution::lower() {
    if (!raised)
        return;
    raised = false;
#ifdef Q_OS_WIN
    setTimerThrottling(false);
    timeEndPeriod(1);
#endif
}
