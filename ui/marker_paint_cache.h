#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPaintDevice;
class QPainter;

// What the marker overlay paints on every frame, prepared once: laying out a tag name costs
// far more than painting it, and rasterising a small triangle far more than copying its
// pixels. With a thousand markers these two were most of each frame's work.
class MarkerPaintCache {
public:
    // Size of a name's tag in font: its bounding rectangle grown by 3 left and right and by 1
    // above and below.
    QSizeF tagSize(const QFont& font, const QString& name);
    // Paints name centred in rect, pixel for pixel as QPainter::drawText (rect,
    // Qt::AlignCenter, name) does, with the name laid out only once for the painter's font.
    void drawName(QPainter* painter, const QRectF& rect, const QString& name);
    // drawMarkerGlyph from a prepared image of the triangle at the point's position within its
    // pixel (to 1/32 pixel). A painter that scales or turns, or paints anything but pixels,
    // gets the triangle drawn as such.
    void drawGlyph(QPainter* painter, bool above, const QColor& colour, bool filled, double x,
                   double y);
    // Forgets everything once it holds far more than count markers need, so names and
    // positions of the past do not pile up.
    void trim(int count);

private:
    struct LaidOutName {
        std::shared_ptr<QTextLayout> layout;
        double height = 0; // of the line box, as drawText centres it
    };
    LaidOutName layOut(const QString& name, QPaintDevice* device) const;

    QFont sizeFont;
    QHash<QString, QSizeF> sizes;
    QFont nameFont;
    QPoint nameDpi;
    Qt::LayoutDirection nameDirection = Qt::LayoutDirectionAuto;
    QHash<QString, LaidOutName> names;
    QHash<quint64, QImage> glyphs;
};
