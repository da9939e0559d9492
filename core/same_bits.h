#pragma once

#include <cstring>

// Whether two numbers have the same bits: a NaN equals the same NaN, 0 differs from -0. For
// change checks and caches, where "the same" must mean "shows the same".
inline bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
