/*
 * Drives the context menu of the spectrum view, mostly without showing it: the view builds a list
 * of actions for a pixel position, and the tests read their texts and check marks or trigger them.
 * A triggered entry either changes the view's own settings or only emits a request, which a
 * recorder attached to the view collects as short strings. The actions belong to a parent object
 * the caller passes in, so several tests look at lifetimes. The last test sends a real context
 * menu event and reads the popup while it is open.
 */
#include "spectrum_fixture.h"
#include "view_requests.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// 100..200 MHz with markers "1" at 120 MHz and "D2" at 150 MHz.
std::unique_ptr<SpectrumView> menuView() {
    // The plot rectangle gets its margins during a replot, so the immediate one at the end lets
    // at() convert frequencies with the final layout.
    auto view = makeShownView(1000, 600);
    view->setFrequencyRange(false, 100e6, 200e6);
    view->setMarkers({MarkerLabel{120e6, -50, "1", "1: line", false},
                      MarkerLabel{150e6, -50, "D2", "D2: line", false}});
    view->replot(QCustomPlot::rpImmediateRefresh);
    return view;
}

// Tests choose a position by frequency alone. The level of -60 lies in the middle of the initial
// axis of -110 to -10.
QPointF at(const SpectrumView& view, double hz) {
    return view.mapToPixel(QStringLiteral("plot"), hz, -60);
}

// Separators turn into "--", so one list comparison covers texts, order and grouping.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return out;
}

// Matches by prefix because some texts end in a marker name or a frequency: "Delete marker" finds
// "Delete marker D2". The first match wins, and the result is null when there is none.
QAction* entry(const QList<QAction*>& actions, const QString& prefix) {
    for (QAction* a : actions)
        if (!a->isSeparator() && a->text().startsWith(prefix))
            return a;
    return nullptr;
}

// Triggers the entry beginning with prefix in a menu built at hz, as a user would.
void trigger(SpectrumView* view, double hz, const QString& prefix) {
    // The local parent owns the actions and deletes them on return, so each call builds a fresh
    // menu that reflects the current settings.
    QObject parent;
    QAction* a = entry(view->buildContextMenu(at(*view, hz), &parent), prefix);
    // A failed check leaves only this helper. The test is marked as failed, but its caller runs
    // on.
    QVERIFY2(a, qPrintable(prefix));
    a->activate(QAction::Trigger);
}

// Every entry after the marker entries, with the here entries showing here.
QStringList commonTail(const QString& here) {
    // These are 21 items, separators included. The entries test adds one or two marker entries in
    // front.
    return {"Marker to peak",
            "Show max marker",
            "Show min marker",
            "Marker readout on graph",
            "Show markers",
            "--",
            "Start here (" + here + ")",
            "Center here (" + here + ")",
            "Stop here (" + here + ")",
            "--",
            "Auto scale now",
            "Auto scale top",
            "Auto scale bottom",
            "Set top...",
            "Set bottom...",
            "--",
            "Spline",
            "Show points",
            "--",
            "Save image...",
            "Copy image"};
}

} // namespace

class TestSpectrumMenu : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void switchesShowTheView();
    void hereTexts_data();
    void hereTexts();
    void requests_data();
    void requests();
    void viewSwitches_data();
    void viewSwitches();
    void autoScaleEntries();
    void showMarkersOffClearsThePlot();
    void actionsOutliveTheView();
    void rightClickShowsTheEntries();
};

void TestSpectrumMenu::entries_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QString>("here");
    QTest::addColumn<bool>("deltaChecked");

    // 6 pixels are about 0.67 MHz; the here texts round to 100 kHz.
    QTest::newRow("beside every marker")
        << 170e6 << QStringList{"Add marker here"} << "170.0 MHz" << false;
    // 0.7 MHz from marker 1 is a little over 6 pixels, so the position counts as free.
    QTest::newRow("just beyond a marker")
        << 120.7e6 << QStringList{"Add marker here"} << "120.7 MHz" << false;
    // 0.44 MHz from marker 1 is about 4 pixels, within reach. The entries name the marker, while
    // the here text still shows the cursor's frequency, not the marker's 120 MHz.
    QTest::newRow("on a marker") << 120.44e6 << QStringList{"Delete marker 1", "Delta marker 1"}
                                 << "120.4 MHz" << false;
    // The delta entry works as a switch: it comes checked for D2 and unchecked for the plain
    // marker 1.
    QTest::newRow("on a delta marker")
        << 149.5e6 << QStringList{"Delete marker D2", "Delta marker D2"} << "149.5 MHz" << true;
}

void TestSpectrumMenu::entries() {
    QFETCH(double, hz);
    QFETCH(QStringList, head);
    QFETCH(QString, here);
    QFETCH(bool, deltaChecked);
    auto view = menuView();
    // Held by pointer so that the test can destroy it before the end and watch the actions go.
    auto parent = std::make_unique<QObject>();
    const QList<QAction*> actions = view->buildContextMenu(at(*view, hz), parent.get());

    QCOMPARE(texts(actions), head + commonTail(here));
    // One head entry plus the 21 common items makes 22, two make 23.
    QCOMPARE(actions.size(), head.size() == 1 ? 22 : 23);
    for (QAction* a : actions)
        QCOMPARE(a->parent(), parent.get());
    QAction* delta = entry(actions, "Delta marker");
    QCOMPARE(delta != nullptr, head.size() == 2);
    if (delta) {
        QVERIFY(delta->isCheckable());
        QCOMPARE(delta->isChecked(), deltaChecked);
    }
    QVERIFY(!entry(actions, "Marker to peak")->isCheckable());

    // The actions belong to the parent alone.
    QPointer<QAction> first = actions.first();
    // Deleting a QObject deletes its children, and QPointer turns null with its object. The plain
    // pointers in the list dangle from here on, so nothing may use them.
    parent.reset();
    QVERIFY(first.isNull());
}

// Related flags get opposite values, such as maximum off and minimum on. An entry that showed its
// neighbour's flag would therefore fail.
void TestSpectrumMenu::switchesShowTheView() {
    auto view = menuView();
    ViewSettings v = view->levelScale();
    v.peakMax = false;
    v.peakMin = true;
    v.markerText = true;
    v.showMarkers = false;
    v.autoMax = true;
    v.autoMin = false;
    v.spline = true;
    v.points = false;
    view->setLevelScale(v);
    QObject parent;
    const QList<QAction*> actions = view->buildContextMenu(at(*view, 170e6), &parent);
    const QList<QPair<QString, bool>> switches{
        {"Show max marker", false}, {"Show min marker", true}, {"Marker readout on graph", true},
        {"Show markers", false},    {"Auto scale top", true},  {"Auto scale bottom", false},
        {"Spline", true},           {"Show points", false}};
    // The entries are found by text, so this test does not depend on their order in the menu.
    for (const auto& [text, checked] : switches) {
        QAction* a = entry(actions, text);
        QVERIFY(a->isCheckable());
        QVERIFY2(a->isChecked() == checked, qPrintable(text));
    }
}

void TestSpectrumMenu::hereTexts_data() {
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("startHz");
    QTest::addColumn<double>("stopHz");
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("text");

    // Resolution: a nice step of a thousandth of the span, or of the frequency on a log axis.
    QTest::newRow("linear, rounds down") << false << 0.0 << 350e6 << 100.2e6 << "100.0 MHz";
    // A thousandth of 350 MHz is 350 kHz, which goes up to a step of 500 kHz. So 100.3 becomes
    // 100.5, and 100.2 in the row above becomes 100.0.
    QTest::newRow("linear, rounds up") << false << 0.0 << 350e6 << 100.3e6 << "100.5 MHz";
    // The span of 100 kHz gives a step of 100 Hz, hence four decimals in MHz.
    QTest::newRow("linear, narrow span")
        << false << 433.9e6 << 434e6 << 433.91234e6 << "433.9123 MHz";
    // A thousandth of 1.234567 MHz is about 1.2 kHz and goes up to 2 kHz. The nearest multiple is
    // 1.234 MHz; a 1 kHz step would give 1.235.
    QTest::newRow("logarithmic") << true << 1e6 << 100e6 << 1.234567e6 << "1.234 MHz";
    // Here a thousandth is about 88 kHz, so the step is 100 kHz and 87.6543 becomes 87.7.
    QTest::newRow("logarithmic, high") << true << 1e6 << 100e6 << 87.6543e6 << "87.7 MHz";
}

void TestSpectrumMenu::hereTexts() {
    QFETCH(bool, log);
    QFETCH(double, startHz);
    QFETCH(double, stopHz);
    QFETCH(double, hz);
    QFETCH(QString, text);
    auto view = makeShownView(1000, 600);
    view->setFrequencyRange(log, startHz, stopHz);
    view->replot(QCustomPlot::rpImmediateRefresh);
    // Attached after the range is set, so that only requests from the menu entries are recorded.
    ViewRequests requests(view.get());

    QObject parent;
    const QList<QAction*> actions = view->buildContextMenu(at(*view, hz), &parent);
    const char* const ops[] = {"Start here", "Center here", "Stop here"};
    for (const char* op : ops) {
        QAction* a = entry(actions, op);
        QCOMPARE(a->text(), QStringLiteral("%1 (%2)").arg(op, text));
        a->activate(QAction::Trigger);
    }
    // The requests carry the cursor frequency itself, not the rounded text.
    const QString exact = ViewRequests::number(hz);
    // The first number tells the kind of change: 1 for start, 3 for center, 2 for stop, in the
    // order the entries were triggered. In the first row the frequency reads 1.002e+08, although
    // the menu shows 100.0 MHz.
    QCOMPARE(requests.take(), (QStringList{"range 1 " + exact + " 0", "range 3 " + exact + " 0",
                                           "range 2 " + exact + " 0"}));
}

void TestSpectrumMenu::requests_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("request");

    QTest::newRow("add") << 170e6 << "Add marker here"
                         << "add 1.7e+08";
    // Requests name a marker by its index from zero, so D2, the second in the list, is 1. The
    // position is about 2 pixels off the marker and still hits it.
    QTest::newRow("delete") << 150.2e6 << "Delete marker"
                            << "remove 1";
    QTest::newRow("delta") << 120e6 << "Delta marker"
                           << "delta 0";
    QTest::newRow("peak") << 170e6 << "Marker to peak"
                          << "peak";
    QTest::newRow("save") << 170e6 << "Save image"
                          << "save";
    QTest::newRow("copy") << 170e6 << "Copy image"
                          << "copy";
}

void TestSpectrumMenu::requests() {
    QFETCH(double, hz);
    QFETCH(QString, prefix);
    QFETCH(QString, request);
    auto view = menuView();
    ViewRequests requests(view.get());
    trigger(view.get(), hz, prefix);
    QCOMPARE(requests.take(), QStringList{request});
    QCOMPARE(view->markerList().size(), 2); // the view only asks
}

void TestSpectrumMenu::viewSwitches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flag");
    // The position in this list is the flag number, so the order must match the member pointers in
    // viewSwitches.
    const char* const texts[] = {"Show max marker", "Show min marker", "Marker readout on graph",
                                 "Show markers",    "Auto scale top",  "Auto scale bottom",
                                 "Spline",          "Show points"};
    for (int i = 0; i < 8; ++i)
        QTest::newRow(texts[i]) << QString::fromLatin1(texts[i]) << i;
}

void TestSpectrumMenu::viewSwitches() {
    QFETCH(QString, text);
    QFETCH(int, flag);
    // Pointers to members let one test body flip and compare whichever flag the row names.
    bool ViewSettings::*const flags[] = {&ViewSettings::peakMax,    &ViewSettings::peakMin,
                                         &ViewSettings::markerText, &ViewSettings::showMarkers,
                                         &ViewSettings::autoMax,    &ViewSettings::autoMin,
                                         &ViewSettings::spline,     &ViewSettings::points};
    bool ViewSettings::*const member = flags[flag];
    auto view = menuView();
    view->setTrace(0, flatTrace(100e6, 200e6, 51, -50));
    ViewRequests requests(view.get());
    ViewSettings expected = view->levelScale();

    // On and off again; the next menu shows the new state.
    for (int round = 0; round < 2; ++round) {
        // Only the tested flag flips in the expected copy. As the whole struct is compared, an
        // entry that also changed another flag would fail.
        expected.*member = !(expected.*member);
        trigger(view.get(), 170e6, text);
        ViewSettings now = view->levelScale();
        // Auto scaling may move the stored limits; the flags are what is compared here.
        now.logMin = expected.logMin;
        now.logMax = expected.logMax;
        QVERIFY(now == expected);
        // One trigger must give exactly one request, on the way on and on the way off.
        QCOMPARE(requests.take(), QStringList{"view"});
        QObject parent;
        QCOMPARE(entry(view->buildContextMenu(at(*view, 170e6), &parent), text)->isChecked(),
                 expected.*member);
    }
}

// The flat trace at -52 dBm makes the fitted limits predictable: -45 at the top and -60 at the
// bottom.
void TestSpectrumMenu::autoScaleEntries() {
    auto view = menuView();
    view->setTrace(0, flatTrace(100e6, 200e6, 51, -52));
    ViewRequests requests(view.get());
    QCOMPARE(view->yAxis->range(), QCPRange(-110, -10));

    trigger(view.get(), 170e6, "Auto scale top");
    // Switching the top on fits that end at once and leaves the bottom at -110. The second trigger
    // switches it off again, and the fitted range stays.
    QCOMPARE(view->yAxis->range(), QCPRange(-110, -45));
    trigger(view.get(), 170e6, "Auto scale top");
    QCOMPARE(view->yAxis->range(), QCPRange(-110, -45));
    QVERIFY(!view->levelScale().autoMax);

    // This entry fits both ends once without setting either automatic flag. The new bottom is also
    // stored in the settings.
    trigger(view.get(), 170e6, "Auto scale now");
    QCOMPARE(view->yAxis->range(), QCPRange(-60, -45));
    QVERIFY(!view->levelScale().autoMin && !view->levelScale().autoMax);
    QCOMPARE(view->levelScale().logMin, -60.0);
    QCOMPARE(requests.take(), (QStringList{"view", "view", "view"}));

    // The points switch rebuilds the graphs at once.
    trigger(view.get(), 170e6, "Show points");
    QCOMPARE(view->traceGraph(0)->scatterStyle().shape(), QCPScatterStyle::ssDisc);
}

void TestSpectrumMenu::showMarkersOffClearsThePlot() {
    auto view = menuView();
    trigger(view.get(), 170e6, "Marker readout on graph");
    QVERIFY(!view->readoutRect().isEmpty());
    QCOMPARE(view->markerLabels().size(), 2);
    view->setTrace(0, flatTrace(100e6, 200e6, 51, -52));
    // Two set markers plus one the view adds itself, so the labels on the plot can outnumber the
    // marker list.
    QCOMPARE(view->markerLabels().size(), 3); // with the max marker of the live trace

    trigger(view.get(), 170e6, "Show markers");
    QVERIFY(view->markerLabels().isEmpty());
    QVERIFY(view->readoutRect().isEmpty());
    // The markers are still there for the mouse and the menu.
    QCOMPARE(view->markerAt(at(*view, 150e6).x()), 1);
}

void TestSpectrumMenu::actionsOutliveTheView() {
    // The parent is separate from the view, so the actions survive it and can still be triggered.
    auto view = menuView();
    QObject parent;
    QList<QAction*> actions = view->buildContextMenu(at(*view, 150e6), &parent);
    QList<QAction*> more = view->buildContextMenu(at(*view, 170e6), &parent);
    view.reset();
    // With the view gone an entry does nothing (the dialogs' entries included: none opens).
    for (QAction* a : actions + more)
        a->activate(QAction::Trigger);
    // 23 actions on the marker and 22 beside it make 45 children. The equal count shows that
    // triggering neither deleted an action nor left a new object under the parent.
    QCOMPARE(parent.children().size(), actions.size() + more.size());
}

void TestSpectrumMenu::rightClickShowsTheEntries() {
    auto view = menuView();
    const QPoint pos = at(*view, 170e6).toPoint();
    QStringList shown;
    // The timer is set before the event is sent, because sending returns only once the menu has
    // closed. It fires while the menu is open, reads the texts and closes it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The texts are copied before closing because the actions do not outlive the menu. Without
        // an open menu the list stays empty and the size check below fails.
        shown = texts(menu->actions());
        menu->close();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos));
    QApplication::sendEvent(view.get(), &e);
    QCOMPARE(shown.size(), 22);
    QCOMPARE(shown.first(), QStringLiteral("Add marker here"));
    // The menu and its actions are gone once it closes.
    QCOMPARE(view->findChildren<QMenu*>().size(), 0);
    // A menu left behind by each right click would pile up under the view, so the view must own
    // neither a menu nor an action now.
    QCOMPARE(view->findChildren<QAction*>().size(), 0);
}

QTEST_MAIN(TestSpectrumMenu)
#include "test_spectrum_menu.moc"
