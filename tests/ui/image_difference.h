/*
 * Compares two rendered images pixel by pixel within a tolerance, for tests that allow small
 * drawing differences.
 */
#pragma once

#include <QImage>
#include <QPair>

#include <algorithm>
#include <cstdlib>

// Pixels whose channels differ by more than tolerance, and the largest difference.
inline QPair<int, int> imageDifference(const QImage& a, const QImage& b, int tolerance) {
    int past = 0;
    int largest = 0;
    // The size comes from a alone, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha is ignored; channel differences of 3, 5 and 0 count as 5.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            largest = std::max(largest, d);
            past += d > tolerance;
        }
    return {past, largest};
}
