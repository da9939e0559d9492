/*
 * Builds the main window with MainWindowUi::setupUi and checks the result against tables of
 * expected values. initTestCase makes one Form that most checks share; the _data slots fill the
 * tables, and the test slots look the object up by name and compare. Except in texts(), the row
 * tag is itself the object's name. Tests that change a value or need another start build their own
 * window, so the shared one keeps the state setupUi gave it. The last test uses no table: it walks
 * the form's objects and looks their texts up in the catalogue.
 */
#include "ui/main_window_ui.h"

#include "i18n/catalogue.h"
#include "panels/generator_panel.h"
#include "ui/spectrum_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Spacers have no object name, so this text takes their place in the compared lists. A spacer that
// is missing or moved then shows up as a difference.
const char* const kSpacer = "<spacer>";
// Stands for a separator action in the lists of menu and toolbar actions.
const char* const kSeparator = "|";

// A complete main window with its form. The window is declared before ui, and setupUi runs in the
// constructor body, when both exist. Each Form is independent of the others, which lets a test
// change values without touching the shared one.
struct Form {
    QMainWindow window;
    MainWindowUi ui;
    Form() { ui.setupUi(&window); }
};

// The names of a layout's items in order; spacers read as kSpacer.
QStringList itemNames(QLayout* layout) {
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        // itemAt() only looks at the item; the layout keeps it.
        QLayoutItem* item = layout->itemAt(i);
        // An item is a widget, a nested layout or a spacer, and the accessors for the other two
        // kinds return null. A nested layout gives its own name only, not the names of what it
        // holds: markerPanelLayout reads as "markerButtonsLayout", "markerTable".
        if (item->widget())
            names << item->widget()->objectName();
        else if (item->layout())
            names << item->layout()->objectName();
        else if (item->spacerItem())
            names << QString::fromLatin1(kSpacer);
    }
    return names;
}

// Lists actions in the given order, with separators as kSeparator, so their places are compared
// too. The File menu reads "actionSaveCsv", "actionSaveImage", "actionCopyImage", "|",
// "actionRecord", "|", "actionExit".
QStringList actionNames(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* action : actions)
        names << (action->isSeparator() ? QString::fromLatin1(kSeparator) : action->objectName());
    return names;
}

// The grid cell of a widget or nested layout, as "row,col,rowSpan,colSpan".
QString cellOf(QGridLayout* grid, const QString& name) {
    // Searches the grid's direct items only. In sweepLayout the nested scanRowLayout is found,
    // while scanButton inside it would read as absent.
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem* item = grid->itemAt(i);
        // The cast gives both branches the common type QObject*. For a spacer the result is null,
        // hence the check before the name is read.
        QObject* object = item->widget() ? static_cast<QObject*>(item->widget()) : item->layout();
        if (object && object->objectName() == name) {
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            // getItemPosition() takes the same index as itemAt(). For deviceRangeButton it gives
            // row 2, column 2, one row high and two columns wide, so the text is "2,2,1,2".
            grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
            return QStringLiteral("%1,%2,%3,%4").arg(row).arg(col).arg(rowSpan).arg(colSpan);
        }
    }
    // Can't equal a text of four numbers, so a misplaced name fails the comparison with a readable
    // value.
    return QStringLiteral("absent");
}

// Item texts in list order; an empty combo gives an empty list.
QStringList comboItems(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data isn't a test: it runs before the slot of the same name and fills its table, and that test
// then runs once per row. A new table test therefore needs both slots, with names that match
// exactly.
class TestMainWindowUi : public QObject {
    Q_OBJECT

    std::unique_ptr<Form> form;

    // Searches the whole tree below the window, not just its direct children. The window itself
    // isn't part of that search. Returns null for an unknown name, so callers verify the result
    // before using it.
    QObject* find(const QString& name) const { return form->window.findChild<QObject*>(name); }

private slots:
    // Runs before the first data slot, which already reads the form's members to fill its table.
    void initTestCase() { form = std::make_unique<Form>(); }
    // Deletes the shared window, and its child widgets with it, while the application object still
    // exists.
    void cleanupTestCase() { form.reset(); }

    void objectsHaveTheirKind_data();
    void objectsHaveTheirKind();
    void texts_data();
    void texts();
    void toolTips_data();
    void toolTips();
    void checkStates_data();
    void checkStates();
    void comboItemsAndSelection_data();
    void comboItemsAndSelection();
    void boxLayoutOrder_data();
    void boxLayoutOrder();
    void gridCells_data();
    void gridCells();
    void layoutSpacing_data();
    void layoutSpacing();
    void sizePolicies_data();
    void sizePolicies();
    void menusAndToolBar_data();
    void menusAndToolBar();
    void windowFrame();
    void windowNameIsKeptWhenSet();
    void widgetProperties();
    void spinBoxes_data();
    void spinBoxes();
    void spinBoxWaitsForEnter();
    void textsAreCatalogueKeys();
};

// Ties together three things for an object: its name, its class and the form's member that points
// to it. A new named object in the form needs a row here to be covered. The two spacers have no
// row, because a spacer item isn't a QObject; windowFrame() checks them.
void TestMainWindowUi::objectsHaveTheirKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QObject*>("member");
    const MainWindowUi& u = form->ui;
    // The QObject* parameter converts the member pointers to the type declared for the column.
    // Streaming a QLabel* or QMenu* directly would not match that column type.
    const auto row = [](const char* name, const char* kind, QObject* member) {
        QTest::newRow(name) << QString::fromLatin1(kind) << member;
    };
    row("actionSaveCsv", "QAction", u.actionSaveCsv);
    row("actionSaveImage", "QAction", u.actionSaveImage);
    row("actionCopyImage", "QAction", u.actionCopyImage);
    row("actionRecord", "QAction", u.actionRecord);
    row("actionExit", "QAction", u.actionExit);
    row("actionShowMarkers", "QAction", u.actionShowMarkers);
    row("actionFirmware", "QAction", u.actionFirmware);
    row("actionSettings", "QAction", u.actionSettings);
    row("actionScreen", "QAction", u.actionScreen);
    row("actionConsole", "QAction", u.actionConsole);
    row("actionBattery", "QAction", u.actionBattery);
    row("actionAbout", "QAction", u.actionAbout);
    row("centralwidget", "QWidget", u.centralwidget);
    row("centralLayout", "QVBoxLayout", u.centralLayout);
    row("deviceBar", "QWidget", u.deviceBar);
    row("deviceBarLayout", "QHBoxLayout", u.deviceBarLayout);
    row("portCombo", "QComboBox", u.portCombo);
    row("connectButton", "QPushButton", u.connectButton);
    row("deviceLabel", "QLabel", u.deviceLabel);
    row("firmwareWarningLabel", "QLabel", u.firmwareWarningLabel);
    row("analyzerButton", "QToolButton", u.analyzerButton);
    row("generatorButton", "QToolButton", u.generatorButton);
    row("modeStack", "QStackedWidget", u.modeStack);
    row("analyzerPage", "QWidget", u.analyzerPage);
    row("analyzerLayout", "QHBoxLayout", u.analyzerLayout);
    row("splitter", "QSplitter", u.splitter);
    row("controlsScroll", "QScrollArea", u.controlsScroll);
    row("controlsPanel", "QWidget", u.controlsPanel);
    row("controlsLayout", "QVBoxLayout", u.controlsLayout);
    row("sweepGroup", "QGroupBox", u.sweepGroup);
    row("sweepLayout", "QGridLayout", u.sweepLayout);
    row("startLabel", "QLabel", u.startLabel);
    row("startEdit", "QLineEdit", u.startEdit);
    row("stopLabel", "QLabel", u.stopLabel);
    row("stopEdit", "QLineEdit", u.stopEdit);
    row("centerLabel", "QLabel", u.centerLabel);
    row("centerEdit", "QLineEdit", u.centerEdit);
    row("spanLabel", "QLabel", u.spanLabel);
    row("spanEdit", "QLineEdit", u.spanEdit);
    row("pointsLabel", "QLabel", u.pointsLabel);
    row("pointsCombo", "QComboBox", u.pointsCombo);
    row("deviceRangeButton", "QPushButton", u.deviceRangeButton);
    row("scanRowLayout", "QHBoxLayout", u.scanRowLayout);
    row("scanButton", "QPushButton", u.scanButton);
    row("onceButton", "QPushButton", u.onceButton);
    row("logCheck", "QCheckBox", u.logCheck);
    row("receiverGroup", "QGroupBox", u.receiverGroup);
    row("receiverLayout", "QGridLayout", u.receiverLayout);
    row("rbwLabel", "QLabel", u.rbwLabel);
    row("rbwCombo", "QComboBox", u.rbwCombo);
    row("attenLabel", "QLabel", u.attenLabel);
    row("attenCombo", "QComboBox", u.attenCombo);
    row("lnaCheck", "QCheckBox", u.lnaCheck);
    row("inputLabel", "QLabel", u.inputLabel);
    row("inputCombo", "QComboBox", u.inputCombo);
    row("analyzerGainLabel", "QLabel", u.analyzerGainLabel);
    row("analyzerGainSpin", "QDoubleSpinBox", u.analyzerGainSpin);
    row("trackGroup", "QGroupBox", u.trackGroup);
    row("trackLayout", "QGridLayout", u.trackLayout);
    row("trackerPortCombo", "QComboBox", u.trackerPortCombo);
    row("trackerConnectButton", "QPushButton", u.trackerConnectButton);
    row("trackerLabel", "QLabel", u.trackerLabel);
    row("trackCheck", "QCheckBox", u.trackCheck);
    row("trackLevelSpin", "QDoubleSpinBox", u.trackLevelSpin);
    row("trackOffsetEdit", "QLineEdit", u.trackOffsetEdit);
    row("trackOutputCombo", "QComboBox", u.trackOutputCombo);
    row("traceGroup", "QGroupBox", u.traceGroup);
    row("traceLayout", "QGridLayout", u.traceLayout);
    row("calcLabel", "QLabel", u.calcLabel);
    row("calcCombo", "QComboBox", u.calcCombo);
    row("avgLabel", "QLabel", u.avgLabel);
    row("avgCombo", "QComboBox", u.avgCombo);
    row("avgRestartButton", "QToolButton", u.avgRestartButton);
    row("scaleLabel", "QLabel", u.scaleLabel);
    row("scaleCombo", "QComboBox", u.scaleCombo);
    row("memoryLayout", "QHBoxLayout", u.memoryLayout);
    row("liveButton", "QToolButton", u.liveButton);
    row("m1Button", "QToolButton", u.m1Button);
    row("m2Button", "QToolButton", u.m2Button);
    row("m3Button", "QToolButton", u.m3Button);
    row("normButton", "QPushButton", u.normButton);
    row("autoScaleButton", "QPushButton", u.autoScaleButton);
    row("sweepNameEdit", "QLineEdit", u.sweepNameEdit);
    row("graphSplitter", "QSplitter", u.graphSplitter);
    // The class name comes from the meta-object, so this row and the GeneratorPanel one also need
    // Q_OBJECT in those classes; without it the name of a base class would be reported.
    row("spectrum", "SpectrumView", u.spectrum);
    row("markerPanel", "QWidget", u.markerPanel);
    row("markerPanelLayout", "QVBoxLayout", u.markerPanelLayout);
    row("markerButtonsLayout", "QHBoxLayout", u.markerButtonsLayout);
    row("markersLabel", "QLabel", u.markersLabel);
    row("addMarkerButton", "QPushButton", u.addMarkerButton);
    row("peakMarkerButton", "QPushButton", u.peakMarkerButton);
    row("deltaMarkerButton", "QPushButton", u.deltaMarkerButton);
    row("deleteMarkerButton", "QPushButton", u.deleteMarkerButton);
    row("clearMarkersButton", "QPushButton", u.clearMarkersButton);
    row("markerTable", "QTableView", u.markerTable);
    row("generatorPanel", "GeneratorPanel", u.generatorPanel);
    row("menubar", "QMenuBar", u.menubar);
    row("menuFile", "QMenu", u.menuFile);
    row("menuView", "QMenu", u.menuView);
    row("menuHelp", "QMenu", u.menuHelp);
    row("menuTools", "QMenu", u.menuTools);
    row("mainToolBar", "QToolBar", u.mainToolBar);
    row("statusbar", "QStatusBar", u.statusbar);
}

// Each name is found exactly once under the window, has the stated class and is the form's member.
void TestMainWindowUi::objectsHaveTheirKind() {
    QFETCH(QString, kind);
    QFETCH(QObject*, member);
    // The row tag doubles as the object's name, so the table needs no column for it.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<QObject*> found = form->window.findChildren<QObject*>(name);
    // Has to come before first(), which needs a list that isn't empty; a failed QCOMPARE leaves
    // the function. It also rules out duplicate names, with which find() would return just one of
    // the objects and the other tests might check the wrong one.
    QCOMPARE(found.size(), 1);
    // className() gives the exact class, so a subclass with its own meta-object fails here, where
    // a qobject_cast would accept it.
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), kind);
    // Compares addresses. Two members of one class that were swapped, such as m1Button and
    // m2Button, would pass the checks of name count and class and fail only here.
    QCOMPARE(found.first(), member);
}

// One row per object and property, so an object can appear several times: actionSaveCsv has a row
// for its text and one for its shortcut.
void TestMainWindowUi::texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");
    // The tag joins both parts, as in "actionSaveCsv.shortcut", to keep the rows apart in the test
    // output. That is why the name needs a column of its own here, unlike in the other tables.
    const auto row = [](const char* name, const char* property, const QString& expected) {
        QTest::addRow("%s.%s", name, property)
            << QString::fromLatin1(name) << QByteArray(property) << expected;
    };
    row("MainWindow", "windowTitle", "Brelix-App");
    row("actionSaveCsv", "text", "Save CSV...");
    row("actionSaveCsv", "shortcut", "Ctrl+S");
    row("actionSaveImage", "text", "Save image...");
    // An empty expected text is a check as well: this action has no shortcut.
    row("actionSaveImage", "shortcut", "");
    row("actionCopyImage", "text", "Copy image");
    row("actionCopyImage", "shortcut", "Ctrl+C");
    row("actionRecord", "text", "Record");
    row("actionExit", "text", "Exit");
    row("actionExit", "shortcut", "");
    row("actionShowMarkers", "text", "Marker list");
    row("actionFirmware", "text", "Firmware update...");
    row("actionSettings", "text", "Settings...");
    row("actionScreen", "text", "Screen");
    row("actionConsole", "text", "Console");
    row("actionBattery", "text", "Battery");
    row("actionAbout", "text", "About Brelix-App");
    row("connectButton", "text", "Connect");
    row("deviceLabel", "text", "Not connected");
    // The property returns the source text with its tags, not what the label displays. Colour,
    // entity and link target are therefore part of the comparison, and a changed blank between the
    // two pieces fails it.
    row("firmwareWarningLabel", "text",
        "<span style=\"color:#d35400\">Old firmware: may stop answering over USB</span> "
        "&middot; <a href=\"update\">Update the firmware</a>");
    row("analyzerButton", "text", "Analyzer");
    row("generatorButton", "text", "Generator");
    row("sweepGroup", "title", "Sweep (MHz)");
    row("startLabel", "text", "Start");
    row("stopLabel", "text", "Stop");
    row("centerLabel", "text", "Center");
    row("spanLabel", "text", "Span");
    row("pointsLabel", "text", "Points");
    row("deviceRangeButton", "text", "From Brelix");
    row("scanButton", "text", "Scan");
    row("onceButton", "text", "Once");
    row("logCheck", "text", "Log");
    row("receiverGroup", "title", "Receiver");
    row("rbwLabel", "text", "RBW");
    row("attenLabel", "text", "Atten");
    row("lnaCheck", "text", "LNA");
    row("inputLabel", "text", "Input");
    row("analyzerGainLabel", "text", "Ext. gain");
    row("trackGroup", "title", "Tracking generator");
    row("trackerConnectButton", "text", "Connect");
    row("trackerLabel", "text", "Not connected");
    row("trackCheck", "text", "Track");
    row("trackOffsetEdit", "placeholderText", "Offset MHz");
    row("traceGroup", "title", "Trace");
    row("calcLabel", "text", "Mode");
    row("avgLabel", "text", "Avg");
    // The restart arrow is given by its code point, so the row doesn't depend on the encoding of
    // the source file. textsAreCatalogueKeys() names the same character as one that needs no
    // translation.
    row("avgRestartButton", "text", QString(QChar(0x21BA)));
    row("scaleLabel", "text", "Unit");
    row("liveButton", "text", "Live");
    row("m1Button", "text", "M1");
    row("m2Button", "text", "M2");
    row("m3Button", "text", "M3");
    row("normButton", "text", "Normalize");
    row("autoScaleButton", "text", "Auto scale");
    row("sweepNameEdit", "placeholderText", "Sweep name (for images and CSV files)");
    row("startEdit", "placeholderText", "");
    row("markersLabel", "text", "Markers");
    row("addMarkerButton", "text", "Add");
    row("peakMarkerButton", "text", "To peak");
    row("deltaMarkerButton", "text", "Delta");
    row("deleteMarkerButton", "text", "Delete");
    row("clearMarkersButton", "text", "Clear all");
    // The ampersand marks the mnemonic letter. The title property keeps it, so it belongs in the
    // expected text.
    row("menuFile", "title", "&File");
    row("menuView", "title", "&View");
    row("menuTools", "title", "&Tools");
    row("menuHelp", "title", "&Help");
    row("mainToolBar", "windowTitle", "Toolbar");
}

// Reads the value through the meta-object by property name, so one test serves actions, labels,
// group boxes and line edits without a cast for each class.
void TestMainWindowUi::texts() {
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);
    // The window needs its own case because find() searches only below it.
    QObject* object = name == QLatin1String("MainWindow") ? &form->window : find(name);
    QVERIFY(object);
    const QVariant value = object->property(property.constData());
    // A misspelled property gives an invalid QVariant, and that converts to an empty text. Without
    // this check a row that expects "" would pass although nothing was read.
    QVERIFY2(value.isValid(), property.constData());
    // Portable text spells a shortcut the same way on all platforms and in all languages, such as
    // "Ctrl+S", where the native form may use symbols. A missing shortcut is an empty key sequence
    // and gives "".
    const QString text = property == "shortcut"
                             ? value.value<QKeySequence>().toString(QKeySequence::PortableText)
                             : value.toString();
    QCOMPARE(text, expected);
}

// The expected tips in full. Where a tip is split over several literals the compiler joins them as
// they are, so the blank at the end of a piece is what separates two words.
void TestMainWindowUi::toolTips_data() {
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const QString& tip) { QTest::newRow(name) << tip; };
    row("actionSaveCsv", "Save the trace as a CSV file");
    row("actionSaveImage", "Save the graph as a PNG, JPEG or bitmap image");
    row("actionCopyImage", "Copy the graph to the clipboard");
    row("actionRecord", "Save every sweep as a CSV file in a new folder under the record folder");
    row("actionFirmware", "Upload new firmware to the Brelix over USB (DFU)");
    row("actionSettings", "Brelix configuration, colours, files");
    row("actionScreen", "The Brelix screen, with live remote control");
    row("actionConsole", "Type Brelix commands and see the traffic");
    row("actionBattery", "Battery voltage over time");
    row("portCombo", "Serial port of the Brelix. A connected Brelix is selected automatically.");
    row("firmwareWarningLabel",
        "Firmware older than v1.4-266 can lose a command sent over USB and then stop answering "
        "until it is restarted (fixed in v1.4-252 and v1.4-266). The app avoids the case it can "
        "in generator mode; new firmware avoids all of them.");
    row("analyzerButton", "Spectrum analyzer: the Brelix measures (input mode)");
    row("generatorButton", "Signal generator: the Brelix generates (output mode, RF off at first)");
    row("deviceRangeButton", "Sweep the range that was set on the Brelix itself");
    row("scanButton", "Sweep continuously (Esc stops)");
    row("onceButton", "Sweep once");
    row("logCheck",
        "Logarithmic frequencies: the points and the frequency axis (from 10 kHz). The Brelix "
        "sweeps linearly, so the sweep is made of one linear piece per octave; a tracking sweep "
        "has exact log points");
    row("rbwCombo", "Resolution bandwidth");
    row("attenCombo", "Input attenuation");
    row("lnaCheck", "Low noise amplifier (Brelix Torvi)");
    row("inputCombo", "Brelix input: LOW 0-350 MHz, HIGH 240-960 MHz");
    row("analyzerGainSpin",
        "Gain of an external amplifier (+) or attenuator (-) at the Brelix's RF port: levels are "
        "shown at the device under test. The Brelix's EXT GAIN, one value for analyzer and "
        "generator.");
    row("trackGroup",
        "A second Brelix as tracking generator: its output follows the sweep point by point. "
        "Cable its RF output to the input of the device under test, the device's output to this "
        "Brelix.");
    row("trackerPortCombo", "Port of the Brelix that generates");
    row("trackCheck",
        "Sweep with the tracking generator: one point at a time, the generator at that frequency "
        "(Normalize with a cable in place of the device gives its response)");
    row("trackLevelSpin", "Output level of the tracking generator");
    row("trackOffsetEdit",
        "Frequency offset of the tracking generator in MHz (+ or -): it generates at the swept "
        "frequency + offset. For a mixer with an external LO: the generator on its RF port, this "
        "Brelix on its IF port, offset = RF - IF (+LO when RF = IF + LO, -LO when RF = IF - LO). "
        "The generator's frequency error is not measured while an offset is set");
    row("trackOutputCombo",
        "Output of a Brelix Torvi as tracking generator, as on the generator page: highest "
        "accuracy (mixer) or cleanest signal; Torvi accurate / Torvi cleanest also go above that "
        "path's maximum with the third harmonic of the LO");
    row("avgCombo", "Moving average over this many sweeps (power)");
    row("avgRestartButton", "Restart averaging and min/max hold");
    // The byte escapes are the UTF-8 forms of the micro sign and the ohm sign, hence fromUtf8(). A
    // hex escape runs on until a character that is no hex digit. Here V and the closing bracket
    // end it; a letter from A to F in that place would be read as part of the escape.
    row("scaleCombo", QString::fromUtf8("Unit of the levels on the graph and in the marker "
                                        "readouts: dBm, dBmV, dB\xC2\xB5V, dBW (log), W, mW, V, "
                                        "mV (linear; voltages across 50 \xCE\xA9). CSV files "
                                        "stay in dBm"));
    row("liveButton", "Show the live trace");
    row("m1Button", "Memory 1: click to show/hide, arrow for store/load/save");
    row("m2Button", "Memory 2: click to show/hide, arrow for store/load/save");
    row("m3Button", "Memory 3: click to show/hide, arrow for store/load/save");
    row("normButton", "Show levels relative to the current trace");
    row("sweepNameEdit", "Shown above saved images and in saved CSV files");
    row("addMarkerButton", "Add a marker at the strongest signal (or double click on the graph)");
    row("peakMarkerButton", "Move the selected marker to the strongest signal");
    row("deltaMarkerButton", "Toggle the selected marker between normal and delta (relative to "
                             "the first normal marker)");
    row("deleteMarkerButton", "Delete the selected marker (Del)");
    row("clearMarkersButton", "Delete all markers");
    // Without a tip of its own an action reads its text as tip; widgets read empty.
    row("actionExit", "Exit");
    row("actionShowMarkers", "Marker list");
    row("actionAbout", "About Brelix-App");
    // The empty rows state that the form sets no tip on these widgets, so adding one means
    // changing its row here.
    row("autoScaleButton", "");
    row("connectButton", "");
    row("deviceLabel", "");
    row("startEdit", "");
    row("pointsCombo", "");
    row("calcCombo", "");
    row("trackerConnectButton", "");
    row("markerTable", "");
    row("spectrum", "");
}

void TestMainWindowUi::toolTips() {
    QFETCH(QString, expected);
    QObject* object = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(object);
    // Actions and widgets both have a toolTip property. An object without one, such as a layout,
    // would read as empty, so only actions and widgets belong in the table.
    QCOMPARE(object->property("toolTip").toString(), expected);
}

// The state right after setupUi, before anything has been clicked. The two values are separate
// because a checkable object may start either way.
void TestMainWindowUi::checkStates_data() {
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    const auto row = [](const char* name, bool checkable, bool checked) {
        QTest::newRow(name) << checkable << checked;
    };
    row("actionRecord", true, false);
    row("actionShowMarkers", true, true);
    row("actionSaveCsv", false, false);
    row("actionExit", false, false);
    row("actionScreen", false, false);
    row("connectButton", true, false);
    // Of the two mode buttons the analyzer one starts checked. That goes with page 0 of modeStack,
    // the analyzer page, being the current one in windowFrame(); a change to one needs the other.
    row("analyzerButton", true, true);
    row("generatorButton", true, false);
    row("scanButton", true, false);
    row("onceButton", false, false);
    row("logCheck", true, false);
    row("lnaCheck", true, false);
    row("trackerConnectButton", true, false);
    row("trackCheck", true, false);
    // The live trace starts switched on and the three memories off.
    row("liveButton", true, true);
    row("m1Button", true, false);
    row("m2Button", true, false);
    row("m3Button", true, false);
    row("normButton", true, false);
    row("autoScaleButton", false, false);
    row("deviceRangeButton", false, false);
    row("avgRestartButton", false, false);
    row("addMarkerButton", false, false);
}

void TestMainWindowUi::checkStates() {
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QObject* object = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(object);
    // Actions and buttons use the same names for these properties, so one test covers menu
    // actions, tool buttons, push buttons and check boxes.
    QCOMPARE(object->property("checkable").toBool(), checkable);
    QCOMPARE(object->property("checked").toBool(), checked);
}

void TestMainWindowUi::comboItemsAndSelection_data() {
    QTest::addColumn<QStringList>("items");
    // The order counts as well as the texts, because the test expects the first item to be
    // selected. Here the form starts with "51".
    QTest::newRow("pointsCombo") << QStringList{"51",   "101",  "145",   "290",  "450",
                                                "1000", "3000", "10000", "30000"};
    QTest::newRow("inputCombo") << QStringList{"Low", "High"};
    QTest::newRow("calcCombo") << QStringList{"Normal", "Max hold", "Min hold"};
    QTest::newRow("avgCombo") << QStringList{"Off", "2", "4", "8", "16", "32", "64"};
    // This combo and the ones below have no items when setupUi returns. The rows keep it that way:
    // an item added in the form would fail here.
    QTest::newRow("portCombo") << QStringList{};
    QTest::newRow("rbwCombo") << QStringList{};
    QTest::newRow("attenCombo") << QStringList{};
    QTest::newRow("trackerPortCombo") << QStringList{};
    QTest::newRow("trackOutputCombo") << QStringList{};
    QTest::newRow("scaleCombo") << QStringList{};
}

// Each combo shows its first item, or nothing when the form leaves it empty.
void TestMainWindowUi::comboItemsAndSelection() {
    QFETCH(QStringList, items);
    auto* combo = form->window.findChild<QComboBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(combo);
    QCOMPARE(comboItems(combo), items);
    // Qt selects the first item that is added to an empty combo, while a combo without items has
    // the index -1.
    QCOMPARE(combo->currentIndex(), items.isEmpty() ? -1 : 0);
}

// The full contents of the box layouts from first to last. Since whole lists are compared, an
// extra, missing or swapped item fails the row.
void TestMainWindowUi::boxLayoutOrder_data() {
    QTest::addColumn<QStringList>("items");
    const QString spacer = QString::fromLatin1(kSpacer);
    QTest::newRow("centralLayout") << QStringList{"deviceBar", "modeStack"};
    QTest::newRow("deviceBarLayout")
        << QStringList{"portCombo",      "connectButton",  "deviceLabel", "firmwareWarningLabel",
                       "analyzerButton", "generatorButton"};
    QTest::newRow("analyzerLayout") << QStringList{"splitter"};
    // The spacer at the end takes the spare height, which keeps the four groups together at the
    // top.
    QTest::newRow("controlsLayout")
        << QStringList{"sweepGroup", "receiverGroup", "trackGroup", "traceGroup", spacer};
    QTest::newRow("scanRowLayout") << QStringList{"scanButton", "onceButton", "logCheck"};
    QTest::newRow("memoryLayout") << QStringList{"liveButton", "m1Button", "m2Button", "m3Button"};
    // The nested layout counts as one item here, and its own contents follow in the next row.
    QTest::newRow("markerPanelLayout") << QStringList{"markerButtonsLayout", "markerTable"};
    QTest::newRow("markerButtonsLayout") << QStringList{"markersLabel",
                                                        "addMarkerButton",
                                                        "peakMarkerButton",
                                                        "deltaMarkerButton",
                                                        "deleteMarkerButton",
                                                        "clearMarkersButton",
                                                        spacer};
}

void TestMainWindowUi::boxLayoutOrder() {
    QFETCH(QStringList, items);
    // A nested layout is a child of the layout around it in the object tree, so the search by name
    // reaches it like the layout of a widget.
    auto* layout = form->window.findChild<QLayout*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(layout);
    QCOMPARE(itemNames(layout), items);
}

// The tag is the name of the item and the first column the grid that holds it. The order of the
// rows doesn't matter, because cellOf() searches by name.
void TestMainWindowUi::gridCells_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("cell");
    const auto row = [](const char* grid, const char* name, const char* cell) {
        QTest::newRow(name) << QString::fromLatin1(grid) << QString::fromLatin1(cell);
    };
    row("sweepLayout", "startLabel", "0,0,1,1");
    row("sweepLayout", "startEdit", "0,1,1,1");
    row("sweepLayout", "stopLabel", "0,2,1,1");
    row("sweepLayout", "stopEdit", "0,3,1,1");
    row("sweepLayout", "centerLabel", "1,0,1,1");
    row("sweepLayout", "centerEdit", "1,1,1,1");
    row("sweepLayout", "spanLabel", "1,2,1,1");
    row("sweepLayout", "spanEdit", "1,3,1,1");
    row("sweepLayout", "pointsLabel", "2,0,1,1");
    row("sweepLayout", "pointsCombo", "2,1,1,1");
    // Spans columns 2 and 3, so the button lies under the label and edit of the rows above. With
    // the row below, which spans all four columns, it fixes the grid at four columns.
    row("sweepLayout", "deviceRangeButton", "2,2,1,2");
    row("sweepLayout", "scanRowLayout", "3,0,1,4");
    row("receiverLayout", "rbwLabel", "0,0,1,1");
    // Two columns wide, to end level with the row below, where attenCombo and lnaCheck take one
    // column each.
    row("receiverLayout", "rbwCombo", "0,1,1,2");
    row("receiverLayout", "attenLabel", "1,0,1,1");
    row("receiverLayout", "attenCombo", "1,1,1,1");
    row("receiverLayout", "lnaCheck", "1,2,1,1");
    row("receiverLayout", "inputLabel", "2,0,1,1");
    row("receiverLayout", "inputCombo", "2,1,1,2");
    row("receiverLayout", "analyzerGainLabel", "3,0,1,1");
    row("receiverLayout", "analyzerGainSpin", "3,1,1,2");
    row("trackLayout", "trackerPortCombo", "0,0,1,2");
    row("trackLayout", "trackerConnectButton", "0,2,1,1");
    row("trackLayout", "trackerLabel", "1,0,1,3");
    row("trackLayout", "trackCheck", "2,0,1,1");
    row("trackLayout", "trackLevelSpin", "2,1,1,2");
    // Row 3 is filled completely: trackOutputCombo below takes columns 0 and 1, and this edit
    // takes column 2.
    row("trackLayout", "trackOffsetEdit", "3,2,1,1");
    row("trackLayout", "trackOutputCombo", "3,0,1,2");
    row("traceLayout", "calcLabel", "0,0,1,1");
    row("traceLayout", "calcCombo", "0,1,1,1");
    row("traceLayout", "avgLabel", "0,2,1,1");
    row("traceLayout", "avgCombo", "0,3,1,1");
    row("traceLayout", "avgRestartButton", "0,4,1,1");
    row("traceLayout", "scaleLabel", "1,0,1,1");
    row("traceLayout", "scaleCombo", "1,1,1,4");
    // This grid has five columns, because avgRestartButton sits in column 4. The wide rows add up
    // to the same: this one spans 5, the next has 2 for normButton and 3 for autoScaleButton.
    row("traceLayout", "memoryLayout", "2,0,1,5");
    row("traceLayout", "normButton", "3,0,1,2");
    row("traceLayout", "autoScaleButton", "3,2,1,3");
    row("traceLayout", "sweepNameEdit", "4,0,1,5");
}

void TestMainWindowUi::gridCells() {
    QFETCH(QString, grid);
    QFETCH(QString, cell);
    auto* layout = form->window.findChild<QGridLayout*>(grid);
    QVERIFY(layout);
    // A name that isn't in this grid gives "absent", so an item that moved to another layout fails
    // here even though it still exists in the window.
    QCOMPARE(cellOf(layout, QString::fromLatin1(QTest::currentDataTag())), cell);
}

// The margins are in QMargins order: left, top, right, bottom. For controlsLayout that means 2
// pixels on the right and none on the other sides.
void TestMainWindowUi::layoutSpacing_data() {
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QMargins>("margins");
    QTest::newRow("centralLayout") << 4 << QMargins(4, 2, 4, 2);
    QTest::newRow("deviceBarLayout") << 6 << QMargins(0, 0, 0, 0);
    QTest::newRow("controlsLayout") << 6 << QMargins(0, 0, 2, 0);
    QTest::newRow("sweepLayout") << 4 << QMargins(6, 4, 6, 6);
    // A nested layout lies inside the margins of the layout around it, so it has none of its own;
    // the same holds for memoryLayout and markerButtonsLayout.
    QTest::newRow("scanRowLayout") << 4 << QMargins(0, 0, 0, 0);
    QTest::newRow("receiverLayout") << 4 << QMargins(6, 4, 6, 6);
    QTest::newRow("trackLayout") << 4 << QMargins(6, 4, 6, 6);
    QTest::newRow("traceLayout") << 4 << QMargins(6, 4, 6, 6);
    QTest::newRow("memoryLayout") << 4 << QMargins(0, 0, 0, 0);
    QTest::newRow("markerPanelLayout") << 2 << QMargins(0, 2, 0, 0);
    QTest::newRow("markerButtonsLayout") << 4 << QMargins(0, 0, 0, 0);
}

void TestMainWindowUi::layoutSpacing() {
    QFETCH(int, spacing);
    QFETCH(QMargins, margins);
    auto* layout = form->window.findChild<QLayout*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(layout);
    // For a grid, spacing() returns a value only when the horizontal and vertical spacing are
    // equal, and -1 otherwise. A 4 in a grid's row therefore checks both directions.
    QCOMPARE(layout->spacing(), spacing);
    QCOMPARE(layout->contentsMargins(), margins);
}

// Widgets whose policy or stretch matters for the layout. The stretch column is the horizontal
// one; the vertical stretch isn't compared.
void TestMainWindowUi::sizePolicies_data() {
    QTest::addColumn<QSizePolicy::Policy>("horizontal");
    QTest::addColumn<QSizePolicy::Policy>("vertical");
    QTest::addColumn<int>("stretch");
    const auto row = [](const char* name, QSizePolicy::Policy h, QSizePolicy::Policy v, int s) {
        QTest::newRow(name) << h << v << s;
    };
    using P = QSizePolicy;
    // Ignored makes the layout disregard the width of the label's text, so a long device text
    // can't widen the window. With the stretch the label takes the room that the rest of the bar
    // leaves.
    row("deviceLabel", P::Ignored, P::Preferred, 1);
    // Equal stretch and equal policy make this button and onceButton share the free width of their
    // row evenly. The live and memory buttons below do the same among themselves.
    row("scanButton", P::Expanding, P::Fixed, 1);
    row("onceButton", P::Expanding, P::Fixed, 1);
    row("attenCombo", P::Expanding, P::Fixed, 1);
    row("trackerPortCombo", P::Expanding, P::Fixed, 1);
    row("liveButton", P::Expanding, P::Fixed, 1);
    row("m1Button", P::Expanding, P::Fixed, 1);
    row("m2Button", P::Expanding, P::Fixed, 1);
    row("m3Button", P::Expanding, P::Fixed, 1);
    // The graph grows in both directions, so a larger window goes to the graph.
    row("spectrum", P::Expanding, P::Expanding, 1);
}

void TestMainWindowUi::sizePolicies() {
    QFETCH(QSizePolicy::Policy, horizontal);
    QFETCH(QSizePolicy::Policy, vertical);
    QFETCH(int, stretch);
    auto* widget = form->window.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->sizePolicy().horizontalPolicy(), horizontal);
    QCOMPARE(widget->sizePolicy().verticalPolicy(), vertical);
    QCOMPARE(widget->sizePolicy().horizontalStretch(), stretch);
}

// The contents of the menus and the toolbar in order, with separators. A toolbar entry with the
// name of a menu entry is the same action, because objectsHaveTheirKind() allows a listed name
// only once under the window. Its enabled and checked state is therefore shared by both places.
void TestMainWindowUi::menusAndToolBar_data() {
    QTest::addColumn<QStringList>("actions");
    const QString sep = QString::fromLatin1(kSeparator);
    QTest::newRow("menubar") << QStringList{"menuFile", "menuView", "menuTools", "menuHelp"};
    QTest::newRow("menuFile") << QStringList{
        "actionSaveCsv", "actionSaveImage", "actionCopyImage", sep, "actionRecord", sep,
        "actionExit"};
    QTest::newRow("menuView") << QStringList{"actionShowMarkers"};
    QTest::newRow("menuTools") << QStringList{
        "actionScreen", "actionConsole", "actionBattery", "actionFirmware", sep, "actionSettings"};
    QTest::newRow("menuHelp") << QStringList{"actionAbout"};
    QTest::newRow("mainToolBar") << QStringList{
        "actionSaveCsv", "actionSaveImage", "actionCopyImage", "actionRecord",  sep,
        "actionScreen",  "actionConsole",   "actionBattery",   "actionSettings"};
}

void TestMainWindowUi::menusAndToolBar() {
    QFETCH(QStringList, actions);
    // QWidget is the common base of menu bar, menu and toolbar, and its actions() returns what was
    // added, in that order.
    auto* holder = form->window.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(holder);
    QStringList names;
    if (holder == form->ui.menubar) {
        // The bar holds the menus' own actions; name them by their menus.
        for (QAction* action : holder->actions())
            names << (action->menu() ? action->menu()->objectName() : action->objectName());
    } else {
        names = actionNames(holder->actions());
    }
    QCOMPARE(names, actions);
}

// Checks the fixed skeleton of the window: its frame parts, the two pages, the nested splitters
// and the spacers.
void TestMainWindowUi::windowFrame() {
    QMainWindow& window = form->window;
    const MainWindowUi& ui = form->ui;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.size(), QSize(1100, 700));
    QCOMPARE(window.centralWidget(), ui.centralwidget);
    // Compared with the form's member rather than with null, because menuBar() creates an empty
    // bar when none has been set. The same goes for statusBar() in the next line.
    QCOMPARE(window.menuBar(), ui.menubar);
    QCOMPARE(window.statusBar(), ui.statusbar);
    QCOMPARE(window.toolBarArea(ui.mainToolBar), Qt::TopToolBarArea);
    QVERIFY(!ui.mainToolBar->isMovable());
    QCOMPARE(ui.mainToolBar->toolButtonStyle(), Qt::ToolButtonTextOnly);
    QVERIFY(ui.statusbar->findChildren<QLabel*>().isEmpty());

    // The page numbers are part of the contract: index 0 is the analyzer and index 1 the
    // generator. Swapping the pages would make code that selects them by index show the wrong one.
    QCOMPARE(ui.modeStack->count(), 2);
    QCOMPARE(ui.modeStack->widget(0), ui.analyzerPage);
    QCOMPARE(ui.modeStack->widget(1), ui.generatorPanel);
    QCOMPARE(ui.modeStack->currentIndex(), 0);

    // The outer splitter puts the controls left of the graph side. Its right half is the second
    // splitter, which has the spectrum above the marker panel.
    QCOMPARE(ui.splitter->orientation(), Qt::Horizontal);
    // Dragging a handle can't shrink a pane to nothing; it stops at the pane's minimum size.
    QVERIFY(!ui.splitter->childrenCollapsible());
    QCOMPARE(ui.splitter->count(), 2);
    QCOMPARE(ui.splitter->widget(0), ui.controlsScroll);
    QCOMPARE(ui.splitter->widget(1), ui.graphSplitter);
    QCOMPARE(ui.graphSplitter->orientation(), Qt::Vertical);
    QVERIFY(!ui.graphSplitter->childrenCollapsible());
    QCOMPARE(ui.graphSplitter->count(), 2);
    QCOMPARE(ui.graphSplitter->widget(0), ui.spectrum);
    QCOMPARE(ui.graphSplitter->widget(1), ui.markerPanel);

    // The spacers are nameless items of fixed hints.
    QCOMPARE(ui.controlsSpacer->sizeHint(), QSize(20, 0));
    // Expanding in height lets this spacer push the groups up. The one for the marker buttons
    // expands in width instead and pushes the buttons to the left.
    QCOMPARE(ui.controlsSpacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.controlsSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(ui.markerButtonsSpacer->sizeHint(), QSize(0, 0));
    QCOMPARE(ui.markerButtonsSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.markerButtonsSpacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

// Covers the other half of the naming rule: windowFrame() expects "MainWindow" for a window that
// had no name, and here a name given beforehand survives. The name has to be set before setupUi
// for that.
void TestMainWindowUi::windowNameIsKeptWhenSet() {
    QMainWindow window;
    window.setObjectName(QStringLiteral("ownName"));
    MainWindowUi ui;
    ui.setupUi(&window);
    QCOMPARE(window.objectName(), QStringLiteral("ownName"));
    // Shows that the form is still built in a window with a name of its own, and built once.
    QCOMPARE(window.findChildren<QPushButton*>(QStringLiteral("scanButton")).size(), 1);
}

// Properties that the tables don't cover, read straight from the form's members.
void TestMainWindowUi::widgetProperties() {
    const MainWindowUi& ui = form->ui;
    QCOMPARE(ui.portCombo->minimumWidth(), 170);
    QCOMPARE(ui.firmwareWarningLabel->textFormat(), Qt::RichText);
    // The labels that name devices show device texts verbatim.
    QCOMPARE(ui.deviceLabel->textFormat(), Qt::PlainText);
    // With Qt's default, AutoText, a device text that looks like markup would be rendered as such
    // instead of being shown as it is.
    QCOMPARE(ui.trackerLabel->textFormat(), Qt::PlainText);
    for (QToolButton* mode : {ui.analyzerButton, ui.generatorButton}) {
        QCOMPARE(mode->minimumWidth(), 100);
        // Auto-exclusive buttons with the same parent act as one group: checking one unchecks the
        // other, so the two modes can't both be checked.
        QVERIFY(mode->autoExclusive());
    }

    QCOMPARE(ui.controlsScroll->minimumWidth(), 250);
    QCOMPARE(ui.controlsScroll->frameShape(), QFrame::NoFrame);
    // There is no horizontal scroll bar, so the controls have to fit the width of the area. The
    // resizable panel checked below does this by following the area's width.
    QCOMPARE(ui.controlsScroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(ui.controlsScroll->widgetResizable());
    QCOMPARE(ui.controlsScroll->widget(), ui.controlsPanel);

    QCOMPARE(ui.trackOffsetEdit->maximumWidth(), 80);
    // With this policy the combo's size follows the minimum contents length, 8 characters below,
    // and not its longest item. Long output names then can't widen the controls column. The two
    // settings belong together.
    QCOMPARE(ui.trackOutputCombo->sizeAdjustPolicy(),
             QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QCOMPARE(ui.trackOutputCombo->minimumContentsLength(), 8);

    // This mode splits the button: a click on it toggles the memory, and only the arrow opens the
    // menu, as the tool tips say. liveButton keeps Qt's default mode.
    for (QToolButton* memory : {ui.m1Button, ui.m2Button, ui.m3Button})
        QCOMPARE(memory->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(ui.liveButton->popupMode(), QToolButton::DelayedPopup);

    QCOMPARE(ui.spectrum->minimumSize(), QSize(400, 300));
    // The view takes the keyboard focus by Tab and by click, which it needs to receive key
    // presses.
    QCOMPARE(ui.spectrum->focusPolicy(), Qt::StrongFocus);

    QCOMPARE(ui.markerTable->minimumHeight(), 40);
    // A cell is edited on a double click or with the platform's edit key. Selecting a row or
    // typing on it doesn't start an edit.
    QCOMPARE(ui.markerTable->editTriggers(),
             QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    QVERIFY(ui.markerTable->alternatingRowColors());
    // Together with the next line, a click selects one whole row and at most one row is selected
    // at a time.
    QCOMPARE(ui.markerTable->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(ui.markerTable->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(ui.markerTable->horizontalHeader()->stretchLastSection());
    QVERIFY(ui.markerTable->verticalHeader()->isHidden());
    QCOMPARE(ui.markerTable->verticalHeader()->defaultSectionSize(), 20);
}

// The numbers are written as doubles because the streamed type has to match the column: a plain
// 100 would be an int. The suffix includes its leading blank.
void TestMainWindowUi::spinBoxes_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("analyzerGainSpin") << -100.0 << 100.0 << 0.0 << " dB";
    QTest::newRow("trackLevelSpin") << -115.0 << 13.0 << -30.0 << " dBm";
}

// Range, one decimal, suffix and initial value; values outside the range are clamped.
void TestMainWindowUi::spinBoxes() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QString, suffix);
    auto* spin =
        form->window.findChild<QDoubleSpinBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(spin);
    QCOMPARE(spin->decimals(), 1);
    // With tracking off, typing doesn't report half-finished numbers; spinBoxWaitsForEnter() shows
    // the effect.
    QVERIFY(!spin->keyboardTracking());
    QCOMPARE(spin->minimum(), minimum);
    QCOMPARE(spin->maximum(), maximum);
    QCOMPARE(spin->value(), value);
    QCOMPARE(spin->suffix(), suffix);
    // The text is the number with one decimal and the suffix, for example "-30.0 dBm".
    // QString::number() writes a decimal point whatever the locale, so equality means the box
    // shows a point too.
    QCOMPARE(spin->text(), QString::number(value, 'f', 1) + suffix);

    // The values are changed on a second form, so the shared one keeps its initial values for
    // other tests.
    Form fresh;
    auto* probe = fresh.window.findChild<QDoubleSpinBox*>(spin->objectName());
    // 0.1 is the smallest step the box can show with one decimal, so this tests right at the edge:
    // -115.1 becomes -115.0 for trackLevelSpin, and 13.1 below becomes 13.0.
    probe->setValue(minimum - 0.1);
    QCOMPARE(probe->value(), minimum);
    probe->setValue(maximum + 0.1);
    QCOMPARE(probe->value(), maximum);
    // The extra decimal is rounded, not cut off: 1.26 shows as 1.3. The value must lie inside the
    // range of every row, or it would be clamped instead.
    probe->setValue(1.26);
    QCOMPARE(probe->text(), QStringLiteral("1.3") + suffix);
}

// With keyboard tracking off a typed value is reported once, on Enter.
void TestMainWindowUi::spinBoxWaitsForEnter() {
    // Typing changes the value, so this test too works on its own form.
    Form fresh;
    QDoubleSpinBox* spin = fresh.ui.trackLevelSpin;
    QSignalSpy changed(spin, &QDoubleSpinBox::valueChanged);
    // Selects the old number without the suffix, so the typed text replaces it instead of being
    // inserted into it.
    spin->selectAll();
    // The value differs from the initial -30.0 and lies within the range; otherwise Enter would
    // cause no change to report or a different one. With tracking on, parts of the number such as
    // -1 and -12 would already have been reported.
    QTest::keyClicks(spin, QStringLiteral("-12.3"));
    QCOMPARE(changed.count(), 0);
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    // QCOMPARE compares doubles with a small tolerance, so rounding in the last binary digits
    // doesn't matter.
    QCOMPARE(spin->value(), -12.3);
}

// Every text the form sets is a catalogue key, as is or without mnemonics, as the lookup
// tries it.
// Numbers and the restart arrow are the same in every language.
void TestMainWindowUi::textsAreCatalogueKeys() {
    // Collected in a set first, because the loop below looks up many texts.
    QSet<QString> keys;
    for (const char16_t* key : kCatalogueKeys)
        keys.insert(literalText(key));
    const QSet<QString> languageNeutral{QString(QChar(0x21BA))};

    // findChildren() doesn't return the window itself, so it is put in by hand to have its title
    // checked.
    QObjectList objects{&form->window};
    for (QObject* object : form->window.findChildren<QObject*>()) {
        // The spectrum view and the generator panel have texts of their own.
        bool inOtherForm = false;
        // The walk up the parents starts at the object itself. The spectrum view and the generator
        // panel are therefore left out along with everything inside them, including the tips this
        // form sets on them.
        for (QObject* p = object; p; p = p->parent())
            inOtherForm = inOtherForm || p == form->ui.spectrum || p == form->ui.generatorPanel;
        // Qt's own inner widgets are unnamed or named "qt_...".
        const bool formObject = !object->objectName().isEmpty() &&
                                !object->objectName().startsWith(QLatin1String("qt_"));
        if (formObject && !inOtherForm)
            objects << object;
    }
    // Guards against an empty run: if the filter above dropped too much, the loop below would
    // check little and still pass. One nested button and one action stand for the two kinds of
    // object.
    QVERIFY(objects.contains(form->ui.scanButton) && objects.contains(form->ui.actionExit));
    for (QObject* object : objects) {
        QStringList texts;
        // An object lacks some of these properties; they read as empty texts and are skipped
        // below. "text" has to stay first in the list, because the spin box case removes the first
        // entry.
        for (const char* property :
             {"text", "title", "toolTip", "placeholderText", "suffix", "windowTitle"})
            texts << object->property(property).toString();
        // Otherwise "0.0 dB" would be looked up as a key. The suffix stays in the list, so " dB"
        // and " dBm" have to be keys, with their leading blank.
        if (qobject_cast<QAbstractSpinBox*>(object))
            texts.removeFirst(); // a spin box's text is its value
        // A combo's items are no property of it, so they are added separately.
        if (auto* combo = qobject_cast<QComboBox*>(object))
            texts << comboItems(combo);
        for (const QString& text : texts) {
            // Works on a copy, since remove() changes the string it is called on. "&File" becomes
            // "File", and either form may be the key.
            const QString withoutMnemonics = QString(text).remove(u'&');
            // toInt() returns 0 unless the whole text is a number. "101" is skipped as a number,
            // while "M1" gives 0 and must be a key.
            if (text.isEmpty() || languageNeutral.contains(text) || text.toInt() > 0)
                continue;
            // Fails at the first text without a key and names the object and the text, which is
            // what is needed to add the entry or correct the form.
            QVERIFY2(keys.contains(text) || keys.contains(withoutMnemonics),
                     qPrintable(object->objectName() + ": " + text));
        }
    }
}

// Provides main(), which creates the application object that widgets need and then runs the tests.
// The include after it brings in the moc output, needed here because the Q_OBJECT class is defined
// in a .cpp file; it has to follow the class.
QTEST_MAIN(TestMainWindowUi)
#include "test_main_window_ui.moc"
