// The marker canvas's prepared names and triangles, laid where the cache places them, paint
// what drawing them afresh paints: names pixel for pixel, triangles to a few levels on their
// edges, in every font, colour and position within a pixel.
#include "image_difference.h"
#include "ui/marker_overlay.h"
#include "ui/marker_paint_cache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>
#include <utility>

namespace {

const QColor kBackground(16, 16, 20);

// An antialiased painter moved by shift (the plot moves it by half a pixel).
QImage paint(const std::function<void(QPainter&)>& draw, double shift = 0) {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift, shift);
    draw(p);
    p.end();
    return image;
}

// A prepared image where the cache places it, on an unmoved painter.
void lay(QPainter& p, const PlacedImage& placed) {
    QVERIFY(placed.image);
    p.drawImage(placed.topLeft, placed.image->image);
}

int largestDifference(const QImage& a, const QImage& b) {
    return imageDifference(a, b, 255).second;
}

} // namespace

class TestMarkerPaintCache : public QObject {
    Q_OBJECT
private slots:
    void tagsAsPainted_data();
    void tagsAsPainted();
    void tagSizeFollowsTheFont();
    void glyphsAsDrawn_data();
    void glyphsAsDrawn();
};

void TestMarkerPaintCache::tagsAsPainted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels"); // the tag's device pixels
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<double>("shift");

    QTest::newRow("one digit") << "1" << QRect(10, 10, 14, 16) << 9 << 0.5;
    QTest::newRow("delta marker") << "D12" << QRect(10, 11, 30, 16) << 9 << 0.5;
    QTest::newRow("no shift") << "D1000" << QRect(3, 20, 46, 16) << 9 << 0.0;
    QTest::newRow("another font") << "D7" << QRect(5, 4, 40, 25) << 15 << 0.5;
    QTest::newRow("too narrow: clipped") << "D1000" << QRect(12, 8, 12, 15) << 9 << 0.5;
}

// A tag laid from its image comes out as the painter paints its ground and then its name, over
// other tags and in another font before it.
void TestMarkerPaintCache::tagsAsPainted() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(int, pointSize);
    QFETCH(double, shift);

    MarkerPaintCache cache;
    QFont font;
    font.setPointSize(pointSize);
    const QColor ground(30, 60, 90, 170);
    const auto drawn = [&](bool cached) {
        const auto tag = [&](QPainter& p, QPoint down, qsizetype index) {
            const QRectF device(pixels.translated(down));
            if (cached) {
                cache.takeTextSetting(&p);
                lay(p, cache.tag(index, device, name, p.pen().color(), ground));
                return;
            }
            const QRectF r = device.translated(-shift, -shift);
            const QColor colour = p.pen().color();
            p.setPen(Qt::NoPen);
            p.setBrush(ground);
            p.drawRect(r);
            p.setPen(colour);
            p.drawText(r, Qt::AlignCenter, name);
        };
        return paint(
            [&](QPainter& p) {
                // The cache lays images on device pixels.
                if (cached)
                    p.resetTransform();
                p.setFont(QFont(font.family(), pointSize - 3));
                p.setPen(Qt::gray);
                tag(p, QPoint(0, 9), 0);
                p.setFont(font);
                p.setPen(Qt::white);
                for (int k = 0; k < 4; ++k)
                    tag(p, QPoint(0, k), 1);
            },
            shift);
    };
    const QImage expected = drawn(false);
    // The name laid over the ground first, then both over the plot: a level of rounding.
    for (int round = 0; round < 2; ++round) { // the second time from the images prepared
        const auto [past, largest] = imageDifference(drawn(true), expected, 2);
        QVERIFY2(
            past == 0,
            qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(past).arg(largest)));
    }
}

void TestMarkerPaintCache::tagSizeFollowsTheFont() {
    MarkerPaintCache cache;
    for (const int pointSize : {9, 14, 9}) {
        QFont font;
        font.setPointSize(pointSize);
        // A place in the list whose name changes, and one whose name stays.
        const std::pair<int, QString> asked[] = {
            {0, "1"}, {0, "D1000"}, {1, "D1000"}, {0, "1"}, {1, "D1000"}};
        for (const auto& [index, name] : asked) {
            const QRectF br = QFontMetricsF(font).boundingRect(name);
            QCOMPARE(cache.tagSize(index, font, name), QSizeF(br.width() + 6, br.height() + 2));
        }
    }
}

void TestMarkerPaintCache::glyphsAsDrawn_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("whole pixels") << 20.0 << 24.0;
    QTest::newRow("within pixels") << 20.37 << 24.81;
    QTest::newRow("near the next pixel") << 31.99 << 17.499;
    QTest::newRow("left of the image") << -3.7 << 5.2;
}

void TestMarkerPaintCache::glyphsAsDrawn() {
    QFETCH(double, x);
    QFETCH(double, y);

    MarkerPaintCache cache;
    // Every kind, two colours at the same position: the prepared image fits each.
    for (const QColor& colour : {QColor(Qt::white), QColor(255, 128, 32)}) {
        for (const bool above : {true, false}) {
            for (const bool filled : {true, false}) {
                const QImage expected = paint(
                    [&](QPainter& p) { drawMarkerGlyph(&p, above, colour, filled, x, y); }, 0.5);
                QVERIFY(expected != paint([](QPainter&) {}));
                const QImage cached = paint([&](QPainter& p) {
                    lay(p, cache.glyph(above, colour, filled, x + 0.5, y + 0.5));
                });
                QVERIFY2(largestDifference(cached, expected) <= 16,
                         qPrintable(QString::number(largestDifference(cached, expected))));
            }
        }
    }
}

QTEST_MAIN(TestMarkerPaintCache)
#include "test_marker_paint_cache.moc"
