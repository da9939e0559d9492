#pragma once

#include "ui/marker_label.h"

#include <qcustomplot.h>

#include <QList>

class MarkerCanvas;
class MarkerPaintCache;
class SpectrumView;

// Paints the spectrum view's markers on the layer "markers", above the traces.
class MarkerOverlay : public QCPLayerable {
    Q_OBJECT
public:
    explicit MarkerOverlay(SpectrumView* view);
    ~MarkerOverlay() override;

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    SpectrumView* const view;
};

// One marker triangle: above the point pointing down at it, or below pointing up.
void drawMarkerGlyph(QPainter* painter, bool above, const QColor& colour, bool filled, double x,
                     double y);

// Paints the tags of boxes in order, each with what belongs to it: a marker's dotted line over
// the plot's height, the triangles, the tag's ground and its text. With a canvas (for a
// painter that MarkerCanvas::canStandIn for) the markers are painted on it and it is drawn
// once; the max and min tags, and everything without a canvas, the painter draws itself.
// Tags and triangles are put on whole device pixels first.
void paintMarkerTags(QPainter* painter, const QRect& plot, const QList<MarkerLabelBox>& boxes,
                     const QColor& tagBackground, MarkerPaintCache& cache, MarkerCanvas* canvas);
