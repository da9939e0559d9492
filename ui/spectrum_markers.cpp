/*
 * Turns the marker list and the live trace's extremes into labelled boxes in pixels, then paints
 * them and the readout box. markerLabels() is the one source of tag geometry: drawMarkers() paints
 * from it and overlapsMarkerText() tests against it, so the hover text is checked against the tags
 * as they are painted. setMarkers() replaces the list and with it trims the paint cache and voids
 * the readout width, which both depend on the list. Const methods fill these caches as they go.
 */
#include "ui/spectrum_view.h"

#include "core/quantity_text.h"
#include "core/trace_math.h"
#include "ui/marker_overlay.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHitDistance = 6;
constexpr double kTagGap = 13;       // between the marker point and its tag
constexpr double kTopClearance = 14; // a marker point never sits higher below the plot top

// Moves a tag into the plot rectangle, right and bottom edges first.
QRectF keepInside(QRectF tag, const QRect& r) {
    // One move per axis: with the right edge at 500, a tag 80 wide at 450 goes to 420. A tag
    // larger than the plot still sticks out.
    if (tag.left() > r.right() - tag.width())
        tag.moveLeft(r.right() - tag.width());
    else if (tag.left() < r.left())
        tag.moveLeft(r.left());
    if (tag.top() > r.bottom() - tag.height())
        tag.moveTop(r.bottom() - tag.height());
    else if (tag.top() < r.top())
        tag.moveTop(r.top());
    return tag;
}

} // namespace

MarkerOverlay* SpectrumView::addMarkerLayer() {
    addLayer(QStringLiteral("markers"), layer(QStringLiteral("main")), limAbove);
    return new MarkerOverlay(this);
}

void SpectrumView::setMarkers(const QList<MarkerLabel>& list) {
    markers = list;
    markerPaint.trim(int(markers.size()));
    readoutWidth = -1;
    replot(rpQueuedReplot);
}

// Distance from the nearest live point to the next one, or from the one before at the end of the
// trace; 0 with fewer than two points.
double SpectrumView::liveSpacingAt(double hz) const {
    const Trace& live = traces[0];
    if (live.points < 2)
        return 0;
    const int d = live.nearestIndex(hz);
    if (d + 1 < live.points)
        return live.frequencyAt(d + 1) - live.frequencyAt(d);
    return live.frequencyAt(d) - live.frequencyAt(d - 1);
}

PeakPoint SpectrumView::liveExtremum(bool max) const {
    // markerLabels() takes a NaN frequency as no marker to show.
    if (!graphs[0]->visible())
        return {kNaN, kNaN};
    return tracePeak(traces[0], max);
}

QList<MarkerLabelBox> SpectrumView::markerLabels() const {
    QList<MarkerLabelBox> boxes;
    boxes.reserve(markers.size() + 2);
    const QRect r = axisRect()->rect();
    const QFontMetricsF fm(font());

    if (view.showMarkers) {
        // The cache keeps sizes by i, the place in the list and not in boxes, so markers skipped
        // for lying outside the plot do not shift the others.
        for (qsizetype i = 0; i < markers.size(); ++i) {
            const MarkerLabel& m = markers[i];
            const double x = xAxis->coordToPixel(m.hz);
            if (!std::isfinite(x) || x < r.left() || x > r.right())
                continue;
            const double py = std::isnan(m.level) ? kNaN : yAxis->coordToPixel(dbmToAxis(m.level));
            const bool hasLevel = !std::isnan(py);
            double y = r.top() + kTopClearance;
            // With the plot top at 10, a point at 12 is drawn at 24, as is one without a level; a
            // point below the plot is drawn on its bottom edge.
            if (hasLevel)
                y = py > r.bottom() ? r.bottom() : std::max(py, r.top() + kTopClearance);
            const QSizeF size = markerPaint.tagSize(i, font(), m.name);
            const QRectF tag(x - size.width() / 2, y - kTagGap - size.height(), size.width(),
                             size.height());
            boxes.append({m.name, keepInside(tag, r), m.selected ? theme.selected : theme.marker, x,
                          y, hasLevel ? MarkerLabelBox::Level : MarkerLabelBox::NoLevel});
        }
    }

    // The max and min markers follow the live trace.
    for (const bool max : {true, false}) {
        if (!view.showMarkers || !(max ? view.peakMax : view.peakMin))
            continue;
        const PeakPoint p = liveExtremum(max);
        if (std::isnan(p.hz))
            continue;
        const double x = xAxis->coordToPixel(p.hz);
        const double py = yAxis->coordToPixel(dbmToAxis(p.level));
        // A level that maps to no pixel (infinite) gets no glyph to draw.
        if (!std::isfinite(x) || std::isnan(py))
            continue;
        // Unlike the list markers, these points may reach the very top; keepInside() then pushes
        // the tag down.
        const double y = py > r.bottom() ? r.bottom() : std::max(py, double(r.top()));
        // A spacing of 50 kHz gives 500 Hz; the floor of 1 Hz covers a trace too short to have a
        // spacing.
        const double resolution = std::max(liveSpacingAt(p.hz) / 100, 1.0);
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(max ? QStringLiteral("max") : QStringLiteral("min"),
                                      formatFrequency(p.hz, resolution), formatLevel(p.level));
        const QSizeF size = markerTagSize(fm, text);
        const double top = max ? y - kTagGap - size.height() : y + kTagGap;
        const QRectF tag(x - size.width() / 2, top, size.width(), size.height());
        boxes.append({text, keepInside(tag, r), theme.live, x, y,
                      max ? MarkerLabelBox::Max : MarkerLabelBox::Min});
    }
    return boxes;
}

void SpectrumView::drawMarkers(QCPPainter* painter) {
    const QRect r = axisRect()->rect();
    painter->setFont(font());
    QColor tagBackground = theme.background;
    tagBackground.setAlpha(170);

    // Tags come first, so the readout box lies over them. The canvas is passed only if it can
    // stand in for this painter.
    paintMarkerTags(painter, r, markerLabels(), tagBackground, markerPaint,
                    MarkerCanvas::canStandIn(painter) ? &markerCanvas : nullptr);

    const QRect rr = readoutRect();
    if (rr.isEmpty())
        return;
    QColor boxBackground = theme.background;
    boxBackground.setAlpha(200);
    painter->setPen(theme.grid);
    painter->setBrush(boxBackground);
    painter->drawRect(rr);
    const QFontMetrics fm(font());
    for (int i = 0; i < markers.size(); ++i) {
        // The box grows with every marker, the plot does not: lines below it show nothing.
        if (rr.top() + i * fm.height() > r.bottom() + fm.height())
            break;
        painter->setPen(markers[i].selected ? theme.selected : theme.text);
        painter->drawText(QPointF(rr.left() + 5, rr.top() + fm.ascent() + i * fm.height() + 3),
                          markers[i].text);
    }
}

int SpectrumView::markerAt(double x) const {
    int found = -1;
    double best = kHitDistance;
    for (int i = 0; i < markers.size(); ++i) {
        // Measured in pixels, up to and including 6. A frequency that maps to NaN fails the
        // comparison below and is never found.
        const double distance = std::abs(xAxis->coordToPixel(markers[i].hz) - x);
        // Among equally near markers the later one wins.
        if (distance <= best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

QRect SpectrumView::readoutRect() const {
    if (!readoutShown() || markers.isEmpty())
        return QRect();
    const QFontMetrics fm(font());
    // Asked for by every paint and hover placement; the texts change only with the markers.
    if (readoutWidth < 0 || !(readoutFont == font())) {
        readoutFont = font();
        readoutWidth = 0;
        for (const MarkerLabel& m : markers)
            readoutWidth = std::max(readoutWidth, fm.horizontalAdvance(m.text));
    }
    const int w = readoutWidth;
    const int offset = legend->visible() ? legend->outerRect().height() + 12 : 6;
    const QRect r = axisRect()->rect();
    // With the right edge at 800 and a text width of 120 the box starts at 666 and is 130 wide,
    // leaving 5 on both sides of the text. Three lines of 15 make it 51 high.
    return QRect(r.right() - w - 14, r.top() + offset, w + 10,
                 fm.height() * int(markers.size()) + 6);
}

bool SpectrumView::overlapsMarkerText(const QRectF& r) const {
    // The readout is tested first, since it needs no tag boxes to be built.
    const QRect rr = readoutRect();
    if (!rr.isNull() && r.intersects(QRectF(rr)))
        return true;
    const QList<MarkerLabelBox> boxes = markerLabels();
    return std::any_of(boxes.cbegin(), boxes.cend(),
                       [&](const MarkerLabelBox& b) { return r.intersects(b.rect); });
}

bool SpectrumView::hoverCoversMarkers() const {
    if (!hoverBox->visible())
        return false;
    // Taken from the box as laid out, where placeHoverText() works from an estimated size.
    const QRectF box(hoverBox->topLeft->pixelPosition(), hoverBox->bottomRight->pixelPosition());
    return overlapsMarkerText(box);
}
