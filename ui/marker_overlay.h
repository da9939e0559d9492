#pragma once

#include <qcustomplot.h>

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
