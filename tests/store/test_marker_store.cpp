/*
 * Checks the marker list (adding, removing, selecting, its text form and its readouts against a
 * trace) and the search for a trace's peak. Most marker tests fill a store directly through
 * storeOf, call one operation and compare the fields. Levels come from small traces whose points
 * can be worked out by hand, with NaN standing for a point without a level.
 */
#include "core/marker_store.h"
#include "store_fixtures.h"

#include <QTest>

// Lets QTest keep a Trace in a table column and hand it back through QFETCH.
Q_DECLARE_METATYPE(Trace)

namespace {

// Sets the fields without going through add, so a test can start from delta markers and from a
// selection of its choice. The default -1 means that nothing is selected.
MarkerStore storeOf(const QList<Marker>& markers, int selected = -1) {
    MarkerStore s;
    s.markers = markers;
    s.selected = selected;
    return s;
}

} // namespace

class TestMarkerStore : public QObject {
    Q_OBJECT
private slots:
    void addSelectsNewMarker() {
        MarkerStore s;
        s.add(1e6);
        QCOMPARE(s.selected, 0);
        s.add(2e6);
        QCOMPARE(s.selected, 1);
        QCOMPARE(s.markers.size(), 2);
        QVERIFY(!s.markers[1].delta);
        s.clear();
        QVERIFY(s.markers.isEmpty());
        QCOMPARE(s.selected, -1);
    }

    void removeKeepsSelectionValid_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expectedSelected");
        QTest::addColumn<int>("expectedCount");
        // Removing index 0 shifts the rest down, so the selection goes from 2 to 1 and still means
        // the marker at 3 Hz.
        QTest::newRow("before selection") << 2 << 0 << 1 << 2;
        // Removing the selected marker clears the selection; it does not pass to a neighbour.
        QTest::newRow("the selected one") << 1 << 1 << -1 << 2;
        QTest::newRow("after selection") << 0 << 2 << 0 << 2;
        // An index outside the list changes neither the markers nor the selection.
        QTest::newRow("out of range") << 2 << 5 << 2 << 3;
        QTest::newRow("negative") << 2 << -1 << 2 << 3;
    }
    void removeKeepsSelectionValid() {
        QFETCH(int, selected);
        QFETCH(int, index);
        QFETCH(int, expectedSelected);
        QFETCH(int, expectedCount);
        MarkerStore s = storeOf({{1, false}, {2, false}, {3, true}}, selected);
        s.remove(index);
        QCOMPARE(s.selected, expectedSelected);
        QCOMPARE(s.markers.size(), expectedCount);
    }

    void selectAndEditCheckRange() {
        MarkerStore s = storeOf({{1, false}, {2, false}}, 1);
        // An index outside the list, on either side, deselects. With two markers, 2 is already one
        // past the end.
        s.select(-3);
        QCOMPARE(s.selected, -1);
        s.select(2);
        QCOMPARE(s.selected, -1);
        s.select(1);
        QCOMPARE(s.selected, 1);
        s.setFrequency(0, 5);
        s.setDelta(1, true);
        // These two edits are out of range and must be ignored, without appending a marker.
        s.setFrequency(2, 9);
        s.setDelta(-1, true);
        QCOMPARE(s.markers[0].hz, 5.0);
        QVERIFY(!s.markers[0].delta && s.markers[1].delta);
        QCOMPARE(s.markers.size(), 2);
    }

    void textForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("complete"); // no marker beyond the limit was dropped
        // Parts are split at semicolons. The empty part, "x" and the bare "D:" are dropped, and
        // 1e8 is written back in plain digits.
        QTest::newRow("example") << "1e8;;D:2.5e8;x;D:;300"
                                 << "100000000;D:250000000;300" << true;
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("blanks around numbers") << " 7 ;D: 8e3 "
                                               << "7;D:8000" << true;
        QTest::newRow("lower-case d is no delta") << "d:5;5"
                                                  << "5" << true;
        // 1e999 is too large for a double, so it is dropped like a written "inf".
        QTest::newRow("non-finite skipped") << "nan;inf;D:-inf;1e999;5"
                                            << "5" << true;
        QTest::newRow("decimals rounded") << "100.6;D:0.4"
                                          << "101;D:0" << true;
        QStringList limit;
        for (int i = 1; i <= kMaxMarkers; ++i)
            limit << QString::number(i);
        const QString full = limit.join(';');
        QTest::newRow("the limit") << full << full << true;
        // Junk after a full list does not count as a dropped marker, so the result stays true.
        QTest::newRow("the limit, then parts that are no marker")
            << full + ";x;nan;;D:" << full << true;
        // "D:5" is a valid marker with no room left: the first kMaxMarkers stay and the result is
        // false.
        QTest::newRow("one beyond the limit") << full + ";D:5" << full << false;
        QTest::newRow("many beyond the limit")
            << full + (";" + full).repeated(100) << full << false;
    }
    void textForm() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(bool, complete);
        // Starts with a selected marker, so that reading must discard both the old marker and the
        // selection, even when the text is empty.
        MarkerStore s = storeOf({{42, false}}, 0);
        QCOMPARE(s.fromString(text), complete);
        QCOMPARE(s.selected, -1);
        QCOMPARE(s.toString(), written);
    }

    void readout_data() {
        QTest::addColumn<QList<Marker>>("markers");
        QTest::addColumn<int>("index");
        QTest::addColumn<Trace>("trace");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("deltaHz");
        QTest::addColumn<double>("deltaLevel");
        // Points lie at 100, 200, 300, 400 and 500 Hz; the one at 300 Hz has no level.
        const Trace t = makeTrace(100, 500, {-10, -20, kNaN, -40, -50});
        QTest::newRow("snaps to nearest point")
            << QList<Marker>{{240, false}} << 0 << t << "1" << 200.0 << -20.0 << 0.0 << kNaN;
        // Outside the trace a marker keeps its own frequency and has no level.
        QTest::newRow("below the trace")
            << QList<Marker>{{50, false}} << 0 << t << "1" << 50.0 << kNaN << 0.0 << kNaN;
        QTest::newRow("empty trace")
            << QList<Marker>{{240, false}} << 0 << Trace() << "1" << 240.0 << kNaN << 0.0 << kNaN;
        // The reference is the first marker in the list that is no delta marker: 110 Hz snaps to
        // 100 Hz at -10. The fourth marker snaps from 420 to 400 Hz at -40, which gives 300 Hz and
        // -30. The marker at 490 Hz plays no part.
        QTest::newRow("delta against first absolute")
            << QList<Marker>{{390, true}, {110, false}, {490, false}, {420, true}} << 3 << t << "D4"
            << 400.0 << -40.0 << 300.0 << -30.0;
        // The reference snaps from 290 to 300 Hz even though that point has no level, so the
        // distance is 510 - 300 = 210 Hz while the level difference is NaN.
        QTest::newRow("reference without level") << QList<Marker>{{290, false}, {510, true}} << 1
                                                 << t << "D2" << 510.0 << kNaN << 210.0 << kNaN;
        // Without an absolute marker there is nothing to measure from: the distance is 0 and the
        // level difference NaN.
        QTest::newRow("only delta markers") << QList<Marker>{{100, true}, {200, true}} << 1 << t
                                            << "D2" << 200.0 << -20.0 << 0.0 << kNaN;
        // Numbers of several digits: every marker at 200 Hz, the last of them a delta marker.
        for (const int count : {10, 1000}) {
            QList<Marker> many(count, Marker{200, false});
            many.last().delta = true;
            QTest::addRow("marker %d of %d", count, count)
                << many << count - 1 << t << "D" + QString::number(count) << 200.0 << -20.0 << 0.0
                << 0.0;
        }
        QTest::newRow("absolute marker 10") << QList<Marker>(10, Marker{300, false}) << 9 << t
                                            << "10" << 300.0 << kNaN << 0.0 << kNaN;
    }
    void readout() {
        QFETCH(QList<Marker>, markers);
        QFETCH(int, index);
        QFETCH(Trace, trace);
        MarkerStore s = storeOf(markers);
        // Levels may be NaN, which never equals itself, so they are fetched here and compared
        // through sameLevel.
        QFETCH(double, level);
        QFETCH(double, deltaLevel);
        // One marker alone, and among the rows of all.
        const QList<MarkerRow> rows = s.readouts(trace);
        QCOMPARE(rows.size(), markers.size());
        // Both ways of asking must give the same row, so the same checks run on each.
        for (const MarkerRow& row : {s.readout(index, trace), rows[index]}) {
            QTEST(row.name, "name");
            QTEST(row.hz, "hz");
            QVERIFY(sameLevel(row.level, level));
            QTEST(row.deltaHz, "deltaHz");
            QVERIFY(sameLevel(row.deltaLevel, deltaLevel));
        }
        QVERIFY(s.readout(int(markers.size()), trace).name.isEmpty()); // no such marker
    }

    void namesComeFromTheEarlierRows() {
        const Trace t = makeTrace(100, 500, {-10, -20, kNaN, -40, -50});
        MarkerStore s = storeOf({{100, false}, {200, true}, {300, false}});
        const QList<MarkerRow> earlier = s.readouts(t);
        // The first marker's name changes from "1" to "D1", and the added marker has no earlier
        // row to take a name from.
        s.setDelta(0, true);
        s.add(400);
        const QList<MarkerRow> rows = s.readouts(t, earlier);
        QStringList names;
        for (const MarkerRow& row : rows)
            names << row.name;
        QCOMPARE(names, QStringList({"D1", "D2", "3", "4"}));
        // A name that stays is the earlier string itself; one that changed is new.
        QCOMPARE(rows[1].name.constData(), earlier[1].name.constData());
        QCOMPARE(rows[2].name.constData(), earlier[2].name.constData());
        QVERIFY(rows[0].name.constData() != earlier[0].name.constData());
        QCOMPARE(rows[3].level, -40.0);
    }

    void peak_data() {
        QTest::addColumn<Trace>("trace");
        QTest::addColumn<bool>("max");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("level");
        // An exact parabola with its vertex at 5.3 points (530 Hz, -10 dBm).
        QList<double> parabola;
        // Eleven points over 0 to 1000 Hz lie 100 Hz apart. The highest is point 5 with -10 - 0.09
        // = -10.09, so the vertex at 530 Hz can only come from refining with the neighbours.
        for (int i = 0; i <= 10; ++i)
            parabola.append(-10 - (i - 5.3) * (i - 5.3));
        QList<double> dip;
        // Mirrors the curve into a minimum: the vertex level -10 becomes 10 - 100 = -90 at the
        // same frequency.
        for (double y : parabola)
            dip.append(-y - 100);
        QTest::newRow("parabola vertex") << makeTrace(0, 1000, parabola) << true << 530.0 << -10.0;
        QTest::newRow("dip vertex") << makeTrace(0, 1000, dip) << false << 530.0 << -90.0;
        QTest::newRow("all NaN") << makeTrace(0, 100, {kNaN, kNaN}) << true << kNaN << kNaN;
        QTest::newRow("no levels") << Trace() << true << kNaN << kNaN;
        // The first -10 wins, and its equal neighbours of -30 leave the position unshifted.
        QTest::newRow("first of equal maxima")
            << makeTrace(0, 400, {-30, -10, -30, -10, -30}) << true << 100.0 << -10.0;
        // An end point has a neighbour on one side only, so it is reported as it is.
        QTest::newRow("at the first point")
            << makeTrace(0, 200, {-5, -10, -20}) << true << 0.0 << -5.0;
        QTest::newRow("at the last point")
            << makeTrace(0, 200, {-20, -10, -5}) << true << 200.0 << -5.0;
        // The peak at 200 Hz has a NaN neighbour, so it is not refined; otherwise NaN would spread
        // into the result.
        QTest::newRow("next to NaN")
            << makeTrace(0, 300, {-20, kNaN, -5, -10}) << true << 200.0 << -5.0;
        QTest::newRow("NaN skipped in scan")
            << makeTrace(0, 300, {kNaN, -30, -40, -50}) << true << 100.0 << -30.0;
        // Equal levels have no curvature to divide by, so the first point is returned.
        QTest::newRow("flat top unrefined")
            << makeTrace(0, 400, {-10, -10, -10, -10, -10}) << true << 0.0 << -10.0;
    }
    void peak() {
        QFETCH(Trace, trace);
        QFETCH(bool, max);
        QFETCH(double, hz);
        QFETCH(double, level);
        const PeakPoint p = tracePeak(trace, max);
        QVERIFY2(sameLevel(p.hz, hz, 1e-6), qPrintable(QString::number(p.hz, 'g', 12)));
        QVERIFY2(sameLevel(p.level, level, 1e-9), qPrintable(QString::number(p.level, 'g', 12)));
    }

    void peakIndexIsTheFirstHighestNumber_data() {
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<int>("index");
        // -1 stands for no peak, whether the trace is empty or holds NaN only.
        QTest::newRow("no levels") << QList<double>{} << -1;
        QTest::newRow("NaN only") << QList<double>{kNaN, kNaN} << -1;
        QTest::newRow("first of equal highest") << QList<double>{-30, -10, -20, -10} << 1;
        QTest::newRow("NaN before the highest") << QList<double>{kNaN, -50, -5, kNaN} << 2;
        QTest::newRow("highest first") << QList<double>{0, -1, -2} << 0;
    }
    void peakIndexIsTheFirstHighestNumber() {
        QFETCH(QList<double>, levels);
        QFETCH(int, index);
        QCOMPARE(peakIndex(makeTrace(0, 100, levels)), index);
    }

    void symmetricPeakStaysOnItsPoint() {
        // Spaced logarithmically, with equal levels on both sides of point 2, so refining must not
        // move the peak off that point's frequency.
        const Trace t = makeTrace(1000, 2000, {-30, -12, -10, -12, -30}, true);
        const PeakPoint p = refinePeak(t, 2);
        QCOMPARE(p.hz, t.frequencyAt(2));
        QVERIFY(sameLevel(p.level, -10, 1e-9));
        // The trace has five points; an index beyond them gives NaN.
        QVERIFY(std::isnan(refinePeak(t, 9).hz));
    }
};

QTEST_GUILESS_MAIN(TestMarkerStore)
#include "test_marker_store.moc"
