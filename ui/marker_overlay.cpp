#include "ui/marker_overlay.h"

#include "ui/spectrum_view.h"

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
