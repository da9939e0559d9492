/*
 * Feeds lists of marker rows with a unit, a relative flag and a resolution to
 * MarkerModel::setMarkers and checks what a table would read back and be told. Texts, roles and
 * headers are read through data, flags and headerData, while signal spies catch resets, changed
 * cells and edits. An edit travels the other way: setData only announces the wanted frequency, and
 * the rows stay as they are until the next setMarkers. A different number of rows leads to a
 * reset, an equal number to narrow dataChanged signals. Each test builds its own model, so the
 * tests share nothing but constants and two helpers.
 */
#include "ui/marker_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Marks a value that does not exist. NaN is unequal to itself, yet the row "nothing" in
// changesAreNarrow_data sets NaN fields twice and expects no signal, so the model must not take
// NaN after NaN for a change.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The defaults describe a marker without a delta: distance 0 and a NaN level difference.
MarkerRow row(const QString& name, double hz, double level, double deltaHz = 0,
              double deltaLevel = kNaN) {
    MarkerRow r;
    r.name = name;
    r.hz = hz;
    r.level = level;
    r.deltaHz = deltaHz;
    r.deltaLevel = deltaLevel;
    return r;
}

// An invalid variant turns into an empty string here, so these texts cannot tell a cell without
// data from an empty one.
QStringList displayRow(const MarkerModel& model, int r) {
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.data(model.index(r, c), Qt::DisplayRole).toString();
    return texts;
}

// A reference, an absolute marker and a delta marker.
const QList<MarkerRow> kChangeRows{row("1", 1e6, -50), row("2", 2e6, -40),
                                   row("D3", 3e6, -42, 1e6, 8)};

} // namespace

class TestMarkerModel : public QObject {
    Q_OBJECT
private slots:
    void displayTexts_data();
    void displayTexts();
    void rolesAndFlags();
    void headers();
    void editFrequency_data();
    void editFrequency();
    void refreshKeepsCurrentRow();
    void changesAreNarrow_data();
    void changesAreNarrow();
    void modelContract();
};

// The unit travels as an int, so that a value outside LevelUnit can be tried as well.
void TestMarkerModel::displayTexts_data() {
    QTest::addColumn<MarkerRow>("input");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QStringList>("expected");

    // The resolution sets the decimals: 10 kHz leaves two digits of a MHz value, 433.92, while 1
    // Hz in the next row gives six.
    QTest::newRow("absolute dBm") << row("1", 433920000, -51.5) << 0 << false << 10000.0
                                  << QStringList{"1", "433.92 MHz", "-51.5 dBm", "", ""};
    QTest::newRow("no level") << row("2", 1e6, kNaN) << 0 << false << 1.0
                              << QStringList{"2", "1.000000 MHz", "-", "", ""};
    QTest::newRow("delta below reference")
        << row("D2", 101500000, -60, -1500000, -3.04) << 0 << false << 100000.0
        << QStringList{"D2", "101.5 MHz", "-60.0 dBm", "-1.5 MHz", "-3.0 dB"};
    // Zero is a real difference and is shown with a plus sign. The distance is also 0 in "delta
    // without reference"; only the NaN level difference there leaves both cells empty.
    QTest::newRow("delta above reference, zero distance")
        << row("D3", 1000, -20, 0, 0) << 0 << false << 1.0
        << QStringList{"D3", "1.000 kHz", "-20.0 dBm", "+0 Hz", "+0.0 dB"};
    // A distance of 250 kHz is written out although it is finer than the resolution of 1 MHz,
    // which rounds the frequency itself to 2.000 GHz.
    QTest::newRow("delta positive")
        << row("D4", 2e9, -10, 250000, 12.21) << 0 << false << 1e6
        << QStringList{"D4", "2.000 GHz", "-10.0 dBm", "+250 kHz", "+12.2 dB"};
    // A delta marker without reference: deltaHz 0, deltaLevel NaN, cells empty.
    QTest::newRow("delta without reference") << row("D1", 5e6, -40) << 0 << false << 1000.0
                                             << QStringList{"D1", "5.000 MHz", "-40.0 dBm", "", ""};
    QTest::newRow("normalized") << row("1", 5e6, -3) << 0 << true << 1000.0
                                << QStringList{"1", "5.000 MHz", "-3.0 dB", "", ""};
    // At 50 ohms dBµV lies about 107 above dBm, so -97 dBm gives 10.0.
    QTest::newRow("dBuV") << row("1", 5e6, -97) << 2 << false << 1000.0
                          << QStringList{"1", "5.000 MHz", "10.0 dBµV", "", ""};
    QTest::newRow("unknown unit shows dBm") << row("1", 5e6, -40) << 42 << false << 1000.0
                                            << QStringList{"1", "5.000 MHz", "-40.0 dBm", "", ""};
    // Six decimals of a MHz value are 1 Hz; a finer resolution adds no more.
    QTest::newRow("resolution below 1 Hz") << row("1", 1234567, -40) << 0 << false << 0.001
                                           << QStringList{"1", "1.234567 MHz", "-40.0 dBm", "", ""};
    QTest::newRow("NaN resolution counts as 1 Hz")
        << row("1", 1234567, -40) << 0 << false << kNaN
        << QStringList{"1", "1.234567 MHz", "-40.0 dBm", "", ""};
}

void TestMarkerModel::displayTexts() {
    QFETCH(MarkerRow, input);
    QFETCH(int, unit);
    QFETCH(bool, relative);
    QFETCH(double, resolution);
    QFETCH(QStringList, expected);

    MarkerModel model;
    model.setMarkers({input}, LevelUnit(unit), relative, resolution);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(displayRow(model, 0), expected);
}

void TestMarkerModel::rolesAndFlags() {
    MarkerModel model;
    model.setMarkers({row("1", 433920000, -50), row("D2", 1e5, kNaN, -433820000, kNaN)},
                     LevelUnit::Dbm, false, 1);

    QCOMPARE(model.columnCount(), 5);
    // The table is flat: a valid cell as parent has neither rows nor columns below it.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);

    for (int c = 0; c < 5; ++c) {
        const QModelIndex i = model.index(0, c);
        const int align = model.data(i, Qt::TextAlignmentRole).toInt();
        QCOMPARE(align, int((c == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter));
        // Column 1, the frequency, is the one a user can edit, and likewise the one with data
        // under EditRole.
        QCOMPARE(bool(model.flags(i) & Qt::ItemIsEditable), c == 1);
        QVERIFY(model.flags(i) & Qt::ItemIsSelectable);
        QCOMPARE(model.data(i, Qt::EditRole).isValid(), c == 1);
        QVERIFY(!model.data(i, Qt::ToolTipRole).isValid());
    }
    // The editor starts with a bare number in MHz, without unit. A bare number is read as MHz on
    // the way back, so confirming it unchanged keeps the frequency to 1 Hz.
    QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toString(), QString("433.920000"));
    QCOMPARE(model.data(model.index(1, 1), Qt::EditRole).toString(), QString("0.100000"));
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    // Row 2 is one past the end of the two rows.
    QVERIFY(!model.data(model.index(2, 0), Qt::DisplayRole).isValid());
}

void TestMarkerModel::headers() {
    MarkerModel model;
    const QStringList expected{"Marker", "Frequency", "Level", "Δ Frequency", "Δ Level"};
    for (int s = 0; s < 5; ++s)
        QCOMPARE(model.headerData(s, Qt::Horizontal, Qt::DisplayRole).toString(), expected[s]);
    QVERIFY(!model.headerData(5, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// In the refused rows hz is only a filler; editFrequency compares it for accepted input alone.
void TestMarkerModel::editFrequency_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("hz");

    QTest::newRow("bare number is MHz") << 1 << int(Qt::EditRole) << "100" << true << 100e6;
    QTest::newRow("kilo prefix") << 1 << int(Qt::EditRole) << "100k" << true << 100e3;
    QTest::newRow("giga with unit") << 1 << int(Qt::EditRole) << "2.4GHz" << true << 2.4e9;
    QTest::newRow("decimal comma") << 1 << int(Qt::EditRole) << "433,92" << true << 433.92e6;
    QTest::newRow("hertz") << 1 << int(Qt::EditRole) << "750 Hz" << true << 750.0;
    QTest::newRow("not a number") << 1 << int(Qt::EditRole) << "abc" << false << 0.0;
    QTest::newRow("empty") << 1 << int(Qt::EditRole) << "" << false << 0.0;
    // Too large for a double, so it is not a finite frequency and must be refused like text that
    // is no number.
    QTest::newRow("infinite") << 1 << int(Qt::EditRole) << "1e999" << false << 0.0;
    QTest::newRow("display role") << 1 << int(Qt::DisplayRole) << "100" << false << 0.0;
    QTest::newRow("level column") << 2 << int(Qt::EditRole) << "100" << false << 0.0;
}

void TestMarkerModel::editFrequency() {
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, hz);

    MarkerModel model;
    // The second of two rows is edited, so the row number in the signal must be 1 and cannot match
    // by being a default 0.
    model.setMarkers({row("1", 1e6, -50), row("2", 2e6, -50)}, LevelUnit::Dbm, false, 1);
    QSignalSpy edited(&model, &MarkerModel::frequencyEdited);
    QSignalSpy changed(&model, &MarkerModel::dataChanged);

    QCOMPARE(model.setData(model.index(1, column), text, role), accepted);
    QCOMPARE(edited.size(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(edited[0][0].toInt(), 1);
        // QCOMPARE compares doubles with a small relative tolerance, so 433.92e6 need not agree to
        // the last bit.
        QCOMPARE(edited[0][1].toDouble(), hz);
    }
    // The rows change only when the window refreshes the model.
    QCOMPARE(changed.size(), 0);
    // Holds for accepted edits too: the model keeps 2 MHz even after announcing the new frequency.
    QCOMPARE(model.markerRows()[1].hz, 2e6);
}

void TestMarkerModel::refreshKeepsCurrentRow() {
    MarkerModel model;
    QTableView table;
    table.setModel(&model);
    QSignalSpy reset(&model, &MarkerModel::modelReset);
    QSignalSpy changed(&model, &MarkerModel::dataChanged);

    // From empty to empty there is nothing to tell, so neither a reset nor a change may be
    // signalled.
    model.setMarkers({}, LevelUnit::Dbm, false, 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 0);

    const QList<MarkerRow> three{row("1", 1e6, -50), row("2", 2e6, -40), row("3", 3e6, -30)};
    model.setMarkers(three, LevelUnit::Dbm, false, 1);
    QCOMPARE(reset.size(), 1);
    // A model reset clears the current cell of a view. Finding row 1 still current after the next
    // update shows that the update came without a reset.
    table.setCurrentIndex(model.index(1, 0));

    QList<MarkerRow> moved = three;
    moved[1].level = -20;
    model.setMarkers(moved, LevelUnit::Dbm, false, 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(changed.size(), 1);
    // Both corners name the same cell, row 1 in the level column, so the neighbours are not
    // redrawn.
    QCOMPARE(changed[0][0].value<QModelIndex>(), model.index(1, 2));
    QCOMPARE(changed[0][1].value<QModelIndex>(), model.index(1, 2));
    QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{Qt::DisplayRole});
    QCOMPARE(table.currentIndex().row(), 1);
    QCOMPARE(model.data(model.index(1, 2)).toString(), QString("-20.0 dBm"));

    // Going from three rows to two changes the count, which calls for a second reset; the number
    // of dataChanged signals stays at one.
    model.setMarkers(moved.mid(0, 2), LevelUnit::Dbm, false, 1);
    QCOMPARE(reset.size(), 2);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.rowCount(), 2);
}

void TestMarkerModel::changesAreNarrow_data() {
    QTest::addColumn<QList<MarkerRow>>("next");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("resolution");
    // Each announced span as a rectangle of columns (x) and rows (y).
    QTest::addColumn<QList<QRect>>("spans");
    const QList<MarkerRow> rows = kChangeRows;
    // Changes a copy of the rows, so each case differs from kChangeRows in just the fields its
    // function touches.
    const auto with = [&](const std::function<void(QList<MarkerRow>&)>& change) {
        QList<MarkerRow> next = rows;
        change(next);
        return next;
    };
    const auto column = [](int c, int first, int last) {
        // Built from two corner points, a QRect includes both, so first equal to last gives a
        // single cell.
        return QRect(QPoint(c, first), QPoint(c, last));
    };
    const int dbm = int(LevelUnit::Dbm);
    QTest::newRow("nothing") << rows << dbm << 1.0 << QList<QRect>{};
    QTest::newRow("one level") << with([](auto& r) { r[1].level = -41; }) << dbm << 1.0
                               << QList<QRect>{column(2, 1, 1)};
    // Two distant cells must come as two spans, in column order, and not as one rectangle that
    // would also cover unchanged cells.
    QTest::newRow("levels apart") << with([](auto& r) {
        r[0].level = -51;
        r[2].deltaLevel = 9;
    }) << dbm << 1.0 << QList<QRect>{column(2, 0, 0), column(4, 2, 2)};
    QTest::newRow("reference moved") << with([](auto& r) {
        r[2].deltaHz = 2e6;
        r[2].deltaLevel = 11;
    }) << dbm << 1.0 << QList<QRect>{column(3, 2, 2), column(4, 2, 2)};
    // Only name, distance and level difference change, so columns 1 and 2 stay out of the list.
    QTest::newRow("made a delta marker") << with([](auto& r) {
        r[1].name = "D2";
        r[1].deltaHz = 1e6;
        r[1].deltaLevel = 10;
    }) << dbm << 1.0 << QList<QRect>{column(0, 1, 1), column(3, 1, 1), column(4, 1, 1)};
    // A new unit or resolution is announced for columns 1 to 3 in all three rows. Column 4 is left
    // out because a level difference reads in dB whatever the unit.
    const QList<QRect> settingColumns{column(1, 0, 2), column(2, 0, 2), column(3, 0, 2)};
    QTest::newRow("unit") << rows << int(LevelUnit::Dbw) << 1.0 << settingColumns;
    QTest::newRow("resolution") << rows << dbm << 1e3 << settingColumns;
}

void TestMarkerModel::changesAreNarrow() {
    QFETCH(QList<MarkerRow>, next);
    QFETCH(int, unit);
    QFETCH(double, resolution);
    QFETCH(QList<QRect>, spans);
    MarkerModel model;
    model.setMarkers(kChangeRows, LevelUnit::Dbm, false, 1);
    // The old texts must be taken before the second setMarkers, since the model then holds only
    // the new state.
    QList<QStringList> before;
    for (int r = 0; r < model.rowCount(); ++r)
        before << displayRow(model, r);
    // Created after the first fill, so that just the signals of the update under test are counted.
    QSignalSpy changed(&model, &MarkerModel::dataChanged);

    model.setMarkers(next, LevelUnit(unit), false, resolution);
    QList<QRect> told;
    for (const QList<QVariant>& signal : changed) {
        const auto from = signal[0].value<QModelIndex>();
        const auto to = signal[1].value<QModelIndex>();
        // Columns go to x and rows to y, as in the expected spans.
        told << QRect(QPoint(from.column(), from.row()), QPoint(to.column(), to.row()));
    }
    // Number, order and extent of the spans must all match. The loop below then works from the
    // texts: a cell that reads differently must lie in a span, while a span may cover cells that
    // read the same.
    QCOMPARE(told, spans);
    // No cell shows another text without being told.
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (displayRow(model, r)[c] != before[r][c])
                QVERIFY2(std::any_of(told.cbegin(), told.cend(),
                                     [&](const QRect& span) { return span.contains(c, r); }),
                         qPrintable(QString("cell %1, %2").arg(r).arg(c)));
}

void TestMarkerModel::modelContract() {
    MarkerModel model;
    // Attached while the model is empty, so it follows each step below: filling, growing, changing
    // in place and emptying. In QtTest mode a broken model rule fails this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMarkers({row("1", 1e6, -50)}, LevelUnit::Dbm, false, 1);
    model.setMarkers({row("1", 1e6, -50), row("D2", 2e6, -40, 1e6, 10)}, LevelUnit::Dbm, false, 1);
    // The count stays at two while levels, unit, relative flag and resolution change together,
    // which takes the path without a reset.
    model.setMarkers({row("1", 1e6, -45), row("D2", 2e6, -40, 1e6, 5)}, LevelUnit::Dbw, true, 10);
    model.setMarkers({}, LevelUnit::Dbm, false, 1);
}

// refreshKeepsCurrentRow creates a QTableView, so the main made here has to set up a QApplication.
QTEST_MAIN(TestMarkerModel)
#include "test_marker_model.moc"
