#pragma once

#include "ui/marker_canvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A prepared image and the painter pixel its top left goes to; no image when there is
// nothing to paint.
struct PlacedImage {
    const CanvasImage* image = nullptr;
    QPoint topLeft;
};

// Size of a tag around text: the text's bounding rectangle grown by 3 left and right and by 1
// above and below.
QSizeF markerTagSize(const QFontMetricsF& metrics, const QString& text);

// What the marker canvas paints on every frame, prepared once: laying out and rasterising a
// tag name or a small triangle costs far more than copying its pixels, and with a thousand
// markers these were most of each frame's work. The images are premultiplied, on a
// transparent ground.
class MarkerPaintCache {
public:
    // markerTagSize of the name of the marker at index in the list, in font; measured again
    // only when the name at that place or the font changes.
    QSizeF tagSize(qsizetype index, const QFont& font, const QString& name);
    // All in device pixels. The pixels that a dotted pen 1 pixel wide lights without
    // antialiasing on a line from start straight down by length, relative to start's pixel.
    const DotPattern& dottedLine(QPointF start, double length);
    // The triangle drawMarkerGlyph paints antialiased at (x, y), from an image of it at the
    // point's position within its pixel (to 1/32 pixel).
    PlacedImage glyph(bool above, const QColor& colour, bool filled, double x, double y);
    // Takes from painter what names are painted with: font, hints, direction, resolution.
    // Another setting than before forgets the images of tags.
    void takeTextSetting(const QPainter* painter);
    // The tag of the marker at index in the list on rect, on whole pixels of a painter that
    // is not moved: ground filling rect, and name centred in it as drawText (rect,
    // Qt::AlignCenter, name) paints it in colour, in the text setting taken. The images are
    // kept with the marker's place in the list, so that a frame finds them in one step; the
    // tag moves up and down from frame to frame, its image stays.
    PlacedImage tag(qsizetype index, const QRectF& rect, const QString& name, const QColor& colour,
                    const QColor& ground);
    // Keeps tag sizes and tag images for count markers, so names of the past do not pile up.
    void trim(int count);

private:
    struct TextSetting {
        QFont font;
        QPoint dpi;
        QPainter::RenderHints hints;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        bool operator==(const TextSetting& o) const {
            return font == o.font && dpi == o.dpi && hints == o.hints && direction == o.direction;
        }
    };

    struct SizeSlot {
        QString name;
        QSizeF size;
        bool measured = false;
    };
    QFont sizeFont;
    std::vector<SizeSlot> sizeSlots;
    QPointF dotPhase{-1, -1};
    double dotLength = -1;
    DotPattern dots;
    // A prepared image cut to its ink, and where that starts within the image drawn.
    struct Inked {
        CanvasImage image;
        QPoint offset;
    };
    static Inked inked(const QImage& image);

    // The triangles of one colour, direction and fill, one for each position within a
    // pixel, prepared when first asked for.
    struct GlyphSet {
        QRgb colour = 0;
        bool above = false;
        bool filled = false;
        std::vector<std::optional<Inked>> phases;
    };
    std::vector<GlyphSet> glyphSets;

    TextSetting textSetting;
    // The tag images at one place of the marker list: for each colour, ground and size, the
    // newest few.
    struct TagImage {
        QRgb colour = 0;
        QRgb ground = 0;
        QSize size;
        Inked inked;
    };
    struct TagSlot {
        QString name;
        std::array<TagImage, 4> images;
        int count = 0; // images held
        int next = 0;  // the one to replace when all are held
    };
    std::vector<TagSlot> tagSlots;
};
