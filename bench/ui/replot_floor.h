#pragma once

#include "core/value_records.h"
#include "ui/spectrum_view.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>

// The least one replot of the spectrum view has to paint, drawn with a bare QPainter into an
// image of the size and format of the view's paint buffer: the background, the grid, the axis
// lines with their ticks and texts, the four traces as polylines (a trace denser than the plot
// as each pixel column's minimum and maximum; a wide pen as a batch of segments), the legend
// and the max marker. The layout, pens and antialiasing choices are read from the view once;
// every paint maps the traces afresh.
class ReplotFloor {
public:
    explicit ReplotFloor(const SpectrumView& view);

    void paint(const Trace (&traces)[SpectrumView::kTraceCount]);
    const QImage& image() const { return canvas; }

private:
    struct Tick {
        double pixel;
        QString label;
    };
    struct Curve {
        QPen pen;
        bool antialiased;
        bool visible;
    };
    struct LegendItem {
        QPen pen;
        QString name;
    };

    // The trace as widget pixels, with the highest point for the max marker.
    QPolygonF pixels(const Trace& t, QPointF* highest) const;
    double xPixel(double hz) const;
    double yPixel(double level) const;
    void paintAxes(QPainter& p) const;
    void paintLegend(QPainter& p) const;
    void paintMaxMarker(QPainter& p, QPointF at, double hz, double level) const;

    QImage canvas;
    QRect plot;
    double xLower, xUpper, yLower, yUpper;
    bool spline;
    QColor background, grid, text;
    QFont font;
    QList<Tick> xTicks, yTicks;
    QString xLabel, yLabel;
    Curve curves[SpectrumView::kTraceCount];
    QList<LegendItem> legendItems;
    bool legendShown;
    QRect legendRect;
    bool maxShown;
};

// Seconds of CPU time this thread has used; steadier than wall time on a loaded machine.
double threadSeconds();
