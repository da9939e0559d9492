/*
 * Records a SpectrumView's requests by connecting a lambda to each of the signals listed in the
 * constructor. The lambdas append to one shared log, so the texts stand in the order of emission,
 * and take() hands them over and starts afresh. They capture this, with the view as context: the
 * recorder must stay at its address and live as long as the view may still emit.
 */
#pragma once

#include "ui/spectrum_view.h"

#include <QStringList>

// Every request a spectrum view emits, in order, as short texts ("range 4 0.5 1e+08",
// "remove 2", ...), so a test compares a whole sequence at once.
class ViewRequests {
public:
    explicit ViewRequests(SpectrumView* view) {
        QObject::connect(
            view, &SpectrumView::rangeRequested, view,
            [this](SpectrumView::RangeOp op, double a, double b) {
                // The operation is logged as its enum number, so reordering RangeOp changes the
                // expected texts. The two-string arg() fills %2 and %3 in one pass.
                log << QStringLiteral("range %1 %2 %3").arg(int(op)).arg(number(a), number(b));
            });
        QObject::connect(view, &SpectrumView::viewChanged, view, [this] { log << "view"; });
        QObject::connect(view, &SpectrumView::saveImageRequested, view, [this] { log << "save"; });
        QObject::connect(view, &SpectrumView::copyImageRequested, view, [this] { log << "copy"; });
        QObject::connect(view, &SpectrumView::stopRequested, view, [this] { log << "stop"; });
        QObject::connect(view, &SpectrumView::markerAddRequested, view,
                         [this](double hz) { log << "add " + number(hz); });
        QObject::connect(view, &SpectrumView::markerRemoveRequested, view,
                         [this](int i) { log << QStringLiteral("remove %1").arg(i); });
        QObject::connect(view, &SpectrumView::markerMoveRequested, view, [this](int i, double hz) {
            log << QStringLiteral("move %1 %2").arg(i).arg(number(hz));
        });
        QObject::connect(view, &SpectrumView::markerSelectRequested, view,
                         [this](int i) { log << QStringLiteral("select %1").arg(i); });
        QObject::connect(view, &SpectrumView::markerDeltaRequested, view,
                         [this](int i) { log << QStringLiteral("delta %1").arg(i); });
        QObject::connect(view, &SpectrumView::markerStepRequested, view,
                         [this](int points) { log << QStringLiteral("step %1").arg(points); });
        QObject::connect(view, &SpectrumView::markerPeakRequested, view, [this] { log << "peak"; });
    }

    // Six significant digits: pixel round trips of frequencies compare equal.
    static QString number(double v) { return QString::number(v, 'g', 6); }

    // Returns the texts logged since the last call and empties the log, so a test can compare one
    // step at a time.
    QStringList take() {
        QStringList out = log;
        log.clear();
        return out;
    }

    QStringList log;
};
