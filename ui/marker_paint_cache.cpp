#include "ui/marker_paint_cache.h"

#include "ui/marker_overlay.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>

#include <cmath>

namespace {

// Triangle images are kept for positions within a pixel in steps of 1/kPhases: a step
// moves an edge by at most 1/64 pixel, which changes an edge pixel by a few levels at most.
constexpr int kPhases = 32;
// The images: 18 x 15 pixels, the marker point kGlyphLeft from the left and kAboveTop or
// kBelowTop from the top, so the triangle with its outline fits at any phase.
constexpr int kGlyphWidth = 18;
constexpr int kGlyphHeight = 15;
constexpr int kGlyphLeft = 8;
constexpr int kAboveTop = 13;
constexpr int kBelowTop = 1;
// Every phase of the four triangles a theme shows (marker, selected, max, min), 4.4 MB.
constexpr int kMaxGlyphs = 4 * kPhases * kPhases;
// Past this a position is not worth an image (and would not fit the key).
constexpr double kMaxPixel = 1e6;

bool paintsPixels(const QPainter* painter) {
    const int type = painter->device()->devType();
    return (type == QInternal::Image || type == QInternal::Pixmap) &&
           painter->deviceTransform().type() <= QTransform::TxTranslate;
}

} // namespace

QSizeF MarkerPaintCache::tagSize(const QFont& font, const QString& name) {
    if (!(font == sizeFont)) {
        sizes.clear();
        sizeFont = font;
    }
    auto it = sizes.constFind(name);
    if (it == sizes.cend()) {
        const QRectF br = QFontMetricsF(font).boundingRect(name);
        it = sizes.insert(name, QSizeF(br.width() + 6, br.height() + 2));
    }
    return *it;
}

// As QPainter::drawText lays out a line of text before it aligns it: the first line at the
// top, the box as high as the line's ascent and descent.
MarkerPaintCache::LaidOutName MarkerPaintCache::layOut(const QString& name,
                                                       QPaintDevice* device) const {
    LaidOutName laid;
    laid.layout = std::make_shared<QTextLayout>(name, nameFont, device);
    laid.layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(nameDirection);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    QTextLine line = laid.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        laid.height = line.ascent() + line.descent();
    }
    laid.layout->endLayout();
    return laid;
}

void MarkerPaintCache::drawName(QPainter* painter, const QRectF& rect, const QString& name) {
    QPaintDevice* device = painter->device();
    // Several lines are laid out by drawText alone.
    if (name.isEmpty() || !device || name.contains(QLatin1Char('\n'))) {
        painter->drawText(rect, Qt::AlignCenter, name);
        return;
    }
    const QPoint dpi(device->logicalDpiX(), device->logicalDpiY());
    if (!(painter->font() == nameFont) || dpi != nameDpi ||
        painter->layoutDirection() != nameDirection) {
        names.clear();
        nameFont = painter->font();
        nameDpi = dpi;
        nameDirection = painter->layoutDirection();
    }
    // The device only resolves the font: a layout serves every device of its resolution.
    auto it = names.constFind(name);
    if (it == names.cend())
        it = names.insert(name, layOut(name, device));
    const QTextLine line = it->layout->lineAt(0);
    const double xoff = (rect.width() - line.horizontalAdvance()) / 2;
    const double yoff = (rect.height() - it->height) / 2;
    // drawText clips a text larger than its rectangle; a tag is always larger than its name.
    const QRectF bounds(rect.x() + (rect.width() - line.naturalTextWidth()) / 2, rect.y() + yoff,
                        line.naturalTextWidth(), it->height);
    if (!rect.contains(bounds)) {
        painter->drawText(rect, Qt::AlignCenter, name);
        return;
    }
    line.draw(painter, QPointF(rect.x() + xoff, rect.y() + yoff));
}

void MarkerPaintCache::drawGlyph(QPainter* painter, bool above, const QColor& colour, bool filled,
                                 double x, double y) {
    const QTransform& t = painter->deviceTransform();
    const double dx = x + t.dx();
    const double dy = y + t.dy();
    if (!paintsPixels(painter) || !(std::abs(dx) < kMaxPixel) || !(std::abs(dy) < kMaxPixel)) {
        drawMarkerGlyph(painter, above, colour, filled, x, y);
        return;
    }
    // The device pixel of the point and the phase within it, in steps of 1/kPhases.
    const double stepsX = std::floor(dx * kPhases + 0.5);
    const double stepsY = std::floor(dy * kPhases + 0.5);
    const double pixelX = std::floor(stepsX / kPhases);
    const double pixelY = std::floor(stepsY / kPhases);
    const int phaseX = int(stepsX - pixelX * kPhases);
    const int phaseY = int(stepsY - pixelY * kPhases);
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    const quint64 key = (quint64(colour.rgba()) << 32) | (quint64(antialiased) << 14) |
                        (quint64(above) << 13) | (quint64(filled) << 12) | (quint64(phaseY) << 6) |
                        quint64(phaseX);
    const int top = above ? kAboveTop : kBelowTop;
    auto it = glyphs.constFind(key);
    if (it == glyphs.cend()) {
        if (glyphs.size() >= kMaxGlyphs)
            glyphs.clear();
        QImage image(kGlyphWidth, kGlyphHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        drawMarkerGlyph(&p, above, colour, filled, kGlyphLeft + double(phaseX) / kPhases,
                        top + double(phaseY) / kPhases);
        p.end();
        it = glyphs.insert(key, image);
    }
    // Placed on whole device pixels, the image is copied as it is.
    painter->drawImage(QPointF(pixelX - kGlyphLeft - t.dx(), pixelY - top - t.dy()), *it);
}

void MarkerPaintCache::trim(int count) {
    const qsizetype most = 2 * qsizetype(count) + 64;
    if (sizes.size() > most)
        sizes.clear();
    if (names.size() > most)
        names.clear();
}
