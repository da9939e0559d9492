/*
 * Drives the markers of the main window through mouse, keys, buttons, table cells and the plot's
 * own signals, and checks that the session's marker store, the table model and the plot agree
 * after each step. A test usually feeds a 21-point trace first, because markers snap to its
 * points; without one they keep the exact frequency. Many steps act on the selected marker, and a
 * newly added marker becomes the selected one, so the order of adding and selecting matters. An
 * index of -1 stands for no selection. init() opens a window for every test, and the test of
 * stored markers replaces it with a new one.
 */
#include "window_fixture.h"

#include "ui/marker_model.h"
#include "ui/spectrum_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr double kStart = 433800000; // 21 points in steps of 10 kHz up to 434 MHz
constexpr double kStep = 10000;

// Equal levels give the trace no peak, so the frequency alone decides where a marker lands.
QList<double> flatLevels(int n, double level = -40) {
    return QList<double>(n, level);
}

// A peak at point 10 whose top leans so far right that the refined peak lies next to point 11.
QList<double> leaningPeak() {
    QList<double> l = flatLevels(21);
    l[9] = -15;
    l[10] = -10;
    // Only 0.01 dB below the top at point 10. The highest single point is 433.90 MHz, but the
    // tests expect 433.91 MHz, so a marker set without refining the peak would be caught.
    l[11] = -10.01;
    l[12] = -10.5;
    l[13] = -15;
    return l;
}

} // namespace

class TestWindowMarkers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void doubleClickAdds_data();
    void doubleClickAdds();
    void addAndPeakButtons_data();
    void addAndPeakButtons();
    void arrowKeysStep_data();
    void arrowKeysStep();
    void dragMovesAndDeletes();
    void deltaMarker();
    void editFrequencyCell_data();
    void editFrequencyCell();
    void selectionFollowsTableAndPlot();
    void buttonsFollowSelection();
    void markersFromTheSettingsFile_data();
    void markersFromTheSettingsFile();

private:
    SpectrumView* spectrum() { return f->child<SpectrumView>("spectrum"); }
    QTableView* table() { return f->child<QTableView>("markerTable"); }
    // The cast gives null if the table shows some other model, so the tests rely on the table
    // being bound to the marker model directly.
    MarkerModel* model() { return qobject_cast<MarkerModel*>(table()->model()); }
    MarkerStore& store() { return f->session().markerEdits(); }
    QPushButton* button(const char* name) { return f->child<QPushButton>(name); }
    // Turns a frequency into a widget position at half the height of the plot. The replot comes
    // first so that the axis and its rectangle match the current range. Rounding to a whole pixel
    // means that the position reads back as a slightly different frequency.
    QPoint plotPoint(double hz) {
        spectrum()->replot();
        const QRect r = spectrum()->axisRect()->rect();
        return QPoint(int(std::lround(spectrum()->xAxis->coordToPixel(hz))), r.center().y());
    }
    std::unique_ptr<WindowFixture> f;
};

void TestWindowMarkers::init() {
    // The window opens with the fixture's untouched settings; a test that needs a file of its own
    // must replace the fixture.
    f = std::make_unique<WindowFixture>();
    f->open();
}

void TestWindowMarkers::cleanup() {
    // Closes without asking whether there is a window, so every test has to leave one open.
    f->close();
    f.reset();
}

void TestWindowMarkers::doubleClickAdds_data() {
    QTest::addColumn<bool>("withTrace");
    QTest::newRow("snapped to the nearest point") << true;
    QTest::newRow("exact without levels") << false;
}

void TestWindowMarkers::doubleClickAdds() {
    QFETCH(bool, withTrace);
    // Both branches cover 433.8 to 434 MHz, but the second sets only the sweep range and supplies
    // no levels, so there is nothing to snap to.
    if (withTrace)
        f->feed(kStart, kStep, flatLevels(21));
    else
        f->session().setConfig([] {
            SweepConfig c;
            c.startHz = kStart;
            c.stopHz = kStart + 20 * kStep;
            return c;
        }());
    // Set by hand so that the pixel positions below refer to the same 200 kHz span in both rows.
    spectrum()->setFrequencyRange(false, kStart, kStart + 20 * kStep);
    // 433.9213 MHz is 1.3 kHz above point 12 and far from point 13, so with a trace the marker
    // must land on 433.92 MHz.
    const QPoint p = plotPoint(433921300);
    QTest::mouseDClick(spectrum(), Qt::LeftButton, Qt::NoModifier, p);

    QCOMPARE(store().markers.size(), 1);
    QCOMPARE(store().selected, 0);
    // The click hits a whole pixel, so the unsnapped marker is compared with the frequency of that
    // pixel and not with the one asked for.
    const double clicked = spectrum()->xAxis->pixelToCoord(p.x());
    QCOMPARE(store().markers[0].hz, withTrace ? 433920000.0 : clicked);
    QCOMPARE(model()->rowCount(), 1);
    QCOMPARE(spectrum()->markerList().size(), 1);
    QVERIFY(spectrum()->markerList()[0].selected);
}

void TestWindowMarkers::addAndPeakButtons_data() {
    QTest::addColumn<bool>("withTrace");
    QTest::addColumn<bool>("preselect");
    QTest::addColumn<QByteArray>("buttonName");
    QTest::addColumn<int>("markerCount");
    QTest::addColumn<double>("expectedHz");

    // 150 MHz, the middle of the range that the test sets before any trace is fed.
    const double centre = (100e6 + 200e6) / 2;
    const double refinedPeak = kStart + 11 * kStep;
    QTest::newRow("add without data: sweep centre")
        << false << false << QByteArray("addMarkerButton") << 1 << centre;
    QTest::newRow("add with data: refined peak snapped")
        << true << false << QByteArray("addMarkerButton") << 1 << refinedPeak;
    QTest::newRow("add with a selection adds another")
        << true << true << QByteArray("addMarkerButton") << 2 << refinedPeak;
    QTest::newRow("to peak moves the selected marker")
        << true << true << QByteArray("peakMarkerButton") << 1 << refinedPeak;
}

void TestWindowMarkers::addAndPeakButtons() {
    QFETCH(bool, withTrace);
    QFETCH(bool, preselect);
    QFETCH(QByteArray, buttonName);
    QFETCH(int, markerCount);
    QFETCH(double, expectedHz);

    // This range lies far from the fed trace, so a marker at 150 MHz in a row with levels would
    // show that the trace was ignored.
    SweepConfig c;
    c.startHz = 100e6;
    c.stopHz = 200e6;
    f->session().setConfig(c);
    if (withTrace)
        f->feed(kStart, kStep, leaningPeak());
    if (preselect) {
        // The new marker at the first point becomes the selected one, which gives the peak button
        // something to move and the add button something to leave alone.
        emit spectrum()->markerAddRequested(kStart);
        QCOMPARE(store().selected, 0);
    }
    QTest::mouseClick(button(buttonName.constData()), Qt::LeftButton);
    QCOMPARE(store().markers.size(), markerCount);
    // Adding selects the new last marker, index 1 of two; moving to the peak keeps the single
    // marker at index 0.
    QCOMPARE(store().selected, markerCount - 1);
    QCOMPARE(store().markers.last().hz, expectedHz);
}

void TestWindowMarkers::arrowKeysStep_data() {
    QTest::addColumn<int>("fromPoint");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toPoint");
    QTest::newRow("right") << 5 << int(Qt::Key_Right) << 6;
    QTest::newRow("left") << 5 << int(Qt::Key_Left) << 4;
    // Point 20 is the last of 21: a step beyond either end leaves the marker where it is instead
    // of wrapping round.
    QTest::newRow("right on the last point") << 20 << int(Qt::Key_Right) << 20;
    QTest::newRow("left on the first point") << 0 << int(Qt::Key_Left) << 0;
}

void TestWindowMarkers::arrowKeysStep() {
    QFETCH(int, fromPoint);
    QFETCH(int, key);
    QFETCH(int, toPoint);

    f->feed(kStart, kStep, flatLevels(21));
    // The extra 1200 Hz is dropped by snapping: from point 5, 433.8512 MHz becomes 433.85 MHz, and
    // one step to the right gives 433.86 MHz.
    emit spectrum()->markerAddRequested(kStart + fromPoint * kStep + 1200);
    spectrum()->setFocus();
    QTest::keyClick(spectrum(), Qt::Key(key));
    QCOMPARE(store().markers[0].hz, kStart + toPoint * kStep);

    // Without a selection the keys move nothing.
    emit spectrum()->markerSelectRequested(-1);
    // The key goes to the same widget as before, so only the missing selection can account for the
    // marker staying put.
    QTest::keyClick(spectrum(), Qt::Key(key));
    QCOMPARE(store().markers[0].hz, kStart + toPoint * kStep);
}

void TestWindowMarkers::dragMovesAndDeletes() {
    f->feed(kStart, kStep, flatLevels(21));
    spectrum()->setFrequencyRange(false, kStart, kStart + 20 * kStep);
    emit spectrum()->markerAddRequested(kStart + 5 * kStep);
    // Adding has selected the marker; the selection is cleared so that the press below has to
    // restore it.
    emit spectrum()->markerSelectRequested(-1);
    // Builds the events by hand to control the held buttons: a move names no button as its cause
    // but still carries the left one as held. sendEvent() delivers at once, so the result can be
    // checked on the next line.
    const auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), spectrum()->mapToGlobal(QPointF(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(spectrum(), &e);
    };

    // Pressing on the marker selects it; dragging moves it to the nearest point.
    send(QEvent::MouseButtonPress, plotPoint(kStart + 5 * kStep), Qt::LeftButton);
    QCOMPARE(store().selected, 0);
    // 3.1 kHz past point 12 is less than half a step of 10 kHz, so the marker goes back to that
    // point, 433.92 MHz.
    send(QEvent::MouseMove, plotPoint(kStart + 12 * kStep + 3100), Qt::LeftButton);
    QCOMPARE(store().markers[0].hz, kStart + 12 * kStep);
    QCOMPARE(model()->index(0, 1).data().toString(), QString("433.92 MHz"));
    send(QEvent::MouseButtonRelease, plotPoint(kStart + 12 * kStep), Qt::NoButton);
    QCOMPARE(store().markers.size(), 1);

    // Released outside the plot, the marker is gone.
    send(QEvent::MouseButtonPress, plotPoint(kStart + 12 * kStep), Qt::LeftButton);
    // No move event comes before this release, so the place of the release alone must be enough to
    // delete the marker.
    send(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
    QCOMPARE(store().markers.size(), 0);
    QCOMPARE(model()->rowCount(), 0);
}

void TestWindowMarkers::deltaMarker() {
    // Marker 1 will stand at 433.83 MHz with -30 dBm and marker 2 at 433.88 MHz with -42.5 dBm,
    // which makes the differences +50 kHz and -12.5 dB.
    QList<double> levels = flatLevels(21);
    levels[3] = -30;
    levels[8] = -42.5;
    f->feed(kStart, kStep, levels);
    emit spectrum()->markerAddRequested(kStart + 3 * kStep);
    emit spectrum()->markerAddRequested(kStart + 8 * kStep);
    // Acts on the selected marker, which is the one added last.
    QTest::mouseClick(button("deltaMarkerButton"), Qt::LeftButton);

    QVERIFY(store().markers[1].delta);
    // Columns 0 to 4 hold the name, frequency, level, frequency difference and level difference.
    const auto cell = [this](int r, int c) { return model()->index(r, c).data().toString(); };
    QCOMPARE(cell(1, 0), QString("D2"));
    QCOMPARE(cell(1, 3), QString("+50 kHz"));
    QCOMPARE(cell(1, 4), QString("-12.5 dB"));
    QCOMPARE(cell(0, 3), QString());
    // The readout lines are made while the box shows, from the moment it is switched on.
    QVERIFY(spectrum()->markerList()[1].text.isEmpty());
    QObject menu;
    // The action is found by its text; if none matches, nothing is triggered and the check of
    // readoutShown() below fails.
    for (QAction* action : spectrum()->buildContextMenu(plotPoint(kStart), &menu))
        if (action->text() == "Marker readout on graph")
            action->trigger();
    QVERIFY(spectrum()->readoutShown());
    const QList<MarkerLabel> labels = spectrum()->markerList();
    QCOMPARE(labels[1].name, QString("D2"));
    QCOMPARE(labels[1].text, QString("D2: +50 kHz  -12.5 dB"));
    QCOMPARE(labels[0].text, QString("1: 433.83 MHz  -30.0 dBm"));

    // A new unit shows at once in the table and on the plot.
    auto* scale = f->child<QComboBox>("scaleCombo");
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // signal is sent by hand. Entry 3 is dBW, 30 dB below the figure in dBm: -30 dBm becomes -60
    // dBW.
    scale->setCurrentIndex(3);
    emit scale->activated(3);
    QCOMPARE(cell(0, 2), QString("-60.0 dBW"));
    QCOMPARE(spectrum()->markerList()[0].text, QString("1: 433.83 MHz  -60.0 dBW"));

    // With every marker a delta marker there is no reference: absolute form, empty cells.
    emit spectrum()->markerDeltaRequested(0);
    // The name keeps its D, but the text falls back to the marker's own values: -42.5 dBm is -72.5
    // dBW.
    QCOMPARE(cell(1, 3), QString());
    QCOMPARE(spectrum()->markerList()[1].text, QString("D2: 433.88 MHz  -72.5 dBW"));
    QCOMPARE(spectrum()->markerList()[0].name, QString("D1"));
}

void TestWindowMarkers::editFrequencyCell_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expectedHz");
    // A number without a unit is read as MHz. The result lies outside the fed trace and off its
    // grid, and is still taken as typed.
    QTest::newRow("MHz, not snapped") << "100.0037" << 100003700.0;
    QTest::newRow("kHz") << "100k" << 100000.0;
    // Text that is no frequency leaves the marker at 433.82 MHz.
    QTest::newRow("refused") << "abc" << kStart + 2 * kStep;
}

void TestWindowMarkers::editFrequencyCell() {
    QFETCH(QString, typed);
    QFETCH(double, expectedHz);

    f->feed(kStart, kStep, flatLevels(21));
    emit spectrum()->markerAddRequested(kStart + 2 * kStep);
    const QModelIndex cell = model()->index(0, 1);
    table()->setCurrentIndex(cell);
    table()->edit(cell);
    // An item view places its editor inside the viewport, so the open editor is found there, and
    // its absence later shows that editing has ended.
    auto* editor = table()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("433.820000"));
    // With the old text selected, the typed text replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!table()->viewport()->findChild<QLineEdit*>()); // the commit is queued
    QCOMPARE(store().markers[0].hz, expectedHz);
    QCOMPARE(model()->markerRows()[0].hz, expectedHz);
}

void TestWindowMarkers::selectionFollowsTableAndPlot() {
    f->feed(kStart, kStep, flatLevels(21));
    // The markers go to points 2, 7 and 12, and the last one added ends up selected.
    for (int i = 0; i < 3; ++i)
        emit spectrum()->markerAddRequested(kStart + (2 + 5 * i) * kStep);
    QCOMPARE(store().selected, 2);

    // A click in the table selects in the store and on the plot.
    const QRect row1 = table()->visualRect(model()->index(1, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, row1.center());
    QCOMPARE(store().selected, 1);
    QVERIFY(spectrum()->markerList()[1].selected);
    QVERIFY(!spectrum()->markerList()[2].selected);

    // A selection on the plot moves the table's row; a refresh keeps it.
    emit spectrum()->markerSelectRequested(0);
    QCOMPARE(table()->currentIndex().row(), 0);
    QVERIFY(table()->selectionModel()->isRowSelected(0, {}));
    QVERIFY(!table()->selectionModel()->isRowSelected(1, {}));
    // New levels refresh the table's contents; the current row and the store's selection must
    // outlast that.
    f->feed(kStart, kStep, flatLevels(21, -45));
    QCOMPARE(table()->currentIndex().row(), 0);
    QCOMPARE(store().selected, 0);

    // Clearing the selection on the plot clears the table's.
    emit spectrum()->markerSelectRequested(-1);
    QVERIFY(!table()->selectionModel()->hasSelection());
    QCOMPARE(store().selected, -1);

    // Delete on the plot removes the selected marker and the model shrinks.
    emit spectrum()->markerSelectRequested(1);
    spectrum()->setFocus();
    QTest::keyClick(spectrum(), Qt::Key_Delete);
    QCOMPARE(store().markers.size(), 2);
    // After a deletion nothing is selected; the selection does not pass to a neighbour.
    QCOMPARE(store().selected, -1);
    QCOMPARE(model()->rowCount(), 2);
}

void TestWindowMarkers::buttonsFollowSelection() {
    // The flags are in the order add, to peak, delta, delete, clear.
    const auto states = [this] {
        return QList<bool>{
            button("addMarkerButton")->isEnabled(), button("peakMarkerButton")->isEnabled(),
            button("deltaMarkerButton")->isEnabled(), button("deleteMarkerButton")->isEnabled(),
            button("clearMarkersButton")->isEnabled()};
    };
    QCOMPARE(states(), (QList<bool>{true, false, false, false, false}));
    QCOMPARE(model()->rowCount(), 0);

    QTest::mouseClick(button("addMarkerButton"), Qt::LeftButton);
    QCOMPARE(states(), (QList<bool>{true, true, true, true, true}));
    emit spectrum()->markerSelectRequested(-1);
    // Clearing needs only that markers exist, while to peak, delta and delete need a selected one.
    QCOMPARE(states(), (QList<bool>{true, false, false, false, true}));
    emit spectrum()->markerSelectRequested(0);
    QTest::mouseClick(button("deleteMarkerButton"), Qt::LeftButton);
    QCOMPARE(store().markers.size(), 0);
    QCOMPARE(states(), (QList<bool>{true, false, false, false, false}));

    QTest::mouseClick(button("addMarkerButton"), Qt::LeftButton);
    QTest::mouseClick(button("addMarkerButton"), Qt::LeftButton);
    QTest::mouseClick(button("clearMarkersButton"), Qt::LeftButton);
    QCOMPARE(store().markers.size(), 0);
    QCOMPARE(model()->rowCount(), 0);
}

void TestWindowMarkers::markersFromTheSettingsFile_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("told");
    QTest::newRow("the limit") << kMaxMarkers << false;
    // The surplus entry is dropped and a message says so; exactly at the limit no message may
    // appear.
    QTest::newRow("one more") << kMaxMarkers + 1 << true;
}

void TestWindowMarkers::markersFromTheSettingsFile() {
    QFETCH(int, stored);
    QFETCH(bool, told);
    // The window from init() has already started with its own settings, so a new fixture is needed
    // whose file is written before it opens.
    f->close();
    f = std::make_unique<WindowFixture>();
    QStringList list;
    // Entry i is i Hz above 433.8 MHz, so the frequency of the last loaded marker tells which
    // entry it came from and shows that the first ones were kept.
    for (int i = 1; i <= stored; ++i)
        list << QString::number(433800000 + i);
    // Qt's INI reader takes a bare semicolon as the start of a comment, so the list has to stand
    // in quotes.
    f->writeIni("[markers]\nlist=\"" + list.join(';').toLatin1() + "\"\n");
    f->open();
    QCOMPARE(store().markers.size(), kMaxMarkers);
    QCOMPARE(store().markers.last().hz, 433800000.0 + kMaxMarkers);
    const QString message = QStringLiteral("Only the first 1000 markers were loaded");
    QCOMPARE(f->probe().messageLog().contains(message), told);
}

QTEST_MAIN(TestWindowMarkers)
#include "test_window_markers.moc"
