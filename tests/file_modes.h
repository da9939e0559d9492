#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>

// A file one may read but not write, also when the tests run as root: called in a child
// before it starts its program, the program loses the capabilities that override file modes,
// so a file of mode 0444 is read but not written. A user without them obeys the modes anyway
// (the calls then fail, which changes nothing).
inline void obeyFileModesAfterStart() {
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}
