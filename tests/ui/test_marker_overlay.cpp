#include "image_difference.h"
#include "spectrum_fixture.h"
#include "ui/marker_canvas.h"
#include "ui/marker_overlay.h"
#include "ui/marker_paint_cache.h"

#include <QPicture>
#include <QPixmap>
#include <QTest>

#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

MarkerLabel marker(double hz, double level, const QString& name, bool selected = false) {
    return MarkerLabel{hz, level, name, QStringLiteral("%1: readout line").arg(name), selected};
}

// A view over 100..200 MHz at -110..-10 dBm with one marker list applied.
std::unique_ptr<SpectrumView> viewWith(const QList<MarkerLabel>& markers,
                                       void (*adjust)(ViewSettings&) = nullptr) {
    auto view = makeShownView();
    view->setFrequencyRange(false, 100e6, 200e6);
    ViewSettings v = view->levelScale();
    if (adjust)
        adjust(v);
    view->setLevelScale(v);
    view->setMarkers(markers);
    view->replot(QCustomPlot::rpImmediateRefresh);
    return view;
}
// A ground on which every blending fault shows: colour and brightness change from pixel to
// pixel.
QImage patternedGround(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x * y) & 255));
    return image;
}

// boxes painted over ground as the plot hands its painter over: antialiased, which moves it by
// half a pixel. On a canvas, or by the painter alone.
QImage paintedTags(QImage ground, const QRect& plot, const QList<MarkerLabelBox>& boxes,
                   const QColor& tagBackground, const QFont& font, bool onCanvas) {
    QCPPainter painter(&ground);
    painter.setAntialiasing(true);
    painter.setFont(font);
    MarkerPaintCache cache;
    MarkerCanvas canvas;
    paintMarkerTags(&painter, plot, boxes, tagBackground, cache, onCanvas ? &canvas : nullptr);
    painter.end();
    return ground;
}

} // namespace

class TestMarkerOverlay : public QObject {
    Q_OBJECT
private slots:
    void markerAt_data();
    void markerAt();
    void tagPlacement_data();
    void tagPlacement();
    void markersOffOrOutOfRange();
    void maxAndMinTags();
    void readoutBoxFollowsLegend();
    void readoutBoxTallerThanThePlot();
    void paintedGlyphs();
    void markerLineOnWholePixels_data();
    void markerLineOnWholePixels();
    void canvasPaintsAsThePainter_data();
    void canvasPaintsAsThePainter();
    void tagsOnWholePixels_data();
    void tagsOnWholePixels();
    void canvasStandsInForPixelPainters_data();
    void canvasStandsInForPixelPainters();
    void hoverAvoidsMarkerTexts();
};

void TestMarkerOverlay::markerAt_data() {
    QTest::addColumn<QList<double>>("offsets"); // marker pixels relative to the cursor
    QTest::addColumn<int>("expected");

    QTest::newRow("nearer wins") << QList<double>{-4, 5} << 0;
    QTest::newRow("nearer wins, other order") << QList<double>{5, -4} << 1;
    QTest::newRow("tie goes to the later") << QList<double>{-5, 5} << 1;
    QTest::newRow("six pixels is a hit") << QList<double>{6} << 0;
    QTest::newRow("seven pixels is not") << QList<double>{7, -8} << -1;
    QTest::newRow("no markers") << QList<double>{} << -1;
}

void TestMarkerOverlay::markerAt() {
    QFETCH(QList<double>, offsets);
    QFETCH(int, expected);

    auto view = viewWith({});
    const double cursor = view->axisRect()->rect().center().x();
    QList<MarkerLabel> list;
    for (double off : offsets)
        list.append(
            marker(view->xAxis->pixelToCoord(cursor + off), -50, QString::number(list.size() + 1)));
    view->setMarkers(list);
    QCOMPARE(view->markerAt(cursor), expected);

    // Hidden markers are still found for the mouse and the context menu.
    ViewSettings v = view->levelScale();
    v.showMarkers = false;
    view->setLevelScale(v);
    QCOMPARE(view->markerAt(cursor), expected);
}

void TestMarkerOverlay::tagPlacement_data() {
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("where"); // "level", "top" or "bottom"
    QTest::addColumn<int>("kind");

    QTest::newRow("level inside") << -60.0 << "level" << int(MarkerLabelBox::Level);
    QTest::newRow("no level") << kNaN << "top" << int(MarkerLabelBox::NoLevel);
    QTest::newRow("far above the top") << 100.0 << "top" << int(MarkerLabelBox::Level);
    QTest::newRow("far below the bottom") << -1000.0 << "bottom" << int(MarkerLabelBox::Level);
}

void TestMarkerOverlay::tagPlacement() {
    QFETCH(double, level);
    QFETCH(QString, where);
    QFETCH(int, kind);

    auto view = viewWith({marker(150e6, level, QStringLiteral("1"))});
    const QRect r = view->axisRect()->rect();
    const QList<MarkerLabelBox> boxes = view->markerLabels();
    QCOMPARE(boxes.size(), 1); // no live trace, so no max tag
    const MarkerLabelBox& b = boxes.first();
    QCOMPARE(b.kind, kind);
    QCOMPARE(b.text, QStringLiteral("1"));
    QCOMPARE(b.colour, view->currentTheme().marker);
    QCOMPARE(b.x, view->xAxis->coordToPixel(150e6));
    const double y = where == "level" ? view->yAxis->coordToPixel(level)
                     : where == "top" ? r.top() + 14.0
                                      : double(r.bottom());
    QCOMPARE(b.y, y);
    QVERIFY(QRectF(r).contains(b.rect));
    QCOMPARE(b.rect.center().x(), b.x);
    if (where == "top")
        QCOMPARE(b.rect.top(), double(r.top()));
    else
        QCOMPARE(b.rect.bottom(), y - 13);

    // The selected marker takes the selected colour.
    view->setMarkers({marker(150e6, level, QStringLiteral("1"), true)});
    QCOMPARE(view->markerLabels().first().colour, view->currentTheme().selected);
}

void TestMarkerOverlay::markersOffOrOutOfRange() {
    auto view =
        viewWith({marker(150e6, -50, QStringLiteral("1")), marker(50e6, -50, QStringLiteral("2"))},
                 [](ViewSettings& v) { v.markerText = true; });
    view->setTrace(0, flatTrace(100e6, 200e6, 11, -70));
    QList<MarkerLabelBox> boxes = view->markerLabels();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text, QStringLiteral("1"));
    QCOMPARE(boxes[1].kind, int(MarkerLabelBox::Max));
    // The marker outside the shown range keeps its readout line.
    const QFontMetrics fm(view->font());
    QCOMPARE(view->readoutRect().height(), 2 * fm.height() + 6);

    ViewSettings v = view->levelScale();
    v.showMarkers = false;
    view->setLevelScale(v);
    QVERIFY(view->markerLabels().isEmpty());
    QVERIFY(view->readoutRect().isNull());
    QVERIFY(!view->overlapsMarkerText(QRectF(view->axisRect()->rect())));
}

void TestMarkerOverlay::maxAndMinTags() {
    auto view = viewWith({}, [](ViewSettings& v) { v.peakMin = true; });
    QList<double> levels(101, -60);
    levels[50] = -20;
    levels[20] = -90;
    view->setTrace(0, makeTrace(100e6, 200e6, levels));

    QList<MarkerLabelBox> boxes = view->markerLabels();
    QCOMPARE(boxes.size(), 2);
    const MarkerLabelBox& max = boxes[0];
    const MarkerLabelBox& min = boxes[1];
    QCOMPARE(max.kind, int(MarkerLabelBox::Max));
    QCOMPARE(max.text, QStringLiteral("max 150.00 MHz -20.0 dBm"));
    QCOMPARE(max.colour, view->currentTheme().live);
    QCOMPARE(max.rect.bottom(), max.y - 13);
    QCOMPARE(min.kind, int(MarkerLabelBox::Min));
    QCOMPARE(min.text, QStringLiteral("min 120.00 MHz -90.0 dBm"));
    QCOMPARE(min.rect.top(), min.y + 13);
    QCOMPARE(min.x, view->xAxis->coordToPixel(120e6));
    QCOMPARE(view->liveExtremum(true).hz, 150e6);

    // A peak on the last point keeps its whole tag inside the plot.
    levels[50] = -60;
    levels[100] = -20;
    view->setTrace(0, makeTrace(100e6, 200e6, levels));
    const QRect r = view->axisRect()->rect();
    const MarkerLabelBox edge = view->markerLabels().first();
    QCOMPARE(edge.x, view->xAxis->coordToPixel(200e6));
    QVERIFY(edge.rect.right() <= r.right());
    QVERIFY(edge.rect.left() >= r.left());

    view->setTraceVisible(0, false);
    QVERIFY(view->markerLabels().isEmpty());
    QVERIFY(std::isnan(view->liveExtremum(true).hz));
    QVERIFY(std::isnan(view->liveExtremum(false).level));
}

void TestMarkerOverlay::readoutBoxFollowsLegend() {
    QList<MarkerLabel> list{marker(120e6, -50, QStringLiteral("1")),
                            marker(130e6, -40, QStringLiteral("D2"))};
    list[1].text = QStringLiteral("D2: a longer readout line than the first");
    auto view = viewWith(list, [](ViewSettings& v) { v.markerText = true; });
    const QRect r = view->axisRect()->rect();
    const QFontMetrics fm(view->font());
    const int w = fm.horizontalAdvance(list[1].text);
    QCOMPARE(view->readoutRect(),
             QRect(r.right() - w - 14, r.top() + 6, w + 10, 2 * fm.height() + 6));
    // The box follows new texts and a new font.
    list[0].text = list[1].text + QStringLiteral(", and longer still");
    view->setMarkers(list);
    QCOMPARE(view->readoutRect().width(), fm.horizontalAdvance(list[0].text) + 10);
    QFont larger = view->font();
    larger.setPointSize(larger.pointSize() + 6);
    view->setFont(larger);
    QCOMPARE(view->readoutRect().width(),
             QFontMetrics(larger).horizontalAdvance(list[0].text) + 10);
    view->setFont(QFont());

    view->setTrace(0, flatTrace(100e6, 200e6, 11, -70));
    view->setTrace(1, flatTrace(100e6, 200e6, 11, -80));
    view->replot(QCustomPlot::rpImmediateRefresh);
    QVERIFY(view->legend->visible());
    QCOMPARE(view->readoutRect().top(),
             view->axisRect()->rect().top() + view->legend->outerRect().height() + 12);
}

// Lines below the plot are not painted; those down to its bottom are.
void TestMarkerOverlay::readoutBoxTallerThanThePlot() {
    QList<MarkerLabel> list;
    for (int i = 1; i <= 300; ++i)
        list.append(marker(100e6 + i * 1e5, kNaN, QString::number(i)));
    auto view = viewWith(list, [](ViewSettings& v) { v.markerText = true; });
    Theme t;
    t.text = QColor(255, 128, 32);
    view->setTheme(t);
    const QRect r = view->axisRect()->rect();
    const QRect rr = view->readoutRect();
    QVERIFY(rr.bottom() > r.bottom() + 1000);
    const QRect lowest(rr.left(), r.bottom() - 20, rr.width(), 20);
    QVERIFY(countColour(view->renderImage(QString()), lowest, t.text) > 10);
}

void TestMarkerOverlay::paintedGlyphs() {
    auto view = viewWith({marker(150e6, -60, QStringLiteral("1"), true)},
                         [](ViewSettings& v) { v.peakMax = false; });
    Theme t;
    t.background = QColor(0, 0, 0);
    t.selected = QColor(255, 128, 32);
    view->setTheme(t);
    view->replot(QCustomPlot::rpImmediateRefresh);
    const int x = int(view->xAxis->coordToPixel(150e6));
    const int y = int(view->yAxis->coordToPixel(-60));
    // The filled triangle stands above the marker point.
    const QRect glyph(x - 3, y - 8, 7, 6);
    QVERIFY(countColour(view->renderImage(QString()), glyph, t.selected) > 10);

    ViewSettings v = view->levelScale();
    v.showMarkers = false;
    view->setLevelScale(v);
    QCOMPARE(countColour(view->renderImage(QString()), view->axisRect()->rect(), t.selected), 0);
}

void TestMarkerOverlay::markerLineOnWholePixels_data() {
    QTest::addColumn<double>("phase"); // of the marker's x within its pixel
    QTest::newRow("left edge") << 0.1;
    QTest::newRow("left of centre") << 0.3;
    QTest::newRow("centre") << 0.5;
    QTest::newRow("right edge") << 0.9;
}

// A marker's dotted line fills whole pixels of the column its x falls in, as an antialiased
// line through that column's centre does, and touches neither neighbour.
void TestMarkerOverlay::markerLineOnWholePixels() {
    QFETCH(double, phase);

    auto view = viewWith({});
    Theme t;
    t.background = QColor(0, 0, 0);
    t.grid = t.background;
    t.marker = QColor(255, 128, 32);
    view->setTheme(t);
    const QRect r = view->axisRect()->rect();
    const int column = r.center().x();
    view->setMarkers(
        {marker(view->xAxis->pixelToCoord(column + phase), kNaN, QStringLiteral("1"))});
    view->replot(QCustomPlot::rpImmediateRefresh);
    const QImage image = view->renderImage(QString());

    // Below the tag: every third pixel lit, in the marker's colour exactly.
    const QRect band(column, r.center().y() - 15, 1, 30);
    QCOMPARE(countColour(image, band, t.marker), 10);
    int exact = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        exact += image.pixelColor(column, y) == t.marker;
    QCOMPARE(exact, 10);
    for (const int side : {-1, 1})
        for (int y = band.top(); y <= band.bottom(); ++y)
            QCOMPARE(image.pixelColor(column + side, y), t.background);
}

void TestMarkerOverlay::canvasPaintsAsThePainter_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark theme") << true;
    QTest::newRow("light theme, translucent markers") << false;
}

// Many overlapping markers at every position within a pixel: lines, triangles, translucent
// tags and names laid over each other on the canvas come out as the painter paints them one
// by one.
void TestMarkerOverlay::canvasPaintsAsThePainter() {
    QFETCH(bool, dark);

    QList<MarkerLabel> list;
    for (int i = 0; i < 90; ++i) {
        const double level = i % 11 == 5 ? kNaN : -80 + 37 * std::sin(i * 0.7);
        list.append(marker(120e6 + i * 0.61e6, level,
                           (i % 3 ? QStringLiteral("D%1") : QStringLiteral("%1")).arg(i + 1),
                           i == 40));
    }
    auto view = viewWith(list, [](ViewSettings& v) { v.peakMin = true; });
    QList<double> levels(101, -60);
    levels[50] = -20;
    levels[20] = -90;
    view->setTrace(0, makeTrace(100e6, 200e6, levels));
    Theme t;
    if (!dark) {
        t.background = QColor(250, 250, 245);
        t.marker = QColor(20, 40, 200, 230);
        t.selected = QColor(200, 0, 0);
    }
    view->setTheme(t);
    const QList<MarkerLabelBox> boxes = view->markerLabels();
    QCOMPARE(boxes.size(), 92); // and the max and min tags
    QColor tagBackground = t.background;
    tagBackground.setAlpha(170);

    const auto paint = [&](bool onCanvas) {
        return paintedTags(patternedGround(view->size()), view->axisRect()->rect(), boxes,
                           tagBackground, view->font(), onCanvas);
    };
    const QImage painted = paint(false);
    QVERIFY(painted != patternedGround(view->size()));
    // Translucent layers round on the canvas and again when it is drawn: a few levels.
    const auto [past, largest] = imageDifference(paint(true), painted, 10);
    QVERIFY2(past == 0,
             qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(past).arg(largest)));
}

void TestMarkerOverlay::tagsOnWholePixels_data() {
    QTest::addColumn<bool>("onCanvas");
    QTest::newRow("canvas") << true;
    QTest::newRow("painter") << false;
}

// A tag's edges and its triangle's point go to whole pixels of the painter's device (here
// moved by half a pixel, as the plot's is): places within the same pixels paint alike, and
// the tag's ground covers its edge pixels whole.
void TestMarkerOverlay::tagsOnWholePixels() {
    QFETCH(bool, onCanvas);
    const QColor ground(0, 0, 0);
    const QColor tagBackground(40, 80, 200, 170);
    const auto paint = [&](const QRectF& rect, double x, double y) {
        QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        // No name: whatever the font, a row of the tag is its ground alone.
        MarkerLabelBox box;
        box.rect = rect;
        box.colour = QColor(255, 128, 32);
        box.x = x;
        box.y = y;
        box.kind = MarkerLabelBox::Level;
        return paintedTags(image, image.rect(), {box}, tagBackground, QFont(), onCanvas);
    };
    // Device edges at 40.8, 31.1, 61.2 and 45.8, then at 40.9, 31.2, 61.3 and 45.9.
    const QImage first = paint(QRectF(40.3, 30.6, 20.4, 14.7), 50.37, 60.2);
    QCOMPARE(paint(QRectF(40.4, 30.7, 20.4, 14.7), 50.9, 60.35), first);
    // The tag lies on the pixels from 41 to 60 across: a row of it is one colour from edge to
    // edge, and nothing lies beside it.
    const int row = 32;
    QCOMPARE(first.pixelColor(40, row), ground);
    QCOMPARE(first.pixelColor(61, row), ground);
    QVERIFY(first.pixelColor(41, row) != ground);
    QCOMPARE(first.pixelColor(41, row), first.pixelColor(44, row));
    QCOMPARE(first.pixelColor(60, row), first.pixelColor(44, row));
}

void TestMarkerOverlay::canvasStandsInForPixelPainters_data() {
    QTest::addColumn<int>("painter");
    QTest::addColumn<bool>("standsIn");
    enum { Plot, Pixmap, Aliased, Scaled, Recording, Translucent, OtherMode };
    QTest::newRow("the plot's image painter") << int(Plot) << true;
    QTest::newRow("pixmap") << int(Pixmap) << true;
    QTest::newRow("without antialiasing") << int(Aliased) << false;
    QTest::newRow("scaled (export, high density)") << int(Scaled) << false;
    QTest::newRow("recording (vector export)") << int(Recording) << false;
    QTest::newRow("translucent") << int(Translucent) << false;
    QTest::newRow("other composition") << int(OtherMode) << false;
}

void TestMarkerOverlay::canvasStandsInForPixelPainters() {
    QFETCH(int, painter);
    QFETCH(bool, standsIn);
    enum { Plot, Pixmap, Aliased, Scaled, Recording, Translucent, OtherMode };
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPixmap pixmap(20, 20);
    QPicture picture;
    QPaintDevice* device = painter == Pixmap      ? static_cast<QPaintDevice*>(&pixmap)
                           : painter == Recording ? static_cast<QPaintDevice*>(&picture)
                                                  : &image;
    QCPPainter p(device);
    p.setAntialiasing(painter != Aliased);
    if (painter == Scaled)
        p.scale(2, 2);
    if (painter == Translucent)
        p.setOpacity(0.5);
    if (painter == OtherMode)
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
    QCOMPARE(MarkerCanvas::canStandIn(&p), standsIn);
}

void TestMarkerOverlay::hoverAvoidsMarkerTexts() {
    auto view = viewWith({});
    view->hoverReadout()->setText(QStringLiteral("150.000 MHz   Live -50.0 dBm"));
    view->hoverReadout()->setVisible(true);
    auto place = [&](const QList<MarkerLabel>& list) {
        view->setMarkers(list);
        view->replot(QCustomPlot::rpImmediateRefresh);
        return view->hoverReadout()->position->coords();
    };

    QCOMPARE(place({}), QPointF(0.01, 0.01));
    QVERIFY(!view->hoverCoversMarkers());

    // A marker without level puts its tag at the top left.
    QList<MarkerLabel> list{marker(101e6, kNaN, QStringLiteral("1"))};
    QCOMPARE(place(list), QPointF(0.01, 0.99));
    QCOMPARE(view->hoverReadout()->positionAlignment(), Qt::AlignLeft | Qt::AlignBottom);
    QVERIFY(!view->hoverCoversMarkers());

    list.append(marker(102e6, -1000, QStringLiteral("2")));
    QCOMPARE(place(list), QPointF(0.5, 0.01));
    QCOMPARE(view->hoverReadout()->positionAlignment(), Qt::AlignHCenter | Qt::AlignTop);

    list.append(marker(150e6, kNaN, QStringLiteral("3")));
    QCOMPARE(place(list), QPointF(0.01, 0.01));
    QVERIFY(view->hoverCoversMarkers());

    view->clearHover();
    QVERIFY(!view->hoverCoversMarkers());
    QCOMPARE(view->hoverText(), QString());
}

QTEST_MAIN(TestMarkerOverlay)
#include "test_marker_overlay.moc"
