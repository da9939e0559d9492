// The spectrum view strokes its traces its own faster way. On screen it paints exactly what
// QCustomPlot's own graph drawing paints; a rendered image differs from it by no more than
// antialiasing noise where the chunks of a wide polyline meet.
#include "spectrum_fixture.h"
#include "ui/trace_graph.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

enum class Holes { None, Missing, Infinite };

} // namespace

Q_DECLARE_METATYPE(Holes)

namespace {

// A noisy spectrum with one carrier; the same seed gives the same trace.
Trace noisyTrace(int points, double floorDbm, quint32 seed, bool log) {
    Trace t;
    t.startHz = log ? 1e6 : 10e6;
    t.stopHz = log ? 1e9 : 350e6;
    t.points = points;
    t.log = log;
    for (int k = 0; k < points; ++k) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 8) % 1000) / 100.0;
        const double carrier =
            45.0 * std::exp(-std::pow((k - points / 3.0) / (points / 60.0 + 1), 2));
        t.levels.append(floorDbm + noise + carrier);
    }
    return t;
}

// Missing or infinite levels at a single point, over a quarter of the trace and at the end.
void punch(Trace& t, Holes holes) {
    if (holes == Holes::None)
        return;
    const int n = t.points;
    QList<int> at{n / 5, n - 1};
    for (int k = n / 2; k < n / 2 + n / 4; ++k)
        at.append(k);
    for (int k : at)
        t.levels[k] = holes == Holes::Missing ? kNaN : (k % 2 ? kInf : -kInf);
}

// The live trace and three memories as one case of the table below lays them out.
std::unique_ptr<SpectrumView> caseView() {
    QFETCH(int, points);
    QFETCH(int, lineWidth);
    QFETCH(bool, spline);
    QFETCH(bool, log);
    QFETCH(Holes, holes);

    auto view = makeShownView(1000, 600);
    Theme theme;
    theme.lineWidth = lineWidth;
    view->setTheme(theme);
    ViewSettings v = view->levelScale();
    v.spline = spline;
    view->setLevelScale(v);
    Trace live = noisyTrace(points, -100, 1, log);
    view->setFrequencyRange(log, live.startHz, live.stopHz);
    punch(live, holes);
    view->setTrace(0, live);
    for (int i = 1; i < SpectrumView::kTraceCount; ++i)
        view->setTrace(i, noisyTrace(points, -100 + 12 * i, 10 + i, log));
    return view;
}

void setStockDrawing(SpectrumView& view, bool on) {
    for (int i = 0; i < SpectrumView::kTraceCount; ++i)
        static_cast<TraceGraph*>(view.traceGraph(i))->setStockDrawing(on);
}

QImage onScreen(SpectrumView& view) {
    view.replot(QCustomPlot::rpImmediateRefresh);
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rendered(SpectrumView& view) {
    return view.renderImage(QString()).convertToFormat(QImage::Format_RGB32);
}

bool close(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of a with no close colour in b at the same place or up to reach pixels away.
int unexplainedPixels(const QImage& a, const QImage& b, int reach) {
    constexpr int kTolerance = 40;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx)
                    found = b.rect().contains(x + dx, y + dy) &&
                            close(p, b.pixel(x + dx, y + dy), kTolerance);
            n += found ? 0 : 1;
        }
    }
    return n;
}

int inkPixels(const QImage& image, QRgb background) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += close(image.pixel(x, y), background, 8) ? 0 : 1;
    return n;
}

} // namespace

class TestTraceRendering : public QObject {
    Q_OBJECT
private slots:
    void screenAsStock_data() { addCases(); }
    void screenAsStock();
    void imageAsStock_data() { addCases(); }
    void imageAsStock();

private:
    static void addCases();
};

void TestTraceRendering::addCases() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("log");
    QTest::addColumn<Holes>("holes");

    // On the 930 pixel wide plot: antialiased up to 930 points, spline up to 310, and
    // QCustomPlot's own per-pixel thinning from about 1860 drawn points on.
    for (int width : {1, 2, 4}) {
        const QByteArray w = ", width " + QByteArray::number(width);
        QTest::newRow("sparse" + w) << 120 << width << false << false << Holes::None;
        QTest::newRow("spline" + w) << 120 << width << true << false << Holes::None;
        QTest::newRow("thinned spline" + w) << 300 << width << true << false << Holes::None;
        QTest::newRow("a point per pixel" + w) << 900 << width << false << false << Holes::None;
        QTest::newRow("denser than the plot" + w) << 3000 << width << false << false << Holes::None;
        QTest::newRow("far denser" + w) << 30000 << width << false << false << Holes::None;
        QTest::newRow("missing levels" + w) << 200 << width << true << false << Holes::Missing;
        QTest::newRow("infinite levels" + w) << 200 << width << false << false << Holes::Infinite;
        QTest::newRow("dense with gaps" + w) << 3000 << width << false << false << Holes::Missing;
        QTest::newRow("logarithmic" + w) << 600 << width << false << true << Holes::None;
    }
}

void TestTraceRendering::screenAsStock() {
    auto view = caseView();
    const QImage batched = onScreen(*view);
    setStockDrawing(*view, true);
    const QImage stock = onScreen(*view);
    QCOMPARE(batched.size(), stock.size());
    QVERIFY(batched == stock);
}

void TestTraceRendering::imageAsStock() {
    auto view = caseView();
    const QRect plot = view->axisRect()->rect();
    const QImage chunked = rendered(*view).copy(plot);
    setStockDrawing(*view, true);
    const QImage stock = rendered(*view).copy(plot);

    const int ink = inkPixels(stock, view->currentTheme().background.rgb());
    const int unexplained =
        unexplainedPixels(stock, chunked, 2) + unexplainedPixels(chunked, stock, 2);
    QVERIFY2(ink > plot.width() * 4, qPrintable(QString::number(ink)));
    QVERIFY2(unexplained <= ink / 400,
             qPrintable(QStringLiteral("%1 of %2 pixels").arg(unexplained).arg(ink)));
}

QTEST_MAIN(TestTraceRendering)
#include "test_trace_rendering.moc"
