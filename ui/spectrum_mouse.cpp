/*
 * Maps mouse, wheel and key input to axis changes and requests. hitZone sorts a position into
 * plot, frequency band or level band, and a left press then starts either a marker drag
 * (dragMarker) or a band drag (dragZone), which later moves and the release look up. A band drag
 * changes the axis directly while it runs; at its end a frequency range is sent out as a request,
 * while a level range is stored in the view settings. Marker changes are requested, not made here.
 */
#include "ui/spectrum_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrequencyBand = 40; // pixels below the plot
constexpr double kLevelBand = 70;     // pixels left of the plot
constexpr double kMinDragSpan = 0.01; // of the span at the start of the drag

// Zone offset within a band: 0 for the first third, 1 for the middle, 2 for the last third.
int third(double fraction) {
    if (fraction < 1.0 / 3)
        return 0;
    if (fraction <= 2.0 / 3)
        return 1;
    return 2;
}

// Both edges count as inside, since QRect::right() and bottom() name the last pixel. With right()
// at 599, a position of 599.4 is still inside and 599.6 is not.
bool containsRounded(const QRect& r, QPointF p) {
    const double x = std::round(p.x());
    const double y = std::round(p.y());
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

} // namespace

// The plot is tested before the bands, so a position less than half a pixel below it still counts
// as plot.
SpectrumView::HitZone SpectrumView::hitZone(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y))
        return HitZone::None;
    const QRect r = axisRect()->rect();
    if (containsRounded(r, QPointF(x, y)))
        return HitZone::Plot;
    // The third is added to the first zone of the band, so the three enumerators must stay
    // consecutive and in this order. In a plot 600 pixels wide, 150 pixels from the left gives
    // 0.25 and FrequencyStart, 300 gives FrequencyPan and 450 gives FrequencyStop.
    if (x >= r.left() && x <= r.right() && y > r.bottom() && y < r.bottom() + kFrequencyBand)
        return HitZone(int(HitZone::FrequencyStart) + third((x - r.left()) / r.width()));
    if (y >= r.top() && y <= r.bottom() && x > r.left() - kLevelBand && x < r.left())
        return HitZone(int(HitZone::LevelTop) + third((y - r.top()) / r.height()));
    return HitZone::None;
}

// The offsets of 12 and 25 pixels lie within the band sizes that hitZone uses, so a band position
// made here is found again there. The frequency band ignores b and the level band ignores a.
QPointF SpectrumView::mapToPixel(const QString& name, double a, double b) const {
    const QRect r = axisRect()->rect();
    if (name == QLatin1String("xaxis"))
        return QPointF(xAxis->coordToPixel(a), r.bottom() + 12);
    if (name == QLatin1String("yaxis"))
        return QPointF(r.left() - 25, yAxis->coordToPixel(b));
    return QPointF(xAxis->coordToPixel(a), yAxis->coordToPixel(b));
}

void SpectrumView::mousePressEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    const HitZone zone = hitZone(p.x(), p.y());
    if (e->button() == Qt::LeftButton) {
        if (zone == HitZone::Plot) {
            dragMarker = markerAt(p.x());
            // A press beside every marker clears the selection.
            emit markerSelectRequested(dragMarker);
        } else if (zone != HitZone::None) {
            // The ranges at the press are kept because dragAxis works from them and the total
            // mouse travel, so rounding does not add up from move to move. The early return keeps
            // QCustomPlot from handling the press as well.
            dragZone = zone;
            dragStart = p;
            dragXRange = xAxis->range();
            dragYRange = yAxis->range();
            clearHover();
            return;
        }
    }
    QCustomPlot::mousePressEvent(e);
}

void SpectrumView::dragAxis(QPointF p) {
    const QRect r = axisRect()->rect();
    // On a logarithmic axis the drag is computed in logarithms, so equal travel means an equal
    // frequency ratio. Panning 1 to 100 MHz right by half the width gives 0.1 to 10 MHz.
    const auto toAxis = [this](double v) { return logAxis ? std::log(v) : v; };
    const auto fromAxis = [this](double v) { return logAxis ? std::exp(v) : v; };

    const double x0 = toAxis(dragXRange.lower);
    const double x1 = toAxis(dragXRange.upper);
    const double y0 = dragYRange.lower;
    const double y1 = dragYRange.upper;
    // Over 500 pixels showing 0 to 100 MHz, a move of 50 pixels right gives dx = 10 MHz, and
    // panning subtracts it. Level limits add dy instead, because pixel y grows downwards. The
    // minimum of 1 avoids dividing by zero in a collapsed plot.
    const double dx = (p.x() - dragStart.x()) * (x1 - x0) / std::max(r.width(), 1);
    const double tx = (x1 - x0) * kMinDragSpan;
    const double dy = (p.y() - dragStart.y()) * (y1 - y0) / std::max(r.height(), 1);
    const double ty = (y1 - y0) * kMinDragSpan;

    // The traces follow the mouse; a dragged end keeps 1 % of the starting span to the other.
    switch (dragZone) {
    case HitZone::FrequencyStart:
        xAxis->setRange(fromAxis(std::min(x1 - tx, x0 - dx)), fromAxis(x1));
        break;
    case HitZone::FrequencyPan:
        xAxis->setRange(fromAxis(x0 - dx), fromAxis(x1 - dx));
        break;
    case HitZone::FrequencyStop:
        xAxis->setRange(fromAxis(x0), fromAxis(std::max(x0 + tx, x1 - dx)));
        break;
    case HitZone::LevelTop:
        yAxis->setRange(y0, std::max(y0 + ty, y1 + dy));
        break;
    case HitZone::LevelPan:
        yAxis->setRange(y0 + dy, y1 + dy);
        break;
    case HitZone::LevelBottom:
        yAxis->setRange(std::min(y1 - ty, y0 + dy), y1);
        break;
    case HitZone::None:
    case HitZone::Plot:
        break;
    }
    replot(rpQueuedReplot);
}

void SpectrumView::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    // The marker stays where it is until the owner answers the request with setMarkers. Both drags
    // return early, so cursor shape and hover readout do not change while they run.
    if (dragMarker >= 0 && (e->buttons() & Qt::LeftButton)) {
        emit markerMoveRequested(dragMarker, xAxis->pixelToCoord(p.x()));
        return;
    }
    if (dragZone != HitZone::None) {
        dragAxis(p);
        return;
    }
    const HitZone zone = hitZone(p.x(), p.y());
    if (zone == HitZone::None)
        unsetCursor();
    else if (zone == HitZone::Plot)
        setCursor(Qt::CrossCursor);
    else if (isFrequencyBand(zone))
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(Qt::SizeVerCursor);
    if (zone == HitZone::Plot)
        updateHover(p.x());
    else
        clearHover();
    QCustomPlot::mouseMoveEvent(e);
}

void SpectrumView::finishAxisDrag() {
    const HitZone zone = dragZone;
    // This must come before the signal: setFrequencyRange ignores calls while a frequency band is
    // being dragged, so the owner's answer would be lost.
    dragZone = HitZone::None;
    if (!isLevelBand(zone)) {
        const QCPRange x = xAxis->range();
        emit rangeRequested(SetStartStop, x.lower, x.upper);
        return;
    }
    // A dragged end leaves automatic scaling, or the next autoScale would undo the drag. Dragging
    // the top clears autoMax, dragging the bottom clears autoMin and panning clears both.
    if (zone != HitZone::LevelBottom)
        view.autoMax = false;
    if (zone != HitZone::LevelTop)
        view.autoMin = false;
    storeAxisRange();
    emit viewChanged();
}

void SpectrumView::mouseReleaseEvent(QMouseEvent* e) {
    if (dragMarker >= 0) {
        const int i = dragMarker;
        dragMarker = -1;
        // Dragging a marker out of the plot deletes it.
        if (!containsRounded(axisRect()->rect(), e->position()))
            emit markerRemoveRequested(i);
        return;
    }
    if (dragZone == HitZone::None) {
        QCustomPlot::mouseReleaseEvent(e);
        return;
    }
    finishAxisDrag();
}

void SpectrumView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    if (e->button() == Qt::LeftButton && hitZone(p.x(), p.y()) == HitZone::Plot) {
        const int i = markerAt(p.x());
        if (i >= 0)
            emit markerRemoveRequested(i);
        else
            emit markerAddRequested(xAxis->pixelToCoord(p.x()));
        return;
    }
    QCustomPlot::mouseDoubleClickEvent(e);
}

void SpectrumView::wheelEvent(QWheelEvent* e) {
    const double steps = e->angleDelta().y() / 120.0;
    const QPointF p = e->position();
    const HitZone zone = hitZone(p.x(), p.y());
    if (steps == 0 || zone == HitZone::None) {
        QCustomPlot::wheelEvent(e);
        return;
    }
    if (isLevelBand(zone)) {
        const QCPRange range = yAxis->range();
        const double middle = (range.lower + range.upper) / 2;
        // One wheel notch is 120 units, so a notch up shrinks the span to 1/1.1 around its middle:
        // -100 to 0 becomes about -95.5 to -4.5.
        const double half = std::pow(1.1, -steps) * (range.upper - range.lower) / 2;
        // An absurd delta would zoom to an infinite or empty span: such a turn is ignored.
        if (QCPRange::validRange(middle - half, middle + half)) {
            yAxis->setRange(middle - half, middle + half);
            view.autoMin = false;
            view.autoMax = false;
            storeAxisRange();
            replot(rpQueuedReplot);
            emit viewChanged();
        }
    } else {
        // Over the plot or the frequency band, a notch up asks for a zoom factor of about 0.83
        // about the frequency under the cursor. Extreme deltas can make the power overflow or
        // reach zero, and then no request is sent.
        const double factor = std::pow(1.2, -steps);
        if (std::isfinite(factor) && factor > 0)
            emit rangeRequested(Zoom, factor, xAxis->pixelToCoord(p.x()));
    }
    e->accept();
}

void SpectrumView::keyPressEvent(QKeyEvent* e) {
    const QCPRange x = xAxis->range();
    // The visual middle of a logarithmic axis is the geometric mean: 10 MHz for 1 to 100 MHz, not
    // 50.5 MHz.
    const double centre =
        logAxis ? std::exp((std::log(x.lower) + std::log(x.upper)) / 2) : (x.lower + x.upper) / 2;
    switch (e->key()) {
    case Qt::Key_Escape:
        emit stopRequested();
        break;
    case Qt::Key_Delete:
        // Highest index first, so every request still names the marker it meant.
        for (int i = int(markers.size()) - 1; i >= 0; --i)
            if (markers[i].selected)
                emit markerRemoveRequested(i);
        break;
    case Qt::Key_Left:
        emit markerStepRequested(-1);
        break;
    case Qt::Key_Right:
        emit markerStepRequested(1);
        break;
    case Qt::Key_PageUp:
        // The factors 2/3 and 1.5 are reciprocal, so Page Up and Page Down undo each other.
        emit rangeRequested(Zoom, 2.0 / 3, centre);
        break;
    case Qt::Key_PageDown:
        emit rangeRequested(Zoom, 1.5, centre);
        break;
    default:
        QCustomPlot::keyPressEvent(e);
        return;
    }
    e->accept();
}

void SpectrumView::leaveEvent(QEvent* e) {
    clearHover();
    QCustomPlot::leaveEvent(e);
}
