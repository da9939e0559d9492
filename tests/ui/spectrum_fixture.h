#pragma once

#include "core/value_records.h"
#include "ui/spectrum_view.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <cmath>
#include <memory>

// A shown, laid-out spectrum view of a fixed size, as the tests need pixel positions.
inline std::unique_ptr<SpectrumView> makeShownView(int width = 1000, int height = 600) {
    auto view = std::make_unique<SpectrumView>();
    view->resize(width, height);
    view->show();
    view->replot(QCustomPlot::rpImmediateRefresh);
    return view;
}

inline Trace makeTrace(double startHz, double stopHz, const QList<double>& levels) {
    Trace t;
    t.startHz = startHz;
    t.stopHz = stopHz;
    t.points = int(levels.size());
    t.levels = levels;
    return t;
}

inline Trace flatTrace(double startHz, double stopHz, int points, double level) {
    return makeTrace(startHz, stopHz, QList<double>(points, level));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Number of pixels close to colour inside rect.
inline int countColour(const QImage& image, const QRect& rect, const QColor& colour) {
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (near(image.pixelColor(x, y), colour))
                ++n;
    return n;
}

// Number of pixels inside rect whose red channel reaches minRed (antialiased lines blend).
inline int countReddish(const QImage& image, const QRect& rect, int minRed) {
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y).red() >= minRed)
                ++n;
    return n;
}
