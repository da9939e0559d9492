#include "ui/trace_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Points per chunk of a wide polyline in a rendered image; neighbouring chunks share a point.
constexpr qsizetype kChunkPoints = 32;

bool finitePoint(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Rounded half away from zero as qRound does, without its overflow for huge values (which
// are whole numbers already).
double wholeNumber(double v) {
    return std::abs(v) < 0x1p52 ? double(std::int64_t(v + std::copysign(0.5, v))) : v;
}

// Without antialiasing QCPPainter draws lines on whole pixels.
QPointF wholePixel(const QPointF& p) {
    return QPointF(wholeNumber(p.x()), wholeNumber(p.y()));
}

// Every pair of neighbouring finite points as one line, all in one call.
void drawSegments(QCPPainter* painter, const QVector<QPointF>& points) {
    const bool whole = !painter->antialiasing();
    QVector<QLineF> segments(points.size());
    qsizetype count = 0;
    QPointF last;
    bool joined = false;
    for (const QPointF& p : points) {
        const bool finite = finitePoint(p);
        if (finite) {
            const QPointF q = whole ? wholePixel(p) : p;
            if (joined)
                segments[count++] = QLineF(last, q);
            last = q;
        }
        joined = finite;
    }
    painter->drawLines(segments.constData(), int(count));
}

// Each unbroken run of finite points as polylines of at most kChunkPoints points.
void drawChunks(QCPPainter* painter, const QVector<QPointF>& points) {
    auto drawRun = [painter, &points](qsizetype begin, qsizetype end) {
        for (qsizetype k = begin; k + 1 < end; k += kChunkPoints - 1)
            painter->drawPolyline(points.constData() + k, int(std::min(kChunkPoints, end - k)));
    };
    qsizetype begin = 0;
    for (qsizetype k = 0; k < points.size(); ++k) {
        if (!finitePoint(points[k])) {
            drawRun(begin, k);
            begin = k + 1;
        }
    }
    drawRun(begin, points.size());
}

} // namespace

TraceGraph::TraceGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

TraceGraph::~TraceGraph() = default;

void TraceGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const QPen pen = painter->pen();
    const bool thin = qFuzzyCompare(pen.widthF(), 1.0);
    const QCPPainter::PainterModes modes = painter->modes();
    const bool image = modes.testFlag(QCPPainter::pmNoCaching);
    // Vector output and patterned pens keep QCPGraph's own drawing, as does a thin pen in a
    // rendered image, which Qt strokes fast in one polyline.
    if (stock || pen.style() != Qt::SolidLine || modes.testFlag(QCPPainter::pmVectorized) ||
        (thin && image)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (pen.color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    // A 1 pixel pen paints as a cosmetic one, as QCPGraph does: Qt strokes it much faster.
    if (thin) {
        QPen cosmetic = pen;
        cosmetic.setWidth(0);
        painter->setPen(cosmetic);
    }
    if (image)
        drawChunks(painter, lines);
    else
        drawSegments(painter, lines);
}
