#include "ui/marker_paint_cache.h"

#include "ui/marker_overlay.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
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
// Triangle sets kept at most: every phase of the four a theme shows, a few MB.
constexpr size_t kGlyphSets = 8;
// Past this a position is not worth an image (and would not fit the keys).
constexpr double kMaxPixel = 1e6;
// Room around a tag in its image for a name's glyphs reaching past it.
constexpr int kTagMargin = 2;

// dpi, when given, is the resolution fonts are sized by: the painter's.
QImage transparentImage(QSize size, QPoint dpi = QPoint()) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!dpi.isNull()) {
        image.setDotsPerMeterX(qRound(dpi.x() / 0.0254));
        image.setDotsPerMeterY(qRound(dpi.y() / 0.0254));
    }
    return image;
}

} // namespace

MarkerPaintCache::Inked MarkerPaintCache::inked(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    // Four pixels wide at a time, as the canvas lays them fastest.
    const int width = (right - left + 4) & ~3;
    return {CanvasImage::of(image.copy(QRect(left, top, width, bottom - top + 1))),
            QPoint(left, top)};
}

QSizeF markerTagSize(const QFontMetricsF& metrics, const QString& text) {
    const QRectF br = metrics.boundingRect(text);
    return QSizeF(br.width() + 6, br.height() + 2);
}

QSizeF MarkerPaintCache::tagSize(qsizetype index, const QFont& font, const QString& name) {
    if (!(font == sizeFont)) {
        sizeSlots.clear();
        sizeFont = font;
    }
    if (index < 0)
        return markerTagSize(QFontMetricsF(font), name);
    if (size_t(index) >= sizeSlots.size())
        sizeSlots.resize(size_t(index) + 1);
    SizeSlot& slot = sizeSlots[size_t(index)];
    if (!slot.measured || slot.name != name)
        slot = {name, markerTagSize(QFontMetricsF(font), name), true};
    return slot.size;
}

const DotPattern& MarkerPaintCache::dottedLine(QPointF start, double length) {
    const QPointF phase(start.x() - std::floor(start.x()), start.y() - std::floor(start.y()));
    if (phase == dotPhase && length == dotLength)
        return dots;
    dotPhase = phase;
    dotLength = length;
    dots = {};
    if (!(length >= 0 && length < kMaxPixel))
        return dots;
    // The pattern of the painter's own dotted line, read back from one.
    constexpr int margin = 2;
    QImage line = transparentImage(QSize(2 * margin + 1, int(length) + 2 * margin + 1));
    QPainter p(&line);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    const QPointF from = QPointF(margin, margin) + phase;
    p.drawLine(QLineF(from, from + QPointF(0, length)));
    p.end();
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            if (qAlpha(line.pixel(x, y)) != 0) {
                dots.offsets.append(QPoint(x - margin, y - margin));
                dots.bounds |= QRect(x - margin, y - margin, 1, 1);
            }
    return dots;
}

PlacedImage MarkerPaintCache::glyph(bool above, const QColor& colour, bool filled, double x,
                                    double y) {
    if (!(std::abs(x) < kMaxPixel) || !(std::abs(y) < kMaxPixel))
        return {};
    // The pixel of the point and the phase within it, in steps of 1/kPhases.
    const double stepsX = std::floor(x * kPhases + 0.5);
    const double stepsY = std::floor(y * kPhases + 0.5);
    const double pixelX = std::floor(stepsX / kPhases);
    const double pixelY = std::floor(stepsY / kPhases);
    const int phaseX = int(stepsX - pixelX * kPhases);
    const int phaseY = int(stepsY - pixelY * kPhases);
    const QRgb rgba = colour.rgba();
    auto set = std::find_if(glyphSets.begin(), glyphSets.end(), [&](const GlyphSet& g) {
        return g.colour == rgba && g.above == above && g.filled == filled;
    });
    if (set == glyphSets.end()) {
        // A theme shows four (marker, selected, max, min); more come only with new themes.
        if (glyphSets.size() >= kGlyphSets)
            glyphSets.clear();
        glyphSets.push_back(
            {rgba, above, filled, std::vector<std::optional<Inked>>(kPhases * kPhases)});
        set = glyphSets.end() - 1;
    }
    const int top = above ? kAboveTop : kBelowTop;
    const size_t phase = size_t(phaseY * kPhases + phaseX);
    std::optional<Inked>& glyph = set->phases[phase];
    if (!glyph) {
        QImage image = transparentImage(QSize(kGlyphWidth, kGlyphHeight));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawMarkerGlyph(&p, above, colour, filled, kGlyphLeft + double(phaseX) / kPhases,
                        top + double(phaseY) / kPhases);
        p.end();
        glyph = inked(image);
    }
    if (!glyph->image.pixels)
        return {};
    return {&glyph->image, QPoint(int(pixelX) - kGlyphLeft, int(pixelY) - top) + glyph->offset};
}

void MarkerPaintCache::takeTextSetting(const QPainter* painter) {
    QPaintDevice* device = painter->device();
    const TextSetting setting{
        painter->font(), device ? QPoint(device->logicalDpiX(), device->logicalDpiY()) : QPoint(),
        painter->renderHints(), painter->layoutDirection()};
    if (setting == textSetting)
        return;
    tagSlots.clear();
    textSetting = setting;
}

PlacedImage MarkerPaintCache::tag(qsizetype index, const QRectF& rect, const QString& name,
                                  const QColor& colour, const QColor& ground) {
    if (index < 0 || !(std::abs(rect.x()) < kMaxPixel) || !(std::abs(rect.y()) < kMaxPixel) ||
        !(rect.width() < kMaxPixel) || !(rect.height() < kMaxPixel))
        return {};
    const QRect pixels(int(std::round(rect.x())), int(std::round(rect.y())),
                       int(std::round(rect.width())), int(std::round(rect.height())));
    if (size_t(index) >= tagSlots.size())
        tagSlots.resize(size_t(index) + 1);
    TagSlot& slot = tagSlots[size_t(index)];
    if (slot.name != name) {
        slot.name = name;
        slot.count = 0;
        slot.next = 0;
    }
    const QRgb rgba = colour.rgba();
    const QRgb groundRgba = ground.rgba();
    const auto held = slot.images.begin() + slot.count;
    auto it = std::find_if(slot.images.begin(), held, [&](const TagImage& t) {
        return t.colour == rgba && t.ground == groundRgba && t.size == pixels.size();
    });
    if (it == held) {
        QImage image =
            transparentImage(pixels.size() + 2 * QSize(kTagMargin, kTagMargin), textSetting.dpi);
        QPainter p(&image);
        p.setRenderHints(textSetting.hints);
        const QRectF onImage(QPointF(kTagMargin, kTagMargin), QSizeF(pixels.size()));
        p.fillRect(onImage, ground);
        p.setFont(textSetting.font);
        p.setLayoutDirection(textSetting.direction);
        p.setPen(colour);
        p.drawText(onImage, Qt::AlignCenter, name);
        p.end();
        const int place = slot.count < int(slot.images.size()) ? slot.count++ : slot.next;
        slot.next = (place + 1) % int(slot.images.size());
        slot.images[size_t(place)] = {rgba, groundRgba, pixels.size(), inked(image)};
        it = slot.images.begin() + place;
    }
    if (!it->inked.image.pixels)
        return {};
    return {&it->inked.image, pixels.topLeft() - QPoint(kTagMargin, kTagMargin) + it->inked.offset};
}

void MarkerPaintCache::trim(int count) {
    const size_t kept = size_t(std::max(count, 0));
    if (sizeSlots.size() > kept)
        sizeSlots.resize(kept);
    if (tagSlots.size() > kept)
        tagSlots.resize(kept);
}
