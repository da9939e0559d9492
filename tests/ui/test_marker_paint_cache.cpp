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
    void namesAsDrawText_data();
    void namesAsDrawText();
    void tagSizeFollowsTheFont();
    void glyphsAsDrawn_data();
    void glyphsAsDrawn();
};

void TestMarkerPaintCache::namesAsDrawText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<double>("shift");

    QTest::newRow("whole pixels") << "1" << QRectF(10, 10, 14, 16) << 9 << 0.5;
    QTest::newRow("within pixels") << "D12" << QRectF(10.3, 11.71, 30.4, 15.97) << 9 << 0.5;
    QTest::newRow("no shift") << "D1000" << QRectF(3.45, 20.5, 46.2, 15.97) << 9 << 0.0;
    QTest::newRow("another font") << "D7" << QRectF(5.6, 4.2, 40, 24.6) << 15 << 0.5;
    QTest::newRow("too narrow: clipped") << "D1000" << QRectF(12.5, 8.25, 12, 15) << 9 << 0.5;
}

void TestMarkerPaintCache::namesAsDrawText() {
    QFETCH(QString, name);
    QFETCH(QRectF, rect);
    QFETCH(int, pointSize);
    QFETCH(double, shift);

    MarkerPaintCache cache;
    QFont font;
    font.setPointSize(pointSize);
    const auto drawn = [&](bool cached) {
        const auto text = [&](QPainter& p, const QRectF& r) {
            if (cached) {
                cache.takeTextSetting(&p);
                lay(p, cache.name(0, r.translated(shift, shift), name, p.pen().color()));
            } else
                p.drawText(r, Qt::AlignCenter, name);
        };
        return paint(
            [&](QPainter& p) {
                // The cache lays images on device pixels.
                if (cached)
                    p.resetTransform();
                // A smaller font first, as other texts paint in between.
                p.setFont(QFont(font.family(), pointSize - 3));
                p.setPen(Qt::gray);
                text(p, rect.translated(0, 9));
                p.setFont(font);
                p.setPen(Qt::white);
                // At every 1/16 pixel down: text rounds to whole pixels somewhere there.
                for (int k = 0; k < 16; ++k)
                    text(p, rect.translated(0, k / 16.0));
            },
            shift);
    };
    const QImage expected = drawn(false);
    QCOMPARE(drawn(true), expected);
    QCOMPARE(drawn(true), expected); // prepared before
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
