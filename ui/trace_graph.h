#pragma once

#include <qcustomplot.h>

// A graph of the spectrum view that paints what QCPGraph paints, faster. On screen, where
// QCPGraph draws one line per pair of neighbouring points, all lines go to the painter in one
// call. In rendered images a wide pen still strokes polylines, but in short chunks: Qt strokes
// one long wide polyline in time growing with the square of its length. Missing and infinite
// values break the line.
class TraceGraph : public QCPGraph {
    Q_OBJECT
public:
    TraceGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);
    ~TraceGraph() override;

    // Draws the line as QCPGraph itself does: the reference the faster drawing is checked
    // against.
    void setStockDrawing(bool on) { stock = on; }

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

private:
    bool stock = false;
};
