/*
 * Drives a SpectrumView through its setters and reads the outcome back from the axes, tickers,
 * graphs, legend and items it exposes, or from rendered pixels. Every test builds its own view, so
 * no state passes from one to the next. Table-driven tests get their rows from the slot of the
 * same name ending in _data. Tests of splines and drawing use makeShownView, the others a plain
 * view on the stack. Level limits are followed in both directions: they go in through
 * setLevelScale, and what a fit or a refusal made of them comes back through levelScale.
 */
#include "spectrum_fixture.h"
#include "ui/si_ticker.h"

#include <QTest>

#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tolerance is 1e-9 of the expected span but at least 1e-9 absolute, so 0 to 350e6 may be off
// by 0.35 while any span below 1 gets 1e-9. QVERIFY2 returns only from this helper: a mismatch is
// recorded as a failure, yet the calling test runs on.
void compareRange(const QCPRange& r, double lower, double upper) {
    const double tol = 1e-9 * std::max(1.0, std::abs(upper - lower));
    QVERIFY2(
        std::abs(r.lower - lower) <= tol && std::abs(r.upper - upper) <= tol,
        qPrintable(QStringLiteral("%1 .. %2").arg(r.lower, 0, 'g', 12).arg(r.upper, 0, 'g', 12)));
}
} // namespace

// Qt Test runs the private slots as tests in declaration order. A slot ending in _data is not a
// test itself; it fills the table for the slot whose name it extends.
class TestSpectrumView : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void units_data();
    void units();
    void labelsFollowGainAndNormalization();
    void autoScaleFitsVisibleTraces();
    void refusedLimitsKeepTheAxis();
    void legend_data();
    void legend();
    void spline_data();
    void spline();
    void splineLeavesGapsAtNaN();
    void frequencyAxisKind();
    void themeFontAndPens_data();
    void themeFontAndPens();
    void renderedImage();
    void malformedTracesDrawWithoutFault_data();
    void malformedTracesDrawWithoutFault();
};

void TestSpectrumView::construction() {
    SpectrumView view;
    // Graphs are listed in drawing order, the reverse of the trace numbers: trace 0 is graph 3,
    // trace 3 is graph 0. QCustomPlot paints later graphs of a layer over earlier ones, so the
    // live trace ends up on top of the memories.
    const char* names[] = {"M3", "M2", "M1", "Live"};
    QCOMPARE(view.graphCount(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(view.graph(i)->name(), QString::fromLatin1(names[i]));
    QCOMPARE(view.traceGraph(0), view.graph(3));
    QCOMPARE(view.traceGraph(3), view.graph(0));

    compareRange(view.xAxis->range(), 0, 350e6);
    compareRange(view.yAxis->range(), -110, -10);
    QCOMPARE(view.yAxis->label(), QStringLiteral("dBm"));
    QCOMPARE(view.xAxis->label(), QStringLiteral("Frequency (Hz)"));
    QVERIFY(view.xAxis->ticker().dynamicCast<SiTicker>());
    QVERIFY(!view.xAxis->ticker().dynamicCast<LogSiTicker>());
    QVERIFY(!view.yAxis->ticker().dynamicCast<SiTicker>());
    QCOMPARE(view.yAxis->ticker()->tickCount(), 10);
    QVERIFY(!view.legend->visible());
    QVERIFY(!view.isLogAxis());
    // None of QCustomPlot's built-in dragging, zooming or selecting is switched on.
    QCOMPARE(int(view.interactions()), 0);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!view.traceGraph(i)->visible());
    QVERIFY(!view.hoverReadout()->visible());
    QVERIFY(!view.hoverMarkerLine()->visible());

    // The marker layer sits directly above the traces.
    QCPLayer* markers = view.layer(QStringLiteral("markers"));
    // Ends the test if the layer is missing, before the null pointer would be dereferenced below.
    QVERIFY(markers);
    QCOMPARE(markers->index(), view.layer(QStringLiteral("main"))->index() + 1);
    QCOMPARE(markers->children().size(), 1);
}

// Each row gives the default window converted to one unit. The logarithmic units share the stored
// -110 to -10 dBm, the linear ones the stored 0 to 1e-6 W, which is why there are two groups of
// tick counts.
void TestSpectrumView::units_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("siTicker");
    QTest::addColumn<int>("tickCount");

    // dBµV minus dBm across 50 Ω: 90 + 10·log10(50) = 106.9897. As a check, 0 dBm is 1 mW, which
    // is 0.2236 V or 223607 µV, and 20·log10 of that is 106.99.
    const double offsetDbuv = 106.98970004336019;
    QTest::newRow("dBm") << 0 << "dBm" << -110.0 << -10.0 << false << 10;
    QTest::newRow("dBuV") << 2 << "dBµV" << -110 + offsetDbuv << -10 + offsetDbuv << false << 10;
    // 1 W is 30 dB above 1 mW, so both ends drop by 30: -110 becomes -140 and -10 becomes -40.
    QTest::newRow("dBW") << 3 << "dBW" << -140.0 << -40.0 << false << 10;
    // The SI ticker is expected for W and V only; mW and mV already carry a prefix in their label
    // and use another ticker.
    QTest::newRow("W") << 4 << "Power (W)" << 0.0 << 1e-6 << true << 5;
    QTest::newRow("mW") << 5 << "Power (mW)" << 0.0 << 0.001 << false << 5;
    // Voltage follows from U = sqrt(P·R): 1e-6 W into 50 Ω is sqrt(5e-5), about 7.07 mV.
    QTest::newRow("V") << 6 << "Voltage (V), 50 Ω" << 0.0 << std::sqrt(5e-5) << true << 5;
    QTest::newRow("mV") << 7 << "Voltage (mV), 50 Ω" << 0.0 << std::sqrt(5e-5) * 1000 << false << 5;
    // 42 stands for a number with no unit of its own; label, window and ticks must then equal
    // those of the dBm row.
    QTest::newRow("unknown unit shows dBm") << 42 << "dBm" << -110.0 << -10.0 << false << 10;
}

void TestSpectrumView::units() {
    QFETCH(int, unit);
    QFETCH(QString, label);
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(bool, siTicker);
    QFETCH(int, tickCount);

    SpectrumView view;
    view.setUnit(LevelUnit(unit));
    QCOMPARE(view.yAxis->label(), label);
    compareRange(view.yAxis->range(), bottom, top);
    QCOMPARE(bool(view.yAxis->ticker().dynamicCast<SiTicker>()), siTicker);
    QCOMPARE(view.yAxis->ticker()->tickCount(), tickCount);

    // The stored limits do not depend on the unit: back in dBm the window is unchanged.
    view.setUnit(LevelUnit::Dbm);
    compareRange(view.yAxis->range(), -110, -10);
    const ViewSettings v = view.levelScale();
    QCOMPARE(v.linMin, 0.0);
    // The margin of 1e-18 is 1e-12 of the value. It leaves room for rounding in a trip through
    // another unit, such as a square root and its square, but not for a real shift.
    QVERIFY(std::abs(v.linMax - 1e-6) < 1e-18);
}

void TestSpectrumView::labelsFollowGainAndNormalization() {
    SpectrumView view;
    view.setExtGain(20);
    QCOMPARE(view.yAxis->label(), QStringLiteral("dBm, ext. gain +20.0 dB"));
    // The same gain leaves the label alone; a non-finite one is never shown.
    view.yAxis->setLabel(QStringLiteral("untouched"));
    // A rebuilt label would overwrite the planted text, so its survival shows that neither call
    // relabelled the axis.
    view.setExtGain(20);
    view.setExtGain(kNaN);
    QCOMPARE(view.yAxis->label(), QStringLiteral("untouched"));
    QCOMPARE(view.extGain(), 20.0);

    // Normalizing turns levels into ratios: dBm becomes dB, volts become a voltage ratio, and the
    // gain suffix goes. The gain itself stays stored, as its return after setNormalized(false)
    // shows.
    view.setNormalized(true);
    QCOMPARE(view.yAxis->label(), QStringLiteral("dB"));
    view.setUnit(LevelUnit::Volt);
    QCOMPARE(view.yAxis->label(), QStringLiteral("Voltage ratio"));
    view.setNormalized(false);
    QCOMPARE(view.yAxis->label(), QStringLiteral("Voltage (V), 50 Ω, ext. gain +20.0 dB"));
}

// The logarithmic windows expected here agree with a margin of 5 dB, then rounding outward to a
// multiple of 5. For -87.2 to -31 that gives -92.2 and -26, hence -95 and -25. The NaN in the
// middle must not disturb the search for the extremes.
void TestSpectrumView::autoScaleFitsVisibleTraces() {
    SpectrumView view;
    ViewSettings v = view.levelScale();
    v.autoMin = true;
    v.autoMax = true;
    view.setLevelScale(v);

    // Only missing levels: the stored limits stay in force.
    view.setTrace(0, makeTrace(1e6, 2e6, {kNaN, kNaN, kNaN}));
    compareRange(view.yAxis->range(), -110, -10);

    view.setTrace(0, makeTrace(1e6, 2e6, {-50, -87.2, kNaN, -31.0, -60}));
    compareRange(view.yAxis->range(), -95, -25);
    // The fitted window is also written back to the stored limits, not just applied to the axis.
    QCOMPARE(view.levelScale().logMin, -95.0);
    QCOMPARE(view.levelScale().logMax, -25.0);

    // A hidden trace is not framed.
    view.setTrace(1, makeTrace(1e6, 2e6, {0, 5}));
    // Only the top moves: 5 + 5 gives 10, while the lowest level is still the -87.2 of trace 0.
    compareRange(view.yAxis->range(), -95, 10);
    view.setTraceVisible(1, false);
    compareRange(view.yAxis->range(), -95, -25);

    // Linear unit: from 0 to 10 % above the largest power; nothing but zero power gives a
    // minimal span.
    view.setUnit(LevelUnit::Watt);
    // -31 dBm is 10^-6.1 = 7.94e-7 W, so the top lies at 8.74e-7 W. Trace 1 has to remain hidden
    // for this, since its 5 dBm is about 3.2 mW and would set the top instead.
    compareRange(view.yAxis->range(), 0, 1.1 * std::pow(10, (-31.0 - 30) / 10));
    // A level of minus infinity dBm is exactly zero watts, so 1.1 times the maximum would be an
    // empty range.
    view.setTrace(0, makeTrace(1e6, 2e6, {-kInf, -kInf}));
    compareRange(view.yAxis->range(), 0, 1e-12);

    // Auto scale now fits once and keeps the flags.
    SpectrumView fixed;
    fixed.setTrace(0, makeTrace(1e6, 2e6, {-72, -41}));
    compareRange(fixed.yAxis->range(), -110, -10);
    fixed.autoScaleNow();
    compareRange(fixed.yAxis->range(), -80, -35);
    QVERIFY(!fixed.levelScale().autoMin);
    QVERIFY(!fixed.levelScale().autoMax);
    // With both flags off, new data leaves the fitted window alone, even though these levels lie
    // above its top of -35.
    fixed.setTrace(0, makeTrace(1e6, 2e6, {-12, -1}));
    compareRange(fixed.yAxis->range(), -80, -35);
}

void TestSpectrumView::refusedLimitsKeepTheAxis() {
    SpectrumView view;
    ViewSettings v = view.levelScale();
    v.logMin = kNaN;
    v.logMax = kInf;
    view.setLevelScale(v);
    compareRange(view.yAxis->range(), -110, -10);
    // The stored limits are rewritten from the unchanged axis.
    QCOMPARE(view.levelScale().logMin, -110.0);
    QCOMPARE(view.levelScale().logMax, -10.0);

    // Read afresh, because v still holds the NaN and infinity that were refused.
    v = view.levelScale();
    // Equal limits would leave an axis without height. The bottom is kept and the top opens to 10
    // dB above it.
    v.logMin = -50;
    v.logMax = -50;
    view.setLevelScale(v);
    compareRange(view.yAxis->range(), -50, -40);
}

// A trace earns a legend entry when it has points and is switched on; the legend itself appears
// from two entries upward. A single trace therefore counts one item in a legend that stays hidden.
void TestSpectrumView::legend_data() {
    QTest::addColumn<QList<int>>("pointCounts"); // per trace, 0 = empty
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<bool>("legendVisible");
    QTest::addColumn<int>("legendItems");

    QTest::newRow("live only") << QList<int>{10, 0, 0, 0} << QList<bool>{true, true, true, true}
                               << false << 1;
    QTest::newRow("live and M1") << QList<int>{10, 10, 0, 0} << QList<bool>{true, true, true, true}
                                 << true << 2;
    QTest::newRow("all four") << QList<int>{10, 10, 10, 10} << QList<bool>{true, true, true, true}
                              << true << 4;
    QTest::newRow("live hidden leaves M1")
        << QList<int>{10, 10, 0, 0} << QList<bool>{false, true, true, true} << false << 1;
    QTest::newRow("hidden memories")
        << QList<int>{10, 10, 10, 10} << QList<bool>{true, false, true, false} << true << 2;
    QTest::newRow("nothing") << QList<int>{0, 0, 0, 0} << QList<bool>{true, true, true, true}
                             << false << 0;
}

void TestSpectrumView::legend() {
    QFETCH(QList<int>, pointCounts);
    QFETCH(QList<bool>, shown);
    QFETCH(bool, legendVisible);
    QFETCH(int, legendItems);

    SpectrumView view;
    // A graph that had data and lost it leaves the legend as well.
    for (int i = 0; i < 4; ++i)
        view.setTrace(i, flatTrace(1e6, 2e6, 5, -50));
    // Starts from four filled graphs, so a count of 0 tests the removal of an entry and not merely
    // that none was added.
    for (int i = 0; i < 4; ++i) {
        view.setTrace(i, flatTrace(1e6, 2e6, pointCounts[i], -50));
        view.setTraceVisible(i, shown[i]);
    }
    QCOMPARE(view.legend->visible(), legendVisible);
    QCOMPARE(view.legend->itemCount(), legendItems);
    for (int i = 0; i < 4; ++i) {
        const bool visible = shown[i] && pointCounts[i] > 0;
        QCOMPARE(view.traceGraph(i)->visible(), visible);
        QCOMPARE(view.legend->hasItemWithPlottable(view.traceGraph(i)), visible);
    }
}

// A splined trace holds 8 samples per segment plus the final point: 100 points make 99 · 8 + 1 =
// 793. Scatter skip 7 then leaves a disc on every eighth sample, that is, on measured points only.
// Traces that are too short or too dense are passed on point for point with no skip.
void TestSpectrumView::spline_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("spline");
    QTest::addColumn<int>("expectedData");
    QTest::addColumn<int>("scatterSkip");

    QTest::newRow("spline") << 100 << true << 99 * 8 + 1 << 7;
    QTest::newRow("spline off") << 100 << false << 100 << 0;
    QTest::newRow("three points") << 3 << true << 3 << 0;
    QTest::newRow("under 3 pixels per point") << 2000 << true << 2000 << 0;
}

void TestSpectrumView::spline() {
    QFETCH(int, points);
    QFETCH(bool, spline);
    QFETCH(int, expectedData);
    QFETCH(int, scatterSkip);

    // Whether a spline is drawn depends on pixels per point, so the plot needs a definite size.
    auto view = makeShownView();
    ViewSettings v = view->levelScale();
    v.spline = spline;
    v.points = true;
    view->setLevelScale(v);
    QList<double> levels;
    for (int k = 0; k < points; ++k)
        levels.append(-60 + 10 * std::sin(k * 0.3));
    view->setTrace(0, makeTrace(10e6, 20e6, levels));

    QCPGraph* g = view->traceGraph(0);
    QCOMPARE(g->dataCount(), expectedData);
    QCOMPARE(g->scatterSkip(), scatterSkip);
    QCOMPARE(g->scatterStyle().shape(), QCPScatterStyle::ssDisc);
    // The curve passes through every measured point.
    const int stride = scatterSkip + 1;
    // Measured point k sits at index k · stride: with a stride of 8, point 7 is sample 56. Without
    // a spline the stride is 1 and the indices coincide.
    for (int k = 0; k < points; k += 7) {
        const auto it = g->data()->at(k * stride);
        QCOMPARE(it->key, 10e6 + 10e6 * k / (points - 1));
        QCOMPARE(it->value, levels[k]);
    }
}

void TestSpectrumView::splineLeavesGapsAtNaN() {
    auto view = makeShownView();
    ViewSettings v = view->levelScale();
    v.spline = true;
    view->setLevelScale(v);
    QList<double> levels(20, -50);
    levels[5] = kNaN;
    view->setTrace(0, makeTrace(1e6, 2e6, levels));
    const auto data = view->traceGraph(0)->data();
    QCOMPARE(data->size(), 19 * 8 + 1);
    // Segment k (points k-1 .. k) uses the points k-2 .. k+1.
    for (int k = 1; k < 20; ++k) {
        // With the NaN at point 5 this holds for k = 4 to 7, so 32 samples in a row are NaN. The
        // gap includes the samples at points 3, 4 and 6, whose own levels are finite, because the
        // segments starting there reach point 5.
        const bool touchesNaN = k - 2 <= 5 && 5 <= k + 1;
        for (int j = 0; j < 8; ++j) {
            const double value = data->at((k - 1) * 8 + j)->value;
            QVERIFY2(std::isnan(value) == touchesNaN, qPrintable(QString::number(k)));
        }
    }
}

void TestSpectrumView::frequencyAxisKind() {
    SpectrumView view;
    // A logarithmic axis cannot start at 0, so the request for one is answered with a linear axis.
    view.setFrequencyRange(true, 0, 1e9);
    QVERIFY(!view.isLogAxis());
    QCOMPARE(view.xAxis->scaleType(), QCPAxis::stLinear);
    QVERIFY(!view.xAxis->ticker().dynamicCast<LogSiTicker>());

    view.setFrequencyRange(true, 1e6, 1e9);
    QVERIFY(view.isLogAxis());
    QCOMPARE(view.xAxis->scaleType(), QCPAxis::stLogarithmic);
    // Holding this pointer keeps the ticker alive, so a replacement could not reuse its address
    // and pass the equality check below. A new range on an axis that is already logarithmic must
    // keep the same ticker.
    const QSharedPointer<QCPAxisTicker> ticker = view.xAxis->ticker();
    QVERIFY(ticker.dynamicCast<LogSiTicker>());
    compareRange(view.xAxis->range(), 1e6, 1e9);

    view.setFrequencyRange(true, 2e6, 5e8);
    QCOMPARE(view.xAxis->ticker(), ticker);
    compareRange(view.xAxis->range(), 2e6, 5e8);

    view.setFrequencyRange(false, 2e6, 5e8);
    QVERIFY(!view.isLogAxis());
    QCOMPARE(view.xAxis->scaleType(), QCPAxis::stLinear);
    QVERIFY(view.xAxis->ticker().dynamicCast<SiTicker>());
    QVERIFY(!view.xAxis->ticker().dynamicCast<LogSiTicker>());
}

// Font sizes are shown within 6 to 20 points and pen widths up to 10: 3 becomes 6, 40 becomes 20,
// 100000 becomes 10. Values within those bounds pass unchanged.
void TestSpectrumView::themeFontAndPens_data() {
    QTest::addColumn<int>("fontPt");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("shownPt");
    QTest::addColumn<int>("shownWidth");

    QTest::newRow("defaults") << 9 << 1 << 9 << 1;
    QTest::newRow("small font") << 3 << 2 << 6 << 2;
    QTest::newRow("large font") << 40 << 4 << 20 << 4;
    QTest::newRow("absurd width") << 12 << 100000 << 12 << 10;
}

void TestSpectrumView::themeFontAndPens() {
    QFETCH(int, fontPt);
    QFETCH(int, lineWidth);
    QFETCH(int, shownPt);
    QFETCH(int, shownWidth);

    SpectrumView view;
    Theme t;
    t.fontPt = fontPt;
    t.lineWidth = lineWidth;
    t.m2 = QColor(1, 2, 3);
    view.setTheme(t);
    QCOMPARE(view.font().pointSize(), shownPt);
    QCOMPARE(view.legend->font().pointSize(), shownPt);
    QCOMPARE(view.hoverReadout()->font().pointSize(), shownPt);
    QCOMPARE(view.yAxis->tickLabelFont().pointSize(), shownPt);
    QCOMPARE(view.traceGraph(0)->pen().width(), shownWidth);
    QCOMPARE(view.traceGraph(0)->pen().color(), t.live);
    QCOMPARE(view.traceGraph(2)->pen().color(), t.m2);
    QCOMPARE(view.xAxis->grid()->pen().style(), Qt::DashLine);
    QCOMPARE(view.xAxis->subTickPen().style(), Qt::NoPen);
    // The theme is kept as given and limited only where it is applied: the small font row shows 6
    // points but still reports 3.
    QCOMPARE(view.currentTheme().fontPt, fontPt);
}

void TestSpectrumView::renderedImage() {
    auto view = makeShownView(800, 500);
    Theme t;
    // Background and grid have no red component, so reddish pixels in a probe cannot come from
    // them.
    t.background = QColor(0, 0, 40);
    t.grid = QColor(0, 0, 160);
    t.text = QColor(255, 255, 255);
    t.live = QColor(250, 20, 20);
    t.lineWidth = 2;
    view->setTheme(t);
    view->setFrequencyRange(false, 100e6, 200e6);
    view->setTrace(0, flatTrace(100e6, 200e6, 101, -60));
    view->replot(QCustomPlot::rpImmediateRefresh);

    const QRect plot = view->axisRect()->rect();
    const int hoverX = int(view->xAxis->coordToPixel(150e6));
    view->hoverMarkerLine()->point1->setCoords(150e6, 0);
    view->hoverMarkerLine()->point2->setCoords(150e6, 1);
    view->hoverMarkerLine()->setVisible(true);
    view->hoverReadout()->setText(QStringLiteral("readout"));
    view->hoverReadout()->setVisible(true);
    // The probe below finds the hover line when it is drawn.
    const QImage withHover = view->toPixmap(800, 500).toImage();
    // Three pixels wide around the hover line and from 1/4 to 3/8 of the plot height, which stays
    // above the trace at mid-height. Finding red here first gives meaning to the count of 0 in the
    // exported image.
    const QRect hoverColumn(hoverX - 1, plot.top() + plot.height() / 4, 3, plot.height() / 8);
    QVERIFY(countReddish(withHover, hoverColumn, 64) > 0);

    const QImage plain = view->renderImage(QString());
    QCOMPARE(plain.size(), QSize(800, 500));
    QCOMPARE(plain.pixelColor(2, 2), t.background);
    QCOMPARE(countReddish(plain, hoverColumn, 64), 0);
    // Leaving the hover items out of the image must not switch them off on screen.
    QVERIFY(view->hoverReadout()->visible());
    QVERIFY(view->hoverMarkerLine()->visible());

    // The live trace at -60 dBm crosses the middle of the plot.
    const int traceY = int(view->yAxis->coordToPixel(-60));
    // Seven rows centred on the trace, starting a third of the way across and so clear of the
    // hover line in the middle.
    const QRect traceBand(plot.left() + plot.width() / 3, traceY - 3, 20, 7);
    QVERIFY(countColour(plain, traceBand, t.live) > 0);

    const QImage captioned = view->renderImage(QStringLiteral("Sweep 1"));
    // The caption adds a strip of one text line plus 10 pixels on top. The plot keeps its size and
    // moves down by that height, hence the translated band further on.
    const int captionHeight = QFontMetrics(view->font()).height() + 10;
    QCOMPARE(captioned.size(), QSize(800, 500 + captionHeight));
    QCOMPARE(captioned.pixelColor(captioned.width() - 3, 2), t.background);
    // The caption line is text-coloured, and the plot follows below it.
    QVERIFY(countColour(captioned, QRect(8, 0, 80, captionHeight), t.text) > 0);
    QVERIFY(countColour(captioned, traceBand.translated(0, captionHeight), t.live) > 0);

    // Counter-check: with the trace hidden its colour is gone from the band, so the earlier hits
    // did come from the trace.
    view->setTraceVisible(0, false);
    const QImage hidden = view->renderImage(QString());
    QCOMPARE(countColour(hidden, traceBand, t.live), 0);
}

// The point count is set apart from the number of levels, so rows can contradict themselves.
// Others have a reversed, zero-width or zero-based logarithmic grid, or levels no axis can show.
void TestSpectrumView::malformedTracesDrawWithoutFault_data() {
    QTest::addColumn<double>("startHz");
    QTest::addColumn<double>("stopHz");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QList<double>>("levels");

    QTest::newRow("fewer levels than points")
        << 1e6 << 2e6 << 100 << false << QList<double>{-40, -50, -60, -70, -80};
    QTest::newRow("more levels than points")
        << 1e6 << 2e6 << 3 << false << QList<double>{-40, -50, -60, -70, -80, -90};
    QTest::newRow("no points") << 1e6 << 2e6 << 0 << false << QList<double>{-40, -50, -60, -70};
    QTest::newRow("one point") << 1e6 << 1e6 << 1 << false << QList<double>{-40, -50, -60, -70};
    QTest::newRow("descending grid")
        << 2e6 << 1e6 << 5 << false << QList<double>{-40, -50, -60, -70, -80};
    QTest::newRow("log grid from zero")
        << 0.0 << 1e6 << 5 << true << QList<double>{-40, -50, -60, -70, -80};
    QTest::newRow("non-finite levels")
        << 1e6 << 2e6 << 5 << false << QList<double>{kNaN, kInf, -kInf, kNaN, -1e300};
    QTest::newRow("all NaN") << 1e6 << 2e6 << 5 << false << QList<double>(5, kNaN);
}

void TestSpectrumView::malformedTracesDrawWithoutFault() {
    QFETCH(double, startHz);
    QFETCH(double, stopHz);
    QFETCH(int, points);
    QFETCH(bool, log);
    QFETCH(QList<double>, levels);

    auto view = makeShownView();
    ViewSettings v = view->levelScale();
    v.spline = true;
    v.points = true;
    v.autoMin = true;
    v.autoMax = true;
    v.peakMin = true;
    view->setLevelScale(v);
    Trace t = makeTrace(startHz, stopHz, levels);
    // Overwritten after makeTrace, so that the declared count and grid kind may disagree with the
    // levels supplied.
    t.points = points;
    t.log = log;
    // One view goes through all three units, so limits fitted in one are the starting point for
    // the next. Filling two traces also brings the legend into the drawing.
    for (LevelUnit unit : {LevelUnit::Dbm, LevelUnit::Watt, LevelUnit::Volt}) {
        view->setUnit(unit);
        view->setTrace(0, t);
        view->setTrace(1, t);
        // Holds for the row with a count of 0 too: levels are present, so the graph stays visible.
        QVERIFY(view->traceGraph(0)->visible());
        // The comparison is false if either end is NaN, so it rejects undefined ranges as well as
        // empty or reversed ones.
        QVERIFY(view->yAxis->range().upper > view->yAxis->range().lower);
        QVERIFY(std::isfinite(view->levelScale().logMin));
        QVERIFY(std::isfinite(view->levelScale().linMax));
        const QImage image = view->renderImage(QStringLiteral("caption"));
        QVERIFY(!image.isNull());
        // The result is unused; the call only has to get through such data.
        view->markerLabels();
    }
}

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included after it; otherwise the program would not link.
QTEST_MAIN(TestSpectrumView)
#include "test_spectrum_view.moc"
