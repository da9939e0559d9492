#pragma once

// Lines a tool window's log keeps (the console, the firmware dialog): the oldest go first, so
// a long session or a flood of lines cannot grow a log without end.
constexpr int kToolLogLines = 2000;
