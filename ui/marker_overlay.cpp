#include "ui/marker_overlay.h"

#include "ui/marker_canvas.h"
#include "ui/marker_paint_cache.h"
#include "ui/spectrum_view.h"

#include <cmath>

MarkerOverlay::MarkerOverlay(SpectrumView* view)
    : QCPLayerable(view, QStringLiteral("markers")), view(view) {}

MarkerOverlay::~MarkerOverlay() = default;

QRect MarkerOverlay::clipRect() const {
    return view->axisRect()->rect();
}

void MarkerOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
}

void MarkerOverlay::draw(QCPPainter* painter) {
    view->drawMarkers(painter);
}

void drawMarkerGlyph(QPainter* painter, bool above, const QColor& colour, bool filled, double x,
                     double y) {
    const double e = above ? -11 : 11;
    const QPointF points[3] = {{x, y}, {x - 6, y + e}, {x + 6, y + e}};
    painter->setPen(QPen(colour, 1.2, Qt::SolidLine));
    painter->setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter->drawPolygon(points, 3, Qt::OddEvenFill);
}

namespace {

bool isMarker(const MarkerLabelBox& b) {
    return b.kind == MarkerLabelBox::Level || b.kind == MarkerLabelBox::NoLevel;
}

void paintWithPainter(QPainter* painter, const QRect& plot, const MarkerLabelBox& b,
                      const QColor& tagBackground) {
    if (isMarker(b)) {
        // An antialiased 1-pixel line at a pixel centre covers that pixel column only; the
        // column drawn without antialiasing looks the same and costs a fraction.
        const int column = int(std::floor(b.x));
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(b.colour, 1, Qt::DotLine));
        painter->drawLine(QLineF(column, plot.top(), column, plot.bottom()));
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
    }
    if (b.kind != MarkerLabelBox::NoLevel)
        drawMarkerGlyph(painter, b.kind != MarkerLabelBox::Min, b.colour,
                        b.kind == MarkerLabelBox::Level, b.x, b.y);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tagBackground);
    painter->drawRect(b.rect);
    painter->setPen(b.colour);
    painter->drawText(b.rect, Qt::AlignCenter, b.text);
}

// The canvas is in device pixels: everything moves by the painter's shift (half a pixel
// while the plot antialiases).
void paintOnCanvas(QPointF shift, const QRect& plot, qsizetype index, const MarkerLabelBox& b,
                   const QColor& tagBackground, MarkerPaintCache& cache, MarkerCanvas& canvas) {
    const QPointF lineStart = QPointF(std::floor(b.x), plot.top()) + shift;
    canvas.dots(QPoint(int(std::floor(lineStart.x())), int(std::floor(lineStart.y()))),
                cache.dottedLine(lineStart, plot.bottom() - plot.top()), b.colour);
    const auto lay = [&](const PlacedImage& placed) {
        if (placed.image)
            canvas.blend(*placed.image, placed.topLeft);
    };
    if (b.kind == MarkerLabelBox::Level)
        lay(cache.glyph(true, b.colour, true, b.x + shift.x(), b.y + shift.y()));
    lay(cache.tag(index, b.rect.translated(shift), b.text, b.colour, tagBackground));
}

// Moves boxes onto whole device pixels of a painter: a tag's edges, and the triangle's point
// to a pixel row and, for a marker, to its line's column. The tags come out crisp, and on the
// canvas every marker is painted from one prepared triangle and tag image.
class DevicePixels {
public:
    explicit DevicePixels(const QTransform& t)
        : to(t), back(t.inverted()), snaps(t.type() <= QTransform::TxScale && t.isInvertible()) {}

    MarkerLabelBox operator()(MarkerLabelBox b) const {
        if (!snaps)
            return b;
        const QRectF tag = to.mapRect(b.rect);
        b.rect = back.mapRect(QRectF(QPointF(whole(tag.left()), whole(tag.top())),
                                     QPointF(whole(tag.right()), whole(tag.bottom()))));
        const QPointF point = to.map(QPointF(b.x, b.y));
        const QPointF snapped = back.map(QPointF(whole(point.x()), whole(point.y())));
        b.x = isMarker(b) ? std::floor(b.x) : snapped.x();
        b.y = snapped.y();
        return b;
    }

private:
    static double whole(double v) { return std::floor(v + 0.5); }

    QTransform to;
    QTransform back;
    bool snaps;
};

} // namespace

void paintMarkerTags(QPainter* painter, const QRect& plot, const QList<MarkerLabelBox>& boxes,
                     const QColor& tagBackground, MarkerPaintCache& cache, MarkerCanvas* canvas) {
    const QTransform t = painter->deviceTransform();
    const DevicePixels onDevicePixels(t);
    qsizetype next = 0;
    if (canvas) {
        // A pixel more all round: the painter's clip, not the canvas, bounds what shows.
        const QPointF shift(t.dx(), t.dy());
        canvas->begin(QRectF(plot).translated(shift).toAlignedRect().adjusted(-1, -1, 1, 1));
        cache.takeTextSetting(painter);
        for (; next < boxes.size() && isMarker(boxes[next]); ++next)
            paintOnCanvas(shift, plot, next, onDevicePixels(boxes[next]), tagBackground, cache,
                          *canvas);
        canvas->drawOn(painter);
    }
    for (; next < boxes.size(); ++next)
        paintWithPainter(painter, plot, onDevicePixels(boxes[next]), tagBackground);
}
