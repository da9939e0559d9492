// The main window's named queries for scripts: every key's text form, read from a window fed
// with known sweeps, markers, memories and traffic.
#include "panels/screen_window.h"
#include "ui/main_window_ui.h"
#include "ui/spectrum_view.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QImage>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

using Answer = std::optional<QString>;

// 101 MHz and 103 MHz share the highest level; the first of them is the peak point.
const QList<double> kLevels{-50, -20, -30, -20, -60};
// With five levels in steps of 1 MHz the trace runs from 100 to 104 MHz.
constexpr double kStart = 100e6;
constexpr double kStep = 1e6;

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// An answer as text, so that a failed comparison shows it.
QString shown(const Answer& a) {
    return a ? QStringLiteral("value '%1'").arg(*a) : QStringLiteral("no value");
}

} // namespace

// Qt Test stores the values of a data column as meta types, so the optional must be declared
// before a table can have an Answer column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Answer)

class TestWindowQueries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshWindow_data();
    void freshWindow();
    void fedWindow_data();
    void fedWindow();
    void extremesAreRefined();
    void sentLinesDropOnlyBatteryPolls();
    void countersFollowSweepsAndMark();
    void memoriesAndHiddenLiveGraph();
    void hoverReadout();
    void hoverPlace_data();
    void hoverPlace();
    void screenKeys_data();
    void screenKeys();
    void levelUnits_data();
    void levelUnits();

private:
    Answer ask(const char* key) { return f->window->query(QString::fromUtf8(key)); }
    SpectrumView* spectrum() { return f->child<SpectrumView>("spectrum"); }
    // The fed trace with a marker on each of the two highest points, the second a delta.
    void feedWithMarkers() {
        // Adding comes before the delta request, which names its marker by index; index 1 is the
        // second marker.
        f->feed(kStart, kStep, kLevels);
        emit spectrum()->markerAddRequested(101e6);
        // 103.2 MHz lies between two points and snaps to 103 MHz, the frequency the marker queries
        // then report.
        emit spectrum()->markerAddRequested(103.2e6);
        emit spectrum()->markerDeltaRequested(1);
    }
    std::unique_ptr<WindowFixture> f;
};

void TestWindowQueries::init() {
    f = std::make_unique<WindowFixture>();
    f->open();
    // The sweep range equals that of the fed trace, and the start and stop keys answer with it
    // even before any sweep.
    f->setSweepRange(kStart, kStart + 4 * kStep);
}

void TestWindowQueries::cleanup() {
    f->close();
    f.reset();
}

void TestWindowQueries::freshWindow_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Answer>("answer");
    // The key also serves as the name of the row, so a failure names the query directly.
    const auto row = [](const char* key, const Answer& answer) {
        QTest::newRow(key) << QString::fromUtf8(key) << answer;
    };
    // No value means that the key is unknown. An empty string is a proper answer from a known key
    // that has nothing to report, and shown() keeps the two apart.
    const Answer none;
    const Answer empty = QString();
    // The connection and the devices.
    row("connected", "0");
    row("activity", "analyzer");
    row("firmware.warning", "0");
    row("model", empty);
    row("version", empty);
    row("tracker.connected", "0");
    row("tracker.model", empty);
    row("tracking", "0");
    row("track.level", "-30.0");
    // A question mark is the answer for a setting whose value is not known.
    row("tracker.ppb", "?");
    row("tracker.sent", empty);
    // The sweep record of a fresh settings file.
    row("scan", "0");
    row("idle", "1");
    row("start", "100000000");
    row("stop", "104000000");
    row("rbw", "0");
    row("atten", "-1");
    row("lna", "0");
    row("extgain", "0.0");
    row("input", "low");
    // Nothing measured yet.
    row("sweeps", "0");
    row("sweeps.new", "0");
    row("sweepms", "0.0");
    row("cyclems", "0.0");
    row("points", "0");
    row("peak.hz", empty);
    row("peak.dbm", empty);
    // Without a trace the refined extremes answer "nan", while the plain peak point above answers
    // with an empty string.
    row("peak.max.hz", "nan");
    row("peak.min.dbm", "nan");
    row("level@100000000", "nan");
    row("trace", empty);
    row("hover", empty);
    row("hover.covers", "0");
    row("hover.place", "top");
    row("messages", empty);
    row("sent", empty);
    row("recording", "0");
    row("markers", "0");
    row("selected", "-1");
    // A marker that does not exist answers "none", unlike a memory number out of range, which
    // gives an empty string.
    row("marker1.hz", "none");
    row("mem1", "0");
    row("mem3", "0");
    // Memories are numbered 1 to 3. Another single character after "mem" still forms a known key,
    // with an empty answer.
    row("mem0", empty);
    row("mem4", empty);
    row("memx", empty);
    row("mem\u0661", empty); // a digit of another script
    // The view and the settings record.
    row("unit", "dBm");
    row("linear", "0");
    row("ylabel", "dBm");
    row("theme.linewidth", "1");
    row("theme.background", "#101014");
    row("csv.separator", ";");
    row("csv.decimalcomma", "0");
    row("csv.mhz", "0");
    row("scheme", "0");
    // Tool windows.
    row("console.log", empty);
    row("battery.samples", "0");
    row("dfu.devices", "0");
    row("dfu.log", empty);
    row("dfu.busy", "0");
    // The generator record as the settings file's defaults make it: RF off until told.
    row("gen.on", "0");
    row("gen.freq", "433920000");
    row("gen.level", "-40.0");
    row("gen.type", "CW");
    row("gen.span", "10000000");
    row("gen.path", "low");
    row("gen.mixer", "1");
    row("gen.extgain", "0.0");
    row("gen.period", "0.001");
    row("gen.ontime", "0.0001");
    row("gen.count", "0");
    row("gen.ctcss", "?");
    row("gen.editing", "0");
    // Keys that name nothing have no value; letter case counts.
    row("gen.", none);
    row("gen.FREQ", none);
    row("Connected", none);
    // A marker key needs a field after its number, as in marker1.hz.
    row("marker1", none);
    // Two characters after "mem" no longer form a memory key, so this has no value at all, unlike
    // mem4.
    row("mem12", none);
    // The level key needs "@" and a frequency.
    row("level", none);
    row("", none);
}

void TestWindowQueries::freshWindow() {
    QFETCH(QString, key);
    QFETCH(Answer, answer);
    QCOMPARE(shown(f->window->query(key)), shown(answer));
}

void TestWindowQueries::fedWindow_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Answer>("answer");
    const auto row = [](const char* key, const Answer& answer) {
        QTest::newRow(key) << QString::fromUtf8(key) << answer;
    };
    row("points", "5");
    row("sweeps", "1");
    // The trace is fed without a duration, so these 300 ms are the fixture's default.
    row("sweepms", "300.0");
    row("peak.hz", "101000000");
    row("peak.dbm", "-20.00");
    // Halfway between -20 dBm at 101 MHz and -30 dBm at 102 MHz: the level is interpolated
    // linearly in dB.
    row("level@101500000", "-25.00");
    row("level@1.015e8", "-25.00");
    // Below the first point nothing is extrapolated.
    row("level@99000000", "nan");
    row("level@abc", "nan"); // read as 0 Hz, outside the trace
    // One line for each point, with the frequency in whole hertz and the level to two decimals;
    // the last line ends with a newline too.
    row("trace", "100000000,-50.00\n101000000,-20.00\n102000000,-30.00\n103000000,-20.00\n"
                 "104000000,-60.00\n");
    row("peak.min.hz", "104000000");
    row("peak.min.dbm", "-60.00");
    // Markers: the second a delta marker against the first.
    row("markers", "2");
    row("marker1.hz", "101000000");
    row("marker1.dbm", "-20.00");
    // A marker that is not a delta marker has a difference of 0; the second one gives 103 MHz -
    // 101 MHz = 2000000 Hz.
    row("marker1.dhz", "0");
    // An unknown field of an existing marker gives "nan", while a marker that does not exist gives
    // "none".
    row("marker1.foo", "nan");
    row("marker1.level", "-20.0 dBm");
    row("marker2.hz", "103000000");
    row("marker2.dhz", "2000000");
    row("marker2.dbm", "-20.00");
    row("marker2.dlevel", "0.00");
    row("marker0.hz", "none");
    row("marker3.hz", "none");
    row("markerx.hz", "none");
    // The number is read as a number, so a leading zero does no harm.
    row("marker02.hz", "103000000");
    // The selection is an index from 0 while the marker keys count from 1, so 1 here means
    // marker2.
    row("selected", "1");
}

void TestWindowQueries::fedWindow() {
    QFETCH(QString, key);
    QFETCH(Answer, answer);
    feedWithMarkers();
    QCOMPARE(shown(f->window->query(key)), shown(answer));
}

void TestWindowQueries::extremesAreRefined() {
    // The highest point is 102 MHz, and its left neighbour, at -21, is much higher than the right
    // one, at -30. A parabola through the three has its vertex near 101.59 MHz and -19.1 dBm; the
    // checks only bound the result and do not fix the exact fit.
    f->feed(kStart, kStep, {-50, -21, -20, -30, -60});
    // The parabola's vertex leans towards the higher neighbour, above the highest point.
    const double hz = ask("peak.max.hz").value_or(QString()).toDouble();
    QVERIFY2(hz > 101e6 && hz < 102e6, qPrintable(shown(ask("peak.max.hz"))));
    QCOMPARE(shown(ask("peak.hz")), shown("102000000"));
    const double level = ask("peak.max.dbm").value_or(QString()).toDouble();
    QVERIFY2(level >= -20, qPrintable(shown(ask("peak.max.dbm"))));
    // An unknown field after peak.max is answered with the level.
    QCOMPARE(shown(ask("peak.max.anything")), shown(ask("peak.max.dbm")));
}

void TestWindowQueries::sentLinesDropOnlyBatteryPolls() {
    // Signals of the session's links are emitted directly, so no device is needed. The first
    // argument of traffic() tells sent lines (true) from received ones.
    DeviceLink* link = SessionTestAccess::analyzer(f->session());
    // vbat_offset begins like the battery poll but must be kept, so the filter has to compare the
    // whole line and not just its start.
    for (const char* line : {"vbat", "vbat_offset", "pause", "vbat"})
        emit link->traffic(true, QString::fromLatin1(line), false);
    emit link->traffic(false, QStringLiteral("4100 mV"), false); // received: not kept
    QCOMPARE(shown(ask("sent")), shown("vbat_offset|pause"));
    // The second device keeps a log of its own: its lines must not turn up under "sent".
    DeviceLink* tracker = SessionTestAccess::tracker(f->session());
    for (const char* line : {"vbat", "output on", "vbat"})
        emit tracker->traffic(true, QString::fromLatin1(line), false);
    QCOMPARE(shown(ask("tracker.sent")), shown("output on"));
    QCOMPARE(shown(ask("sent")), shown("vbat_offset|pause"));

    emit link->message(QStringLiteral("one"));
    // A "|" within a message is not escaped, so these two messages read back as three parts.
    emit link->message(QStringLiteral("two|three"));
    QCOMPARE(shown(ask("messages")), shown("one|two|three"));

    // An argument that the command does not need is accepted. Both logs of sent lines are emptied,
    // and the messages stay.
    QVERIFY(f->window->perform(QStringLiteral("clearsent"), {QStringLiteral("ignored")}));
    QCOMPARE(shown(ask("sent")), shown(QString()));
    QCOMPARE(shown(ask("tracker.sent")), shown(QString()));
    QCOMPARE(shown(ask("messages")), shown("one|two|three"));
}

void TestWindowQueries::countersFollowSweepsAndMark() {
    f->feed(kStart, kStep, kLevels, false); // a partial frame counts nothing
    QCOMPARE(shown(ask("sweeps")), shown("0"));
    f->feed(kStart, kStep, kLevels, true, 0.25);
    QCOMPARE(shown(ask("cyclems")), shown("0.0")); // until two have arrived
    // Keeps the two complete sweeps at least 20 ms apart, which gives the cycle time a lower bound
    // to check.
    QTest::qWait(20);
    f->feed(kStart, kStep, kLevels, true, 0.5);
    QCOMPARE(shown(ask("sweeps")), shown("2"));
    // The time of the latest sweep, 0.5 s, and not the mean of 0.25 s and 0.5 s.
    QCOMPARE(shown(ask("sweepms")), shown("500.0"));
    QVERIFY(ask("cyclems").value_or(QString()).toDouble() >= 20);

    // The mark is the zero point of sweeps.new only; the total goes on from 2 to 4.
    QVERIFY(f->window->perform(QStringLiteral("mark"), {}));
    QCOMPARE(shown(ask("sweeps.new")), shown("0"));
    f->feed(kStart, kStep, kLevels);
    f->feed(kStart, kStep, kLevels);
    QCOMPARE(shown(ask("sweeps.new")), shown("2"));
    QCOMPARE(shown(ask("sweeps")), shown("4"));
}

void TestWindowQueries::memoriesAndHiddenLiveGraph() {
    f->feed(kStart, kStep, kLevels);
    QVERIFY(f->window->perform(QStringLiteral("memory"), {"2", "Store"}));
    // A memory answers with its number of points, so 0 stands for an empty one.
    QCOMPARE(shown(ask("mem2")), shown("5"));
    QCOMPARE(shown(ask("mem1")), shown("0"));

    // Hiding the live graph hides its extremes; the peak point still answers.
    f->probe().ui().liveButton->click();
    QCOMPARE(shown(ask("peak.max.dbm")), shown("nan"));
    QCOMPARE(shown(ask("peak.max.hz")), shown("nan"));
    QCOMPARE(shown(ask("peak.hz")), shown("101000000"));

    // A trace of NaN levels only has no peak point.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // All three points still count in "points" although none has a usable level.
    f->feed(kStart, kStep, {nan, nan, nan});
    QCOMPARE(shown(ask("peak.hz")), shown(QString()));
    QCOMPARE(shown(ask("peak.dbm")), shown(QString()));
    QCOMPARE(shown(ask("points")), shown("3"));
}

void TestWindowQueries::hoverReadout() {
    f->feed(kStart, kStep, kLevels);
    // The position is given in axis units, 102 MHz and -30 dBm, which is exactly a point of the
    // trace.
    QVERIFY(f->window->perform(QStringLiteral("mouse"), {"hover", "plot", "102000000", "-30"}));
    const QString hover = ask("hover").value_or(QString());
    QVERIFY2(hover.startsWith(QStringLiteral("102 MHz")), qPrintable(hover));
    QVERIFY2(hover.contains(QStringLiteral("-30")), qPrintable(hover));
    // Whether the readout covers a marker depends on the layout, so the answer is compared with
    // the plot's own state and not with a fixed value.
    QCOMPARE(shown(ask("hover.covers")), shown(flagText(spectrum()->hoverCoversMarkers())));
    // Leaving the plot hides the readout.
    QVERIFY(f->window->perform(QStringLiteral("mouse"), {"hover", "xaxis", "102000000", "-30"}));
    QCOMPARE(shown(ask("hover")), shown(QString()));
    // A hidden readout covers nothing, wherever it last stood.
    QCOMPARE(shown(ask("hover.covers")), shown("0"));
}

void TestWindowQueries::hoverPlace_data() {
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QString>("place");
    // The anchor counts as fractions, with y growing downwards. Near the left edge y decides
    // between top and bottom, while x = 0.5 gives "centre" even at the upper edge.
    QTest::newRow("top left") << QPointF(0.01, 0.01) << "top";
    QTest::newRow("bottom left") << QPointF(0.01, 0.99) << "bottom";
    QTest::newRow("top centre") << QPointF(0.5, 0.01) << "centre";
    // A quarter of the way across still counts as left, and half the height still counts as top.
    QTest::newRow("just left of the centre line") << QPointF(0.25, 0.5) << "top";
}

void TestWindowQueries::hoverPlace() {
    QFETCH(QPointF, anchor);
    QFETCH(QString, place);
    // The readout is placed by hand, so the answer must come from its present position and not
    // from a mouse movement.
    spectrum()->hoverReadout()->position->setCoords(anchor);
    QCOMPARE(shown(ask("hover.place")), shown(place));
}

void TestWindowQueries::screenKeys_data() {
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Answer>("answer");
    // The row has a name apart from its key, because several rows ask for the same key.
    const auto row = [](const char* tag, bool inverted, const char* key, const char* answer) {
        QTest::newRow(tag) << inverted << QString::fromLatin1(key) << Answer(answer);
    };
    row("width", false, "screen.width", "3");
    // Each image shown counts as an update, even when it is the same one again.
    row("updates", false, "screen.updates", "2");
    row("pixel", false, "screen.pixel@2,1", "#ff0000");
    row("x alone is row 0", false, "screen.pixel@1", "#00ff00");
    // Text that is no number is read as 0, so this asks for the blue pixel in the corner.
    row("no numbers are 0, 0", false, "screen.pixel@a,b", "#0000ff");
    row("extra parts ignored", false, "screen.pixel@2,1,9", "#ff0000");
    row("right of the image", false, "screen.pixel@3,0", "none");
    row("below the image", false, "screen.pixel@0,2", "none");
    row("negative", false, "screen.pixel@-1,0", "none");
    // Each channel is inverted: red #ff0000 becomes cyan #00ffff.
    row("inverted pixel", true, "screen.pixel@2,1", "#00ffff");
    row("inverted width stays", true, "screen.width", "3");
}

void TestWindowQueries::screenKeys() {
    QFETCH(bool, inverted);
    QFETCH(QString, key);
    QFETCH(Answer, answer);
    ScreenWindow* screen = f->probe().screenWindow();
    // Before the first image there is no pixel to ask for, not even 0,0, and the width is 0.
    QCOMPARE(shown(ask("screen.pixel@0,0")), shown("none"));
    QCOMPARE(shown(ask("screen.width")), shown("0"));
    // A 3 x 2 screen as the device sends it, shown twice.
    QImage image(3, 2, QImage::Format_RGB16);
    // The colours used have each channel at zero or full, which 16-bit colour holds exactly, so
    // the answers can be compared without tolerance.
    image.fill(Qt::black);
    image.setPixelColor(0, 0, Qt::blue);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(2, 1, Qt::red);
    screen->showImage(image);
    screen->showImage(image);
    // Set after the images have arrived, so inverting must act on the image already shown.
    screen->setInverted(inverted);
    QCOMPARE(shown(f->window->query(key)), shown(answer));
}

void TestWindowQueries::levelUnits_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("linear");
    QTest::addColumn<QString>("label");
    QTest::newRow("dBm") << "dBm"
                         << "0"
                         << "dBm";
    QTest::newRow("dBµV") << QString::fromUtf8("dBµV") << "0" << QString::fromUtf8("dBµV");
    // A linear unit names its quantity on the axis, and voltage adds the 50 Ω it refers to; a dB
    // unit stands alone.
    QTest::newRow("W") << "W"
                       << "1"
                       << "Power (W)";
    QTest::newRow("mV") << "mV"
                        << "1" << QString::fromUtf8("Voltage (mV), 50 Ω");
}

void TestWindowQueries::levelUnits() {
    QFETCH(QString, unit);
    QFETCH(QString, linear);
    QFETCH(QString, label);
    QComboBox* combo = f->probe().ui().scaleCombo;
    const int index = combo->findText(unit);
    // findText() gives -1 for a missing entry, which would otherwise clear the combo box and make
    // the later failures hard to read.
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // Setting the index does not count as a choice by the user, so activated() is emitted as well
    // to make the window take the unit.
    emit combo->activated(index);
    QCOMPARE(shown(ask("unit")), shown(unit));
    QCOMPARE(shown(ask("linear")), shown(linear));
    QCOMPARE(shown(ask("ylabel")), shown(label));
}

QTEST_MAIN(TestWindowQueries)
#include "test_window_queries.moc"
