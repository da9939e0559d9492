#include "ui/marker_canvas.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BRELIX_CANVAS_AVX2 1
#include <immintrin.h>
#endif

namespace {

// Each of the four 8-bit channels of a premultiplied pixel times a / 255, rounded; the two
// channel pairs are worked on side by side in one word.
inline quint32 scaled(quint32 pixel, quint32 a) {
    quint32 redBlue = (pixel & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// Premultiplied source over destination.
inline quint32 over(quint32 source, quint32 destination) {
    return source + scaled(destination, 255 - (source >> 24));
}

#if defined(__SSE2__)
// Four pixels at a time: every channel times 255 minus its pixel's source alpha, rounded as
// scaled rounds (each step fits the 16 bits of a lane), plus the source.
inline __m128i over4(__m128i source, __m128i destination) {
    const __m128i zero = _mm_setzero_si128();
    __m128i alpha = _mm_srli_epi32(source, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const auto scaledHalf = [&](__m128i channels, __m128i factors) {
        const __m128i t = _mm_mullo_epi16(channels, factors);
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
    };
    const __m128i low =
        scaledHalf(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi32(keep, keep));
    const __m128i high =
        scaledHalf(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi32(keep, keep));
    return _mm_adds_epu8(_mm_packus_epi16(low, high), source);
}
#endif

#if defined(BRELIX_CANVAS_AVX2)
// over4 on eight pixels, where the processor has AVX2. The unpacking and packing work within
// each half of the register, so the pixels keep their places.
__attribute__((target("avx2"))) inline __m256i scaledLanes8(__m256i channels, __m256i factors) {
    const __m256i t = _mm256_mullo_epi16(channels, factors);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

__attribute__((target("avx2"))) inline __m256i over8(__m256i source, __m256i destination) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i alpha = _mm256_srli_epi32(source, 24);
    alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    const __m256i low =
        scaledLanes8(_mm256_unpacklo_epi8(destination, zero), _mm256_unpacklo_epi32(keep, keep));
    const __m256i high =
        scaledLanes8(_mm256_unpackhi_epi8(destination, zero), _mm256_unpackhi_epi32(keep, keep));
    return _mm256_adds_epu8(_mm256_packus_epi16(low, high), source);
}

// layOver eight pixels at a time; the pixels left go to the narrower loops.
__attribute__((target("avx2"))) int layOver8(quint32* pixels, const quint32* source, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* d = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_storeu_si256(d,
                            over8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)),
                                  _mm256_loadu_si256(d)));
    }
    return i;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Lays n source pixels over n pixels.
void layOver(quint32* pixels, const quint32* source, int n) {
    int i = 0;
#if defined(BRELIX_CANVAS_AVX2)
    if (hasAvx2())
        i = layOver8(pixels, source, n);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        auto* d = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(d, over4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)),
                                  _mm_loadu_si128(d)));
    }
#endif
    for (; i < n; ++i)
        pixels[i] = over(source[i], pixels[i]);
}

quint32 premultiplied(const QColor& colour) {
    return qPremultiply(colour.rgba());
}

} // namespace

bool MarkerCanvas::canStandIn(const QPainter* painter) {
    const QPaintDevice* device = painter->device();
    if (!device || !painter->paintEngine() ||
        painter->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const int type = device->devType();
    const QTransform& t = painter->deviceTransform();
    return (type == QInternal::Image || type == QInternal::Pixmap) &&
           painter->testRenderHint(QPainter::Antialiasing) &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter->opacity() == 1.0 && t.type() <= QTransform::TxTranslate &&
           std::abs(t.dx()) < 1e6 && std::abs(t.dy()) < 1e6;
}

void MarkerCanvas::begin(const QRect& newArea) {
    // Only what the last picture set needs clearing.
    const QRect stale = used.translated(-area.topLeft()) & pixels.rect();
    area = newArea;
    used = QRect();
    if (pixels.size() != area.size()) {
        pixels = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(0);
    } else {
        for (int y = stale.top(); y <= stale.bottom(); ++y)
            std::memset(pixels.scanLine(y) + 4 * stale.left(), 0, 4 * size_t(stale.width()));
    }
    bits = pixels.bits();
    stride = pixels.bytesPerLine();
}

void MarkerCanvas::dots(QPoint origin, const DotPattern& pattern, const QColor& colour) {
    const QRect placed = pattern.bounds.translated(origin);
    const QRect lit = placed & area;
    if (lit.isEmpty())
        return;
    const quint32 source = premultiplied(colour);
    const bool opaque = (source >> 24) == 255;
    const auto light = [&](quint32& p) { p = opaque ? source : over(source, p); };
    if (lit == placed) {
        // All inside, as nearly always: one address per dot and nothing to check.
        const qsizetype base =
            (origin.y() - area.top()) * stride + 4 * qsizetype(origin.x() - area.left());
        for (const QPoint& offset : pattern.offsets)
            light(*reinterpret_cast<quint32*>(bits + base + offset.y() * stride + 4 * offset.x()));
    } else {
        for (const QPoint& offset : pattern.offsets) {
            const QPoint dot = origin + offset;
            if (lit.contains(dot))
                light(at(dot.x(), dot.y()));
        }
    }
    used |= lit;
}

CanvasImage CanvasImage::of(const QImage& source) {
    CanvasImage c;
    c.image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    c.pixels = reinterpret_cast<const quint32*>(c.image.constBits());
    c.width = c.image.width();
    c.height = c.image.height();
    c.stride = c.image.bytesPerLine() / 4;
    return c;
}

void MarkerCanvas::blend(const CanvasImage& image, QPoint topLeft) {
    const QRect r = QRect(topLeft, QSize(image.width, image.height)) & area;
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y)
        layOver(&at(r.left(), y),
                image.pixels + (y - topLeft.y()) * image.stride + (r.left() - topLeft.x()),
                r.width());
    used |= r;
}

void MarkerCanvas::drawOn(QPainter* painter) const {
    if (used.isEmpty())
        return;
    // In device pixels, so that the picture is copied as it is; the clip stays.
    painter->save();
    painter->resetTransform();
    painter->drawImage(used.topLeft(), pixels, used.translated(-area.topLeft()));
    painter->restore();
}
