/*
 * Feeds mouse, wheel and key events to a spectrum view of fixed geometry and checks what it does
 * itself and what it asks others to do. A press is sorted into a zone: the plot, a third of the
 * frequency band below it or a third of the level band left of it. Drags move the axes at once and
 * report on release, while marker edits, wheel zoom over frequency and keys only emit requests. A
 * recorder attached to the view keeps these as strings in order, and taking them empties it for
 * the next step.
 */
#include "spectrum_fixture.h"
#include "view_requests.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// A shown view whose plot rectangle is fixed at (80, 10) with 900 x 540 pixels, so a move of
// 90 pixels is a tenth of the frequency span and 54 pixels a tenth of the level span.
std::unique_ptr<SpectrumView> fixedView(bool log = false, double startHz = 100e6,
                                        double stopHz = 200e6) {
    auto view = makeShownView(1000, 600);
    // With automatic margins the width of the axis labels would shift the plot, and the pixel
    // numbers in the tables would no longer fit. The fixed ones leave 1000 - 80 - 20 = 900 by 600
    // - 10 - 50 = 540 pixels.
    view->axisRect()->setAutoMargins(QCP::msNone);
    view->axisRect()->setMargins(QMargins(80, 10, 20, 50));
    view->setFrequencyRange(log, startHz, stopHz);
    view->replot(QCustomPlot::rpImmediateRefresh);
    return view;
}

// Rounds to whole pixels, as mouse positions are. On the linear axis a pixel is 0.11 MHz, so the
// frequency under the result can be up to about 0.06 MHz off hz. Tests that need the exact value
// read it back from the pixel.
QPoint pixel(const SpectrumView& view, double hz, double level = -60) {
    return view.mapToPixel(QStringLiteral("plot"), hz, level).toPoint();
}

// A move without a pressed button. QTest's own moves the screen cursor instead, which sends
// nothing when the cursor already stands there.
void hover(SpectrumView* view, QPoint pos) {
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(view->mapToGlobal(pos)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
}

void wheel(SpectrumView* view, QPointF pos, int delta) {
    // The turn goes in as the vertical angle, where 120 is one notch. The pixel delta stays empty,
    // as with a plain mouse wheel.
    QWheelEvent e(pos, view->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
}

// A live trace over 100..200 MHz, 1 MHz apart, rising 0.5 dB per point from -100 dBm.
Trace rampTrace() {
    // Point k lies at 100 + k MHz, so the level at 120 MHz is -100 + 0.5 * 20 = -90 dBm and the
    // last of the 101 points has -50.
    QList<double> levels;
    for (int k = 0; k <= 100; ++k)
        levels << -100 + 0.5 * k;
    return makeTrace(100e6, 200e6, levels);
}

MarkerLabel marker(double hz, const QString& name, bool selected = false) {
    return MarkerLabel{hz, -50, name, name + QStringLiteral(": line"), selected};
}

} // namespace

class TestSpectrumMouse : public QObject {
    Q_OBJECT
private slots:
    void fixture();
    void hitZones_data();
    void hitZones();
    void mapToPixel();
    void hoverReadout_data();
    void hoverReadout();
    void readoutHidesOffThePlot();
    void readoutClearOfMarkers();
    void axisDrag_data();
    void axisDrag();
    void frequencyDragOwnsTheAxis();
    void markerDrag_data();
    void markerDrag();
    void pressBesideMarkers();
    void wheelZoom_data();
    void wheelZoom();
    void doubleClick_data();
    void doubleClick();
    void keys_data();
    void keys();
};

// The other tests use literal pixel positions. If the layout ever changes, this one names the
// cause.
void TestSpectrumMouse::fixture() {
    auto view = fixedView();
    QCOMPARE(view->axisRect()->rect(), QRect(80, 10, 900, 540));
}

void TestSpectrumMouse::hitZones_data() {
    // Plot rectangle: left 80, right 979, top 10, bottom 549.
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Zones as numbers: 0 is none, 1 the plot, 2 to 4 the start, pan and stop thirds of the
    // frequency band, 5 to 7 the top, pan and bottom thirds of the level band.
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("cursor"); // -1: not checked

    QTest::newRow("plot corner") << 80.0 << 10.0 << 1 << int(Qt::CrossCursor);
    QTest::newRow("bottom edge row") << 500.0 << 549.0 << 1 << int(Qt::CrossCursor);
    QTest::newRow("rounds onto the bottom row") << 500.0 << 549.4 << 1 << -1;
    // Positions are rounded before they are sorted: 549.4 becomes row 549, the last of the plot,
    // and 549.5 becomes row 550, the first of the band.
    QTest::newRow("rounds below the plot") << 500.0 << 549.5 << 3 << -1;
    QTest::newRow("band start, first row") << 80.0 << 550.0 << 2 << int(Qt::SizeHorCursor);
    QTest::newRow("band start third") << 379.0 << 560.0 << 2 << int(Qt::SizeHorCursor);
    // A third of 900 pixels is 300. Offset 299 from the left edge still belongs to start and 300
    // to pan; at the other end offset 600 is still pan and 601 is stop.
    QTest::newRow("band pan from one third") << 380.0 << 560.0 << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("band pan to two thirds") << 680.0 << 588.0 << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("band stop third") << 681.0 << 588.0 << 4 << int(Qt::SizeHorCursor);
    QTest::newRow("band stop at the right") << 979.0 << 570.0 << 4 << int(Qt::SizeHorCursor);
    // The frequency band covers rows 550 to 588, so a distance of 40 from the last plot row is
    // already outside.
    QTest::newRow("40 below the plot") << 500.0 << 589.0 << 0 << int(Qt::ArrowCursor);
    QTest::newRow("right of the band") << 980.0 << 560.0 << 0 << int(Qt::ArrowCursor);
    QTest::newRow("level top third") << 79.0 << 10.0 << 5 << int(Qt::SizeVerCursor);
    QTest::newRow("level pan") << 40.0 << 280.0 << 6 << int(Qt::SizeVerCursor);
    QTest::newRow("level bottom third") << 11.0 << 549.0 << 7 << int(Qt::SizeVerCursor);
    // The level band covers columns 11 to 79. It reaches up and down only as far as the plot does,
    // as the next two rows show.
    QTest::newRow("70 left of the plot") << 10.0 << 280.0 << 0 << int(Qt::ArrowCursor);
    QTest::newRow("left of the band's top") << 40.0 << 9.0 << 0 << int(Qt::ArrowCursor);
    QTest::newRow("below the level band") << 40.0 << 560.0 << 0 << int(Qt::ArrowCursor);
    // A NaN must fall into no zone. The cursor check is skipped because NaN cannot be converted to
    // a whole pixel.
    QTest::newRow("not a number") << qQNaN() << 280.0 << 0 << -1;
}

void TestSpectrumMouse::hitZones() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, zone);
    QFETCH(int, cursor);
    auto view = fixedView();
    QCOMPARE(int(view->hitZone(x, y)), zone);
    if (cursor < 0)
        return;
    // Coming from another zone, the cursor follows the zone under the mouse.
    view->setCursor(zone == 1 ? Qt::SizeVerCursor : Qt::CrossCursor);
    // The positions are cut to whole pixels here. That loses nothing, as the two rows with
    // fractions skip the cursor check.
    hover(view.get(), QPoint(int(x), int(y)));
    QCOMPARE(int(view->cursor().shape()), cursor);
}

void TestSpectrumMouse::mapToPixel() {
    auto view = fixedView();
    const QPointF x = view->mapToPixel(QStringLiteral("xaxis"), 150e6, -60);
    const QPointF y = view->mapToPixel(QStringLiteral("yaxis"), 150e6, -60);
    const QPointF p = view->mapToPixel(QStringLiteral("plot"), 150e6, -60);
    // 150 MHz is the middle of the span: 80 + 450 = 530. The vertical position is 12 pixels below
    // the last plot row, 549, and so inside the frequency band.
    QCOMPARE(x, QPointF(530, 561));
    // -60 is the middle of the level axis: 549 - 270 = 279. The horizontal position is 25 pixels
    // left of the plot.
    QCOMPARE(y, QPointF(55, 279));
    QCOMPARE(p, QPointF(530, 279));
    QCOMPARE(view->hitZone(x.x(), x.y()), SpectrumView::HitZone::FrequencyPan);
    QCOMPARE(view->hitZone(y.x(), y.y()), SpectrumView::HitZone::LevelPan);
    // Names are matched with their case; one that is not known gives the point in the plot.
    QCOMPARE(view->mapToPixel(QStringLiteral("XAXIS"), 150e6, -60), p);
}

void TestSpectrumMouse::hoverReadout_data() {
    QTest::addColumn<bool>("liveShown");
    QTest::addColumn<Trace>("live");
    QTest::addColumn<QList<Trace>>("memories");
    QTest::addColumn<double>("cursorHz");
    QTest::addColumn<double>("readoutHz");
    QTest::addColumn<QString>("text");

    // M1 has three points 10 MHz apart; M2 lies beside the cursor.
    const Trace m1 = makeTrace(110e6, 130e6, {-60, -40, -20});
    const Trace m2 = flatTrace(160e6, 170e6, 11, -70);
    // The readout snaps to the nearest trace point: 120.3 goes to 120 MHz, where the ramp has -90
    // dBm.
    QTest::newRow("live only") << true << rampTrace() << QList<Trace>() << 120.3e6 << 120e6
                               << "120 MHz   Live -90.0 dBm";
    // 124.6 snaps to 125 MHz on the live grid. M1 has no point there, so its value lies halfway
    // between -40 at 120 and -20 at 130 MHz. M2 begins at 160 MHz and reads as a dash.
    QTest::newRow("memories interpolated")
        << true << rampTrace() << QList<Trace>{m1, m2} << 124.6e6 << 125e6
        << "125 MHz   Live -87.5 dBm   M1 -30.0 dBm   M2 -";
    // With the live trace hidden, M1 sets the grid: of 110, 120 and 130 MHz the nearest to 116 is
    // 120.
    QTest::newRow("first shown memory's grid") << false << rampTrace() << QList<Trace>{m1, m2}
                                               << 116e6 << 120e6 << "120 MHz   M1 -40.0 dBm   M2 -";
    // With a single point, the readout goes to it from wherever the cursor is, here 30 MHz away.
    QTest::newRow("single point") << true << flatTrace(150e6, 150e6, 1, -50) << QList<Trace>()
                                  << 120e6 << 150e6 << "150.000000 MHz   Live -50.0 dBm";
    // A grid point without a level (a malformed file) reads as missing.
    Trace short3 = makeTrace(100e6, 200e6, {-30, -31});
    // Three points over 100 MHz lie at 100, 150 and 200 MHz. The cursor at 190 picks the third,
    // for which the list of two levels has no entry.
    short3.points = 3;
    QTest::newRow("grid point without level")
        << true << short3 << QList<Trace>() << 190e6 << 200e6 << "200 MHz   Live -";
    QTest::newRow("nothing shown") << false << rampTrace() << QList<Trace>() << 120e6 << 0.0 << "";
}

void TestSpectrumMouse::hoverReadout() {
    QFETCH(bool, liveShown);
    QFETCH(Trace, live);
    QFETCH(QList<Trace>, memories);
    QFETCH(double, cursorHz);
    QFETCH(double, readoutHz);
    QFETCH(QString, text);

    auto view = fixedView();
    view->setTrace(0, live);
    view->setTraceVisible(0, liveShown);
    // Slot 0 holds the live trace, so the memories start at slot 1 and M1 is the first of them.
    for (int i = 0; i < memories.size(); ++i)
        view->setTrace(i + 1, memories[i]);
    // Rounding to a pixel shifts the cursor by at most 0.06 MHz. The closest case, 124.6, is 0.1
    // MHz above the point where the nearest grid frequency would change.
    hover(view.get(), pixel(*view, cursorHz));

    QCOMPARE(view->hoverText(), text);
    QCOMPARE(view->hoverReadout()->visible(), !text.isEmpty());
    QCOMPARE(view->hoverMarkerLine()->visible(), !text.isEmpty());
    if (text.isEmpty())
        return;
    QCOMPARE(view->hoverMarkerLine()->point1->key(), readoutHz);
    QCOMPARE(view->hoverMarkerLine()->point2->key(), readoutHz);
    // Equal frequencies with different levels make the line vertical and longer than zero.
    QVERIFY(view->hoverMarkerLine()->point1->value() != view->hoverMarkerLine()->point2->value());
}

void TestSpectrumMouse::readoutHidesOffThePlot() {
    auto view = fixedView();
    view->setTrace(0, rampTrace());
    const QPoint inside = pixel(*view, 150e6);

    hover(view.get(), inside);
    QVERIFY(!view->hoverText().isEmpty());
    hover(view.get(), QPoint(inside.x(), 570)); // frequency band
    QCOMPARE(view->hoverText(), QString());
    QVERIFY(!view->hoverMarkerLine()->visible());

    hover(view.get(), inside);
    // Sent directly, because moving the pointer out of the window would depend on the real screen
    // cursor.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    QCOMPARE(view->hoverText(), QString());
    QVERIFY(!view->hoverMarkerLine()->visible());

    // Pressing in a band to drag also takes the readout away.
    hover(view.get(), inside);
    QVERIFY(view->hoverReadout()->visible());
    // The press alone must hide the readout, so the check comes before any move.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 280));
    QVERIFY(!view->hoverReadout()->visible());
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(40, 280));
}

void TestSpectrumMouse::readoutClearOfMarkers() {
    auto view = fixedView();
    view->setTrace(0, rampTrace());
    hover(view.get(), pixel(*view, 150e6));
    view->replot(QCustomPlot::rpImmediateRefresh);
    // The position is a fraction of the plot with y counted downwards, so this is the top left
    // corner and 0.99 further down is the bottom.
    QCOMPARE(view->hoverReadout()->position->coords(), QPointF(0.01, 0.01));

    // A marker tag in the top left corner moves the readout to the bottom left.
    MarkerLabel high = marker(101e6, "1");
    // With the axis ending at -10, a level of -12 lies a fiftieth below the top, and 101 MHz is 9
    // pixels from the left edge. The marker's tag therefore falls where the readout would be.
    high.level = -12;
    view->setMarkers({high});
    hover(view.get(), pixel(*view, 160e6));
    view->replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(view->hoverReadout()->position->coords(), QPointF(0.01, 0.99));
    QCOMPARE(view->hoverReadout()->positionAlignment(), Qt::AlignLeft | Qt::AlignBottom);
    QVERIFY(!view->hoverCoversMarkers());
}

void TestSpectrumMouse::axisDrag_data() {
    QTest::addColumn<bool>("log");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("move"); // pixels, right or down
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<bool>("autoMin"); // auto flags after a level drag; both start set
    QTest::addColumn<bool>("autoMax");

    // 100..200 MHz linear, 1..100 MHz logarithmic; level axis -110..-10.
    QTest::newRow("start right") << false << 2 << 90 << 90e6 << 200e6 << true << true;
    // 1800 pixels would carry the start to 300 MHz, past the stop. It halts where 1 % of the old
    // span is left, 1 MHz below 200.
    QTest::newRow("start far left") << false << 2 << -1800 << 199e6 << 200e6 << true << true;
    // The scale follows the mouse: 90 pixels to the right are 10 MHz, so both ends go down by that
    // much.
    QTest::newRow("pan right") << false << 3 << 90 << 90e6 << 190e6 << true << true;
    // A press and release without movement still reports the unchanged range.
    QTest::newRow("pan unmoved") << false << 3 << 0 << 100e6 << 200e6 << true << true;
    QTest::newRow("stop left") << false << 4 << -90 << 100e6 << 210e6 << true << true;
    QTest::newRow("stop far right") << false << 4 << 1800 << 100e6 << 101e6 << true << true;
    // On the logarithmic axis the smallest span is 1 % of the old one in decades. That is 0.02 of
    // a decade here, so the start halts at about 95.5 MHz.
    QTest::newRow("log start far left")
        << true << 2 << -1800 << 100e6 * std::pow(100.0, -0.01) << 100e6 << true << true;
    QTest::newRow("log stop far right")
        << true << 4 << 1800 << 1e6 << 1e6 * std::pow(100.0, 0.01) << true << true;
    // Half the width is one of the two decades, so both ends are divided by ten.
    QTest::newRow("log pan half") << true << 3 << 450 << 0.1e6 << 10e6 << true << true;
    // 54 pixels are 10 dB. Moving one end by hand clears the automatic flag of that end only;
    // panning clears both.
    QTest::newRow("top down") << false << 5 << 54 << -110.0 << 0.0 << true << false;
    // The level axis has the same limit: at least 1 dB of the old 100 remains.
    QTest::newRow("top far up") << false << 5 << -5400 << -110.0 << -109.0 << true << false;
    QTest::newRow("level pan") << false << 6 << 54 << -100.0 << 0.0 << false << false;
    QTest::newRow("bottom down") << false << 7 << 54 << -100.0 << -10.0 << false << true;
    QTest::newRow("bottom far down") << false << 7 << 5400 << -11.0 << -10.0 << false << true;
}

void TestSpectrumMouse::axisDrag() {
    QFETCH(bool, log);
    QFETCH(int, zone);
    QFETCH(int, move);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(bool, autoMin);
    QFETCH(bool, autoMax);

    auto view = log ? fixedView(true, 1e6, 100e6) : fixedView();
    ViewSettings v = view->levelScale();
    v.autoMin = v.autoMax = true;
    view->setLevelScale(v);
    const QCPRange x0 = view->xAxis->range();
    const QCPRange y0 = view->yAxis->range();
    QCOMPARE(y0.lower, -110.0);

    // Bands: the frequency band 12 pixels below the plot, the level band 25 left of it.
    const QPoint starts[] = {{170, 561}, {530, 561}, {890, 561}, {55, 64}, {55, 280}, {55, 496}};
    // Zone 2 is the first entry. The check after it makes sure that the press really lands in the
    // zone under test.
    const QPoint from = starts[zone - 2];
    QCOMPARE(int(view->hitZone(from.x(), from.y())), zone);
    const QPoint to = zone <= 4 ? from + QPoint(move, 0) : from + QPoint(0, move);

    ViewRequests requests(view.get());
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.get(), to);
    // Read before the release, so this is the range the axis shows during the drag. No request may
    // have gone out by then.
    const QCPRange moved = zone <= 4 ? view->xAxis->range() : view->yAxis->range();
    QVERIFY(requests.log.isEmpty());
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);

    // The relative part allows for rounding at frequencies around 1e8, the fixed part for the
    // small level spans.
    const double tolerance = 1e-9 * (upper - lower) + 1e-9;
    QVERIFY2(std::abs(moved.lower - lower) <= tolerance &&
                 std::abs(moved.upper - upper) <= tolerance,
             qPrintable(QStringLiteral("%1 .. %2").arg(moved.lower).arg(moved.upper)));
    if (zone <= 4) {
        QCOMPARE(requests.take(),
                 QStringList{QStringLiteral("range 0 %1 %2")
                                 .arg(ViewRequests::number(lower), ViewRequests::number(upper))});
        // A frequency drag must leave the level axis and its automatic flags alone; the other
        // branch checks the reverse.
        QCOMPARE(view->yAxis->range(), y0);
        QVERIFY(view->levelScale().autoMin && view->levelScale().autoMax);
    } else {
        QCOMPARE(requests.take(), QStringList{"view"});
        QCOMPARE(view->xAxis->range(), x0);
        QCOMPARE(view->levelScale().autoMin, autoMin);
        QCOMPARE(view->levelScale().autoMax, autoMax);
        // The stored limits must match the axis, or the next use of the settings would undo the
        // drag.
        QCOMPARE(view->levelScale().logMin, view->yAxis->range().lower);
        QCOMPARE(view->levelScale().logMax, view->yAxis->range().upper);
    }
    // The drag is over: moving on only shows the readout.
    hover(view.get(), from);
    QCOMPARE(zone <= 4 ? view->xAxis->range() : view->yAxis->range(), moved);
    QVERIFY(requests.log.isEmpty());
}

void TestSpectrumMouse::frequencyDragOwnsTheAxis() {
    auto view = fixedView();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(530, 561));
    QTest::mouseMove(view.get(), QPoint(620, 561));
    // The view must not take this range while the frequency axis is held, or the scale would jump
    // under the mouse. The 90 pixels moved so far keep it at 90 to 190 MHz.
    view->setFrequencyRange(false, 0, 350e6); // a sweep update during the drag
    QCOMPARE(view->xAxis->range(), QCPRange(90e6, 190e6));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(620, 561));
    // After the release the dragged range itself comes in first, then a different one, which must
    // be accepted again.
    view->setFrequencyRange(false, 90e6, 190e6);
    QCOMPARE(view->xAxis->range(), QCPRange(90e6, 190e6));
    view->setFrequencyRange(false, 0, 350e6);
    QCOMPARE(view->xAxis->range(), QCPRange(0, 350e6));

    // A level drag does not hold the frequency axis.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(55, 280));
    view->setFrequencyRange(false, 100e6, 200e6);
    QCOMPARE(view->xAxis->range(), QCPRange(100e6, 200e6));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(55, 280));
}

void TestSpectrumMouse::markerDrag_data() {
    QTest::addColumn<QPoint>("release"); // offset from the plot's bottom right corner
    QTest::addColumn<bool>("removed");
    QTest::newRow("inside") << QPoint(-300, -100) << false;
    // The last plot row, 549, still belongs to the plot. One pixel further, in either direction,
    // the release removes the marker.
    QTest::newRow("on the bottom row") << QPoint(-300, 0) << false;
    QTest::newRow("below the plot") << QPoint(-300, 1) << true;
    QTest::newRow("right of the plot") << QPoint(1, -100) << true;
}

void TestSpectrumMouse::markerDrag() {
    QFETCH(QPoint, release);
    QFETCH(bool, removed);
    auto view = fixedView();
    view->setMarkers({marker(120e6, "1"), marker(150e6, "2")});
    ViewRequests requests(view.get());

    // Grabbed 3 pixels off its line. The offset is not kept: the expected moves carry the
    // frequency under the mouse itself.
    const QPoint grab = pixel(*view, 150e6) + QPoint(3, 0); // within 6 pixels
    const QPoint via = pixel(*view, 160e6);
    const QPoint end = view->axisRect()->rect().bottomRight() + release;
    QTest::mousePress(view.get(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(view.get(), via);
    QTest::mouseMove(view.get(), end);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, end);
    hover(view.get(), pixel(*view, 130e6));

    // The press selects, each move reports the new frequency, and the removal follows only on
    // release, after the last move. The final hover adds nothing, as the drag has ended.
    QStringList expected{"select 1",
                         "move 1 " + ViewRequests::number(view->xAxis->pixelToCoord(via.x())),
                         "move 1 " + ViewRequests::number(view->xAxis->pixelToCoord(end.x()))};
    if (removed)
        expected << "remove 1";
    QCOMPARE(requests.take(), expected);
    QCOMPARE(view->xAxis->range(), QCPRange(100e6, 200e6));
}

void TestSpectrumMouse::pressBesideMarkers() {
    auto view = fixedView();
    view->setTrace(0, rampTrace());
    view->setMarkers({marker(150e6, "1", true)});
    ViewRequests requests(view.get());
    QSignalSpy plotPresses(view.get(), &QCustomPlot::mousePress);

    // One pixel beyond the reach of 6, so the press clears the selection, which is sent as index
    // -1.
    const QPoint beside = pixel(*view, 150e6) + QPoint(7, 0);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, beside);
    QTest::mouseMove(view.get(), beside + QPoint(40, 0));
    QVERIFY(!view->hoverText().isEmpty()); // moving with the button held still reads out
    // Releasing outside the plot removes a marker only when one is being dragged, so no removal
    // may follow here.
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(990, 590));
    QCOMPARE(requests.take(), QStringList{"select -1"});
    // The view must still pass each press on to QCustomPlot, whose own signal is counted. The
    // right and middle presses below bring it to three.
    QCOMPARE(plotPresses.count(), 1);

    // Other buttons neither select nor drag.
    QTest::mousePress(view.get(), Qt::RightButton, {}, pixel(*view, 150e6));
    QTest::mouseRelease(view.get(), Qt::RightButton, {}, pixel(*view, 150e6));
    QTest::mousePress(view.get(), Qt::MiddleButton, {}, QPoint(530, 561));
    QTest::mouseMove(view.get(), QPoint(620, 561));
    QTest::mouseRelease(view.get(), Qt::MiddleButton, {}, QPoint(620, 561));
    QCOMPARE(requests.take(), QStringList());
    QCOMPARE(view->xAxis->range(), QCPRange(100e6, 200e6));
    QCOMPARE(plotPresses.count(), 3);
}

void TestSpectrumMouse::wheelZoom_data() {
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<double>("levelSpan"); // after the turn; 100 when unchanged

    // Kind 4 is a zoom, given by the factor for the span and the frequency that it is centred on.
    const auto zoom = [](double factor, double hz) {
        return QStringList{QStringLiteral("range 4 %1 %2")
                               .arg(ViewRequests::number(factor), ViewRequests::number(hz))};
    };
    // x 305 is 125 MHz; y 279 is -60 dBm.
    QTest::newRow("plot, one notch") << QPointF(305, 279) << 120 << zoom(1 / 1.2, 125e6) << 100.0;
    // Each notch is a factor of 1.2, so two back widen the span by 1.44. Column 305 is a quarter
    // of the width, hence 125 MHz.
    QTest::newRow("frequency band, two back")
        << QPointF(305, 570) << -240 << zoom(1.44, 125e6) << 100.0;
    QTest::newRow("level band, one notch")
        << QPointF(40, 100) << 120 << QStringList{"view"} << 100 / 1.1;
    // Levels zoom by 1.1 per notch, and parts of a notch count as powers: half of one gives the
    // square root, a span of about 104.9 dB.
    QTest::newRow("level band, half notch back")
        << QPointF(40, 500) << -60 << QStringList{"view"} << 100 * std::sqrt(1.1);
    QTest::newRow("beside the bands") << QPointF(990, 590) << 120 << QStringList() << 100.0;
    QTest::newRow("no vertical turn") << QPointF(305, 279) << 0 << QStringList() << 100.0;
    // Ten million notches give a factor that a double can only hold as zero or, turned the other
    // way, as infinity. Such a turn must change nothing and send nothing.
    QTest::newRow("absurd turn over the plot")
        << QPointF(305, 279) << 1200000000 << QStringList() << 100.0;
    QTest::newRow("absurd turn over the levels")
        << QPointF(40, 280) << -1200000000 << QStringList() << 100.0;
}

void TestSpectrumMouse::wheelZoom() {
    QFETCH(QPointF, pos);
    QFETCH(int, delta);
    QFETCH(QStringList, requests);
    QFETCH(double, levelSpan);
    auto view = fixedView();
    ViewSettings v = view->levelScale();
    v.autoMin = v.autoMax = true;
    view->setLevelScale(v);
    ViewRequests log(view.get());

    wheel(view.get(), pos, delta);
    QCOMPARE(log.take(), requests);
    const QCPRange y = view->yAxis->range();
    QVERIFY(std::abs(y.size() - levelSpan) < 1e-9);
    // The level zoom keeps the middle of the axis at -60 wherever the pointer is; the rows use
    // heights 100 and 500.
    QVERIFY(std::abs(y.center() + 60) < 1e-9);
    const bool levelZoom = requests == QStringList{"view"};
    QCOMPARE(view->levelScale().autoMin, !levelZoom);
    QCOMPARE(view->levelScale().autoMax, !levelZoom);
    QCOMPARE(view->levelScale().logMax, y.upper);
    // Unlike a drag, the wheel does not move the frequency axis itself. It only sends the request.
    QCOMPARE(view->xAxis->range(), QCPRange(100e6, 200e6));
}

void TestSpectrumMouse::doubleClick_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("request"); // empty: add a marker at the cursor
    // Markers at 120 and 150 MHz.
    QTest::newRow("on a marker") << 150.3e6 << "remove 1";
    QTest::newRow("beside a marker") << 151e6 << "";
    QTest::newRow("away from markers") << 170e6 << "";
}

void TestSpectrumMouse::doubleClick() {
    QFETCH(double, hz);
    QFETCH(QString, request);
    auto view = fixedView();
    view->setMarkers({marker(120e6, "1"), marker(150e6, "2")});
    ViewRequests log(view.get());

    const QPoint pos = pixel(*view, hz);
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, pos);
    // The expected frequency is taken from the whole pixel clicked, as hz may have been rounded.
    if (request.isEmpty())
        request = "add " + ViewRequests::number(view->xAxis->pixelToCoord(pos.x()));
    QCOMPARE(log.take(), QStringList{request});

    // A double click in a band neither adds nor removes.
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(pos.x(), 561));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(pos.x(), 561));
    // Other requests are let through here, since the band reacts to presses in its own way.
    QVERIFY(log.take().filter(QRegularExpression("^(add|remove)")).isEmpty());
}

void TestSpectrumMouse::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QList<bool>>("selected");
    QTest::addColumn<QStringList>("requests");

    const QList<bool> none{false, false, false};
    QTest::newRow("escape") << int(Qt::Key_Escape) << false << none << QStringList{"stop"};
    QTest::newRow("delete the selected")
        << int(Qt::Key_Delete) << false << QList<bool>{false, true, false}
        << QStringList{"remove 1"};
    // Removing index 0 first would move the third marker to index 1, and "remove 2" would then
    // miss it.
    QTest::newRow("delete, highest first")
        << int(Qt::Key_Delete) << false << QList<bool>{true, false, true}
        << QStringList{"remove 2", "remove 0"};
    QTest::newRow("delete without selection")
        << int(Qt::Key_Delete) << false << none << QStringList();
    QTest::newRow("left") << int(Qt::Key_Left) << false << none << QStringList{"step -1"};
    QTest::newRow("right") << int(Qt::Key_Right) << false << none << QStringList{"step 1"};
    // Page up shrinks the span by 1.5, so the factor is 1 / 1.5. The centre is the middle of 100
    // and 200 MHz.
    QTest::newRow("page up") << int(Qt::Key_PageUp) << false << none
                             << QStringList{"range 4 0.666667 1.5e+08"};
    QTest::newRow("page down") << int(Qt::Key_PageDown) << false << none
                               << QStringList{"range 4 1.5 1.5e+08"};
    // On the logarithmic axis the centre is the root of 1e6 * 1e8, which is 10 MHz and not the
    // mean of 50.5.
    QTest::newRow("page up, geometric centre")
        << int(Qt::Key_PageUp) << true << none << QStringList{"range 4 0.666667 1e+07"};
    QTest::newRow("other key") << int(Qt::Key_A) << false << none << QStringList();
}

void TestSpectrumMouse::keys() {
    QFETCH(int, key);
    QFETCH(bool, log);
    QFETCH(QList<bool>, selected);
    QFETCH(QStringList, requests);
    auto view = log ? fixedView(true, 1e6, 100e6) : fixedView();
    QList<MarkerLabel> markers;
    // One marker for each flag, 10 MHz apart, so the position in the list is the index that a
    // removal names.
    for (int i = 0; i < selected.size(); ++i)
        markers << marker(120e6 + 10e6 * i, QString::number(i + 1), selected[i]);
    view->setMarkers(markers);
    ViewRequests emitted(view.get());
    QTest::keyClick(view.get(), Qt::Key(key));
    // The whole list is compared, so a key that sends something besides its own request fails too.
    QCOMPARE(emitted.take(), requests);
}

QTEST_MAIN(TestSpectrumMouse)
#include "test_spectrum_mouse.moc"
