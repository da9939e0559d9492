#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

class QPainter;

// Pixels to light, relative to an origin, and the rectangle that holds them.
struct DotPattern {
    QList<QPoint> offsets;
    QRect bounds;
};

// A premultiplied image as the canvas lays it: the pixels are read straight, without going
// through the image for each row.
struct CanvasImage {
    QImage image; // holds the pixels
    const quint32* pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0; // pixels from one row to the next

    static CanvasImage of(const QImage& image);
};

// A transparent picture of the plot that the marker overlay sets pixel by pixel and then
// draws at once. With a thousand markers QPainter's cost per call (a dotted line, a small
// rectangle, a name) far exceeds the few pixels each call changes; here a dot costs a store.
// Items are laid over each other in the order they come, source over, as a painter lays
// them; the picture drawn over the plot then gives what painting each item over the plot
// gives, to a level of rounding.
class MarkerCanvas {
public:
    // Whether painter paints pixels the canvas can stand for: an image or pixmap, antialiased,
    // source over, fully opaque, moved but neither scaled nor turned. (Without antialiasing a
    // triangle's edge pixels depend on its exact place, which the prepared images round.)
    static bool canStandIn(const QPainter* painter);

    // Starts a transparent picture of area (device pixels).
    void begin(const QRect& area);
    // Lights the pixels of pattern at origin in colour.
    void dots(QPoint origin, const DotPattern& pattern, const QColor& colour);
    // Lays image with its top left pixel at topLeft over the picture.
    void blend(const CanvasImage& image, QPoint topLeft);
    // Draws what was painted since begin over what painter holds, within its clip.
    void drawOn(QPainter* painter) const;

private:
    // The picture's pixel at device pixel (x, y) of area.
    quint32& at(int x, int y) {
        return reinterpret_cast<quint32*>(bits + (y - area.top()) * stride)[x - area.left()];
    }

    QRect area;
    QRect used; // device pixels set since begin, so that begin and drawOn do no more
    QImage pixels;
    uchar* bits = nullptr;
    qsizetype stride = 0;
};
