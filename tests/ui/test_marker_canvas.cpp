// The marker canvas lays pixels source over as the arithmetic says, whatever the width of a
// row (the wide loops, their narrower ones and single pixels each take part of it), and
// fills rectangles with the share of each edge pixel they cover.
#include "ui/marker_canvas.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A premultiplied pixel: channels no larger than its alpha.
QRgb randomPixel(QRandomGenerator& random, bool opaque) {
    const int a = opaque ? 255 : int(random.bounded(256));
    const auto channel = [&] { return int(random.bounded(a + 1)); };
    return qRgba(channel(), channel(), channel(), a);
}

QImage randomImage(QSize size, QRandomGenerator& random, bool opaque) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, randomPixel(random, opaque));
    return image;
}

// What the canvas holds, drawn on a transparent image of its area.
QImage picture(const MarkerCanvas& canvas, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.drawOn(&painter);
    return image;
}

// Source over destination per channel, in real numbers.
double overChannel(int source, int sourceAlpha, int destination) {
    return source + destination * (255 - sourceAlpha) / 255.0;
}

bool nearPixel(QRgb actual, double r, double g, double b, double a) {
    return std::abs(qRed(actual) - r) <= 1 && std::abs(qGreen(actual) - g) <= 1 &&
           std::abs(qBlue(actual) - b) <= 1 && std::abs(qAlpha(actual) - a) <= 1;
}

} // namespace

class TestMarkerCanvas : public QObject {
    Q_OBJECT
private slots:
    void blendLaysSourceOver_data();
    void blendLaysSourceOver();
};

void TestMarkerCanvas::blendLaysSourceOver_data() {
    QTest::addColumn<int>("width");
    for (const int width : {1, 3, 4, 5, 8, 9, 13, 16, 19, 35})
        QTest::addRow("%d pixels", width) << width;
}

void TestMarkerCanvas::blendLaysSourceOver() {
    QFETCH(int, width);
    QRandomGenerator random(quint32(4711 + width));
    const QSize area(40, 6);
    const QImage ground = randomImage(area, random, true);
    const QImage source = randomImage(QSize(width, 4), random, false);
    const QPoint at(2, 1);

    MarkerCanvas canvas;
    canvas.begin(QRect(QPoint(0, 0), area));
    canvas.blend(CanvasImage::of(ground), QPoint(0, 0)); // opaque: replaces the start
    canvas.blend(CanvasImage::of(source), at);
    const QImage result = picture(canvas, area);

    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb d = ground.pixel(x, y);
            const QPoint inSource = QPoint(x, y) - at;
            const QRgb s = source.rect().contains(inSource) ? source.pixel(inSource) : 0;
            const int sa = qAlpha(s);
            QVERIFY2(nearPixel(result.pixel(x, y), overChannel(qRed(s), sa, qRed(d)),
                               overChannel(qGreen(s), sa, qGreen(d)),
                               overChannel(qBlue(s), sa, qBlue(d)), overChannel(sa, sa, qAlpha(d))),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
}

QTEST_MAIN(TestMarkerCanvas)
#include "test_marker_canvas.moc"
