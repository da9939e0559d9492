/*
 * Tests the generator panel in both directions: a GenConfig given to setConfig() must appear in
 * the widgets without an echo, and a user action must come out as one edited() record. Host shows
 * the panel in an active window, sets a DeviceInfo chosen by model name and records the edits,
 * while widgets are reached by object name. Host::answerEdits() closes the loop by sending the
 * clamped record back, which a test needs when several actions build on one another. In the
 * tables, -1 stands for an unknown setting.
 */
#include "core/device_model.h"
#include "core/generator_model.h"
#include "panels/digit_edit.h"
#include "panels/generator_panel.h"
#include "panels/generator_panel_form.h"

#include "panel_fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The panel's labels and summary use this sign, while DigitEdit::text() and the form's own limit
// labels use the ASCII hyphen, so the expected strings differ in their minus.
const QString kMinus = QString(QChar(0x2212));

// Builds a device from a test name. The two torvi variants share a model and differ in version,
// hasBurst and ctcss, so tests can tell what depends on the unit and not on the model: only the
// first offers type 7. A name not listed gives a DeviceInfo with its defaults.
DeviceInfo deviceOf(const QString& model) {
    DeviceInfo info;
    if (model == QLatin1String("basic")) {
        info.model = &kModelBasic;
    } else if (model == QLatin1String("torvi")) {
        info.model = &kModelTorvi;
        info.version = QStringLiteral("v1.4-305");
        info.hasBurst = true;
        info.ctcss = false;
    } else if (model == QLatin1String("torvi old")) {
        info.model = &kModelTorvi;
        info.version = QStringLiteral("v1.4-100");
    }
    return info;
}

// Starts from a default GenConfig, and the tests rely on its values: 433.92 MHz, -40 dBm, a 10 MHz
// span and bursts of 100 µs every 1 ms. A type or RF state that is not given stays empty, which
// means unknown.
GenConfig record(std::optional<int> type, std::optional<bool> rfOn = std::nullopt) {
    GenConfig g;
    // The numbers follow the order of the buttons in shownTypes(): 0 is CW, 1 sweep, and so on up
    // to 7 for burst.
    g.type = type ? std::optional<SignalType>(SignalType(*type)) : std::nullopt;
    g.rfOn = rfOn;
    return g;
}

// A wheel turn beside the digits, so that it steps the selected digit.
void sendWheel(QWidget* w, int delta) {
    ::sendWheel(w, QPointF(1, 1), delta);
}

// The panel in a shown, active window; `edits` records every edited() record.
struct Host {
    // Comes first because the panel is created with it as parent and is deleted by it. Keys that
    // the panel does not take end up in its keys list.
    KeySink window;
    GeneratorPanel* panel = new GeneratorPanel(&window);
    QList<GenConfig> edits;
    DeviceInfo info;

    explicit Host(const QString& model = QString()) {
        panel->setObjectName(QStringLiteral("generatorPanel"));
        // Connected before a device is set, so that an edit raised by setDeviceInfo() itself is
        // recorded as well; otherwise an empty list would prove less.
        QObject::connect(panel, &GeneratorPanel::edited, panel,
                         [this](const GenConfig& g) { edits.append(g); });
        QVERIFY(showActive(window, panel));
        // An empty name skips setDeviceInfo() altogether and leaves the panel as it is before a
        // device has connected.
        if (!model.isEmpty()) {
            // Filled before its address goes to the panel. It is a member because answerEdits()
            // reads it again at each later edit.
            info = deviceOf(model);
            panel->setDeviceInfo(&info);
        }
    }

    // Answers every edit as the session does: clamp to the device and show the result.
    void answerEdits() {
        // Slots run in the order they were connected, so the edit is in the list before this slot
        // answers it. The answer runs inside the panel's own emit, so a setConfig() that emitted
        // again would show up as a second edit.
        QObject::connect(panel, &GeneratorPanel::edited, panel, [this](const GenConfig& g) {
            panel->setConfig(normalizeGenConfig(g, info));
        });
    }

    // Looks for both the name and the class W. If nothing fits, the warning names the widget
    // before null is returned, so the log shows which lookup failed.
    template <class W = QWidget> W* find(const QString& name) const {
        W* w = panel->findChild<W*>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }

    // Replaces the text of a line edit or spin box as typed, then presses Return.
    void typeInto(QWidget* w, const QString& text) {
        // Selecting the old text makes the typed characters replace it, and Return then ends the
        // edit. QTest::keyClicks() covers ASCII only, so burstEdits() sends its own events for the
        // micro sign.
        w->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            spin->selectAll(); // the number without its suffix
        else
            qobject_cast<QLineEdit*>(w)->selectAll();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
};

// "hidden", "disabled" or "on" for a widget as the user sees it inside the panel.
QString stateOf(QWidget* w, QWidget* panel) {
    // isVisibleTo() asks whether the widget would show if the panel did, so a widget on a stack
    // page that is not current counts as hidden. This is tested first: a widget that is both
    // hidden and disabled gives "hidden".
    if (!w->isVisibleTo(panel))
        return QStringLiteral("hidden");
    return w->isEnabled() ? QStringLiteral("on") : QStringLiteral("disabled");
}

// Qt::DisplayRole gives the visible texts. Another role gives the items' user data, which for the
// path combo is the key of the path.
QStringList comboTexts(QComboBox* c, int role) {
    QStringList texts;
    for (int i = 0; i < c->count(); ++i)
        texts.append(role == Qt::DisplayRole ? c->itemText(i) : c->itemData(i).toString());
    return texts;
}

// A button's index in names is its signal type number, so the order must match SignalType. The
// result lists the types on offer, whether or not their buttons are enabled.
QList<int> shownTypes(const Host& h) {
    QList<int> ids;
    const QStringList names{"cwButton",  "sweepButton", "amButton",  "fmButton",
                            "nfmButton", "wfmButton",   "extButton", "burstButton"};
    for (int id = 0; id < names.size(); ++id) {
        if (h.find(names[id])->isVisibleTo(h.panel))
            ids.append(id);
    }
    return ids;
}

} // namespace

// Tests that need a Host create it locally, so each row starts with a new panel and an empty list
// of edits. The tables hold plain numbers and object names, and the test slots turn them into
// records and events.
class TestGeneratorPanel : public QObject {
    Q_OBJECT
private slots:
    void formObjects();
    void initialState();
    void rfButton_data();
    void rfButton();
    void escape_data();
    void escape();
    void deviceLists_data();
    void deviceLists();
    void pathChoice_data();
    void pathChoice();
    void extGainKeepsDeviceLevel();
    void levelControls_data();
    void levelControls();
    void sweepEdits_data();
    void sweepEdits();
    void untouchedEditEmitsNothing();
    void burstEdits_data();
    void burstEdits();
    void burstTexts_data();
    void burstTexts();
    void signalPages_data();
    void signalPages();
    void setConfigEmitsNothing();
    void oneEditPerUserAction();
    void rateAboveNewLimitIsEdited();
    void summaryText_data();
    void summaryText();
};

// Sets the form up on a plain widget, so the texts checked are those of the form itself. A panel
// replaces some of them: the limits read -115 and -18.5 here, but initialState() finds others.
void TestGeneratorPanel::formObjects() {
    QWidget bare;
    GeneratorPanelUi ui;
    ui.setupUi(&bare);
    QCOMPARE(bare.objectName(), QStringLiteral("GeneratorPanel"));
    QCOMPARE(ui.levelMinLabel->text(), QStringLiteral("-115"));
    QCOMPARE(ui.levelMaxLabel->text(), QStringLiteral("-18.5"));
    QCOMPARE(ui.levelDown10Button->text(), kMinus + "10");
    QCOMPARE(ui.levelDown1Button->text(), kMinus + "1");
    QCOMPARE(ui.levelUp10Button->text(), QStringLiteral("+10"));
    // The object names must stay stable: the other tests find widgets by them, and the style sheet
    // selects #rfButton by name.
    const QStringList names{
        "genLayout",        "freqGroup",         "freqLayout",         "freqDisplay",
        "freqHint",         "rfButton",          "levelGroup",         "levelLayout",
        "levelDisplay",     "levelDown10Button", "levelDown1Button",   "levelSlider",
        "levelUp1Button",   "levelUp10Button",   "levelMinLabel",      "levelMaxLabel",
        "outputGroup",      "outputLayout",      "pathLabel",          "pathCombo",
        "nowLabel",         "pathInfoLabel",     "extGainLabel",       "extGainSpin",
        "signalGroup",      "signalLayout",      "typeLayout",         "cwButton",
        "sweepButton",      "amButton",          "fmButton",           "nfmButton",
        "wfmButton",        "extButton",         "burstButton",        "signalStack",
        "unknownPage",      "unknownLayout",     "unknownLabel",       "cwPage",
        "cwLayout",         "cwLabel",           "sweepPage",          "sweepPageLayout",
        "sweepStartLabel",  "sweepStartEdit",    "sweepStopLabel",     "sweepStopEdit",
        "sweepSpanLabel",   "sweepSpanEdit",     "sweepUnitLabel",     "sweepTimeLabel",
        "sweepTimeSpin",    "levelChangeLabel",  "levelChangeSpin",    "sweepInfoLabel",
        "modPage",          "modPageLayout",     "modRateLabel",       "modRateSpin",
        "amDepthLabel",     "amDepthSpin",       "fmDevLabel",         "fmDevSpin",
        "ctcssCheck",       "modInfoLabel",      "burstPage",          "burstPageLayout",
        "burstPeriodLabel", "burstPeriodEdit",   "burstOnLabel",       "burstOnEdit",
        "burstCountLabel",  "burstCountSpin",    "burstTriggerButton", "burstInfoLabel"};
    // Searches for QObject and not QWidget, because the list holds layouts as well.
    for (const QString& name : names)
        QVERIFY2(bare.findChild<QObject*>(name), qPrintable(name));
    // The order of the names is the order of the stack's indexes, so a page inserted in the middle
    // fails here.
    const QStringList pages{"unknownPage", "cwPage", "sweepPage", "modPage", "burstPage"};
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(ui.signalStack->widget(i)->objectName(), pages[i]);
    // A count of zero stands for endless bursts and is shown as a word in place of the number.
    QCOMPARE(ui.burstCountSpin->value(), 0);
    QCOMPARE(ui.burstCountSpin->text(), QStringLiteral("Continuous"));
    // Without keyboard tracking a typed 12.5 gives one value change when the edit ends, and not
    // one per character.
    QVERIFY(!ui.extGainSpin->keyboardTracking());
    QCOMPARE(ui.extGainSpin->suffix(), QStringLiteral(" dB"));
    QCOMPARE(ui.fmDevSpin->maximum(), 300.0);
}

// With no device set, the panel shows the default record, offers types 0 to 3 and keeps its groups
// and the RF button disabled. Reaching this state must not report an edit.
void TestGeneratorPanel::initialState() {
    Host h;
    // The limits of a device without a model replace the form's labels.
    QCOMPARE(h.find<QLabel>("levelMinLabel")->text(), kMinus + "200.0 dBm");
    QCOMPARE(h.find<QLabel>("levelMaxLabel")->text(), QStringLiteral("50.0 dBm"));
    QCOMPARE(h.find<DigitEdit>("freqDisplay")->text(), QStringLiteral("433.920000"));
    QCOMPARE(h.find<DigitEdit>("levelDisplay")->text(), QStringLiteral("-40.0"));
    QCOMPARE(h.find<QPushButton>("rfButton")->text(), QStringLiteral("RF ?"));
    // The style sheet picks the button's look by this property, so its text has to equal the one
    // in the [state="unknown"] selector checked below.
    QCOMPARE(h.find<QPushButton>("rfButton")->property("state").toString(),
             QStringLiteral("unknown"));
    QCOMPARE(h.find<QPushButton>("rfButton")->styleSheet(), GeneratorPanelUi::rfButtonStyleSheet());
    QVERIFY(GeneratorPanelUi::rfButtonStyleSheet().contains("#rfButton[state=\"unknown\"]"));
    QCOMPARE(h.find<QComboBox>("pathCombo")->count(), 0);
    QCOMPARE(shownTypes(h), (QList<int>{0, 1, 2, 3}));
    for (const char* name : {"freqGroup", "levelGroup", "outputGroup", "signalGroup", "rfButton"})
        QVERIFY2(!h.find(name)->isEnabled(), name);
    QCOMPARE(h.find<QStackedWidget>("signalStack")->currentWidget()->objectName(),
             QStringLiteral("unknownPage"));
    // The percentage is on time over period: 100 µs / 1000 µs = 10 %.
    QCOMPARE(h.find<QLabel>("burstInfoLabel")->text(),
             QStringLiteral("On 100 µs of every 1 ms (10 %), continuously"));
    QCOMPARE(h.find<QLabel>("pathInfoLabel")->text(), QStringLiteral("\u2014"));
    QVERIFY(h.edits.isEmpty());
}

// Only a known off state leads to on. A click while the state is unknown asks for off, just as it
// does while RF is on.
void TestGeneratorPanel::rfButton_data() {
    QTest::addColumn<int>("rf"); // -1 unknown, 0 off, 1 on
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("expected");
    QTest::newRow("unknown switches off") << -1 << "RF ?"
                                          << "unknown" << false;
    QTest::newRow("off switches on") << 0 << "RF OFF"
                                     << "off" << true;
    QTest::newRow("on switches off") << 1 << "RF ON"
                                     << "on" << false;
}

void TestGeneratorPanel::rfButton() {
    QFETCH(int, rf);
    Host h(QStringLiteral("basic"));
    // One int carries three cases: -1 gives an empty optional, 0 gives false and 1 gives true.
    h.panel->setConfig(record(0, rf < 0 ? std::nullopt : std::optional<bool>(rf == 1)));
    auto* button = h.find<QPushButton>("rfButton");
    QTEST(button->text(), "text");
    QTEST(button->property("state").toString(), "state");
    QCOMPARE(button->isChecked(), rf == 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(h.edits.size(), 1);
    QFETCH(bool, expected);
    QCOMPARE(h.edits[0].rfOn, std::optional<bool>(expected));
    // Puts the old RF state back into a copy of the edit. If the copy then equals the record sent
    // in, the click changed nothing but RF.
    GenConfig rest = h.edits[0];
    rest.rfOn = rf < 0 ? std::nullopt : std::optional<bool>(rf == 1);
    QCOMPARE(rest, record(0, rest.rfOn)); // nothing else changed
}

// Escape asks for RF off when a device is present and RF is on or unknown. In the other two rows
// there is nothing to switch, and the key must go on to the window.
void TestGeneratorPanel::escape_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("rf");
    QTest::addColumn<bool>("switchesOff");
    QTest::newRow("connected, RF unknown") << "basic" << -1 << true;
    QTest::newRow("connected, RF on") << "torvi" << 1 << true;
    QTest::newRow("connected, RF off") << "basic" << 0 << false;
    QTest::newRow("no device, RF on") << "" << 1 << false;
}

void TestGeneratorPanel::escape() {
    QFETCH(QString, model);
    QFETCH(int, rf);
    Host h(model);
    h.panel->setConfig(record(0, rf < 0 ? std::nullopt : std::optional<bool>(rf == 1)));
    // From the focused frequency editor the key travels up to the panel.
    auto* freq = h.find<DigitEdit>("freqDisplay");
    // Without a device the frequency editor is disabled and cannot take the key, so the key is
    // sent to the panel directly.
    if (freq->isEnabled()) {
        freq->setFocus();
        QTest::keyClick(freq, Qt::Key_Escape);
    } else {
        QTest::keyClick(h.panel, Qt::Key_Escape);
    }
    QFETCH(bool, switchesOff);
    if (switchesOff) {
        QCOMPARE(h.edits.size(), 1);
        QCOMPARE(h.edits[0].rfOn, std::optional<bool>(false));
        // A key that the panel has acted on must stop there; otherwise the window would see the
        // same Escape and could act on it too.
        QVERIFY(h.window.keys.isEmpty());
    } else {
        QVERIFY(h.edits.isEmpty());
        QCOMPARE(h.window.keys, QList<int>{Qt::Key_Escape});
    }
}

// basic lacks FM (3) and burst (7), and torvi lacks types 4 to 6. The keys are listed in the same
// order as the texts, since both are read from the same combo items.
void TestGeneratorPanel::deviceLists_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("maxRate");
    QTest::addColumn<double>("maxLevelChange");

    QTest::newRow("basic") << "basic"
                           << QStringList{"LOW port, max 350 MHz", "HIGH port, 240 MHz - 960 MHz"}
                           << QStringList{"low", "high"} << QList<int>{0, 1, 2, 4, 5, 6} << 5000
                           << 70.0;
    QTest::newRow("torvi with burst")
        << "torvi"
        << QStringList{"Accurate, max 5.33 GHz", "Cleanest, max 4.35 GHz",
                       "Torvi accurate, max 12.07 GHz", "Torvi cleanest, max 13.05 GHz"}
        << QStringList{"mixer", "normal", "torvi mixer", "torvi normal"}
        << QList<int>{0, 1, 2, 3, 7} << 3500 << 90.0;
    QTest::newRow("torvi without burst")
        << "torvi old"
        << QStringList{"Accurate, max 5.33 GHz", "Cleanest, max 4.35 GHz",
                       "Torvi accurate, max 12.07 GHz", "Torvi cleanest, max 13.05 GHz"}
        << QStringList{"mixer", "normal", "torvi mixer", "torvi normal"} << QList<int>{0, 1, 2, 3}
        << 3500 << 90.0;
}

void TestGeneratorPanel::deviceLists() {
    QFETCH(QString, model);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, types);
    Host h(model);
    auto* combo = h.find<QComboBox>("pathCombo");
    // The first pass checks the connected device and ends by removing it, and the second checks
    // what is left. The second pass then removes the device once more, which must not report an
    // edit either.
    for (int round = 0; round < 2; ++round) {
        // Round 1: after a disconnection the last device's lists stay, disabled.
        QCOMPARE(comboTexts(combo, Qt::DisplayRole), texts);
        QCOMPARE(comboTexts(combo, Qt::UserRole), keys);
        QCOMPARE(shownTypes(h), types);
        QTEST(h.find<QSpinBox>("modRateSpin")->maximum(), "maxRate");
        QTEST(h.find<QDoubleSpinBox>("levelChangeSpin")->maximum(), "maxLevelChange");
        // The lists and limits are the same in both passes; only the enabled state of these
        // widgets tells them apart.
        for (const char* name :
             {"freqGroup", "levelGroup", "outputGroup", "signalGroup", "rfButton"})
            QCOMPARE(h.find(name)->isEnabled(), round == 0);
        h.panel->setDeviceInfo(nullptr);
    }
    QVERIFY(h.edits.isEmpty());
}

// For torvi the item index encodes two flags: an even index sets mixer, and 2 or more sets
// harmonic. Down from index 1 gives 2, so both flags become true, while Down from 2 gives 3 and
// clears only mixer.
void TestGeneratorPanel::pathChoice_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("startPath"); // outputPath, or for the Torvi models the item index
    QTest::addColumn<int>("key");       // Qt::Key_Down / Key_Up, 0 to activate the current item
    QTest::addColumn<int>("outputPath");
    QTest::addColumn<int>("rf"); // -1 unknown, 0 off, 1 on
    QTest::addColumn<bool>("mixer");
    QTest::addColumn<bool>("harmonic");

    // Moving to the other basic port is what switches RF off; choosing the same port again or
    // another torvi path leaves it on.
    QTest::newRow("basic LOW to HIGH switches RF off")
        << "basic" << 0 << int(Qt::Key_Down) << 1 << 0 << true << false;
    QTest::newRow("basic HIGH to LOW switches RF off")
        << "basic" << 1 << int(Qt::Key_Up) << 0 << 0 << true << false;
    QTest::newRow("basic same port again") << "basic" << 0 << 0 << 0 << 1 << true << false;
    QTest::newRow("torvi accurate to cleanest")
        << "torvi" << 0 << int(Qt::Key_Down) << 0 << 1 << false << false;
    QTest::newRow("torvi to torvi cleanest")
        << "torvi" << 2 << int(Qt::Key_Down) << 0 << 1 << false << true;
    QTest::newRow("torvi cleanest to torvi accurate")
        << "torvi" << 1 << int(Qt::Key_Down) << 0 << 1 << true << true;
}

void TestGeneratorPanel::pathChoice() {
    QFETCH(QString, model);
    QFETCH(int, startPath);
    QFETCH(int, key);
    Host h(model);
    GenConfig g = record(0, true);
    if (model == QLatin1String("basic")) {
        g.outputPath = OutputPath(startPath);
        // 300 MHz lies in both basic ranges, up to 350 MHz on LOW and 240 to 960 MHz on HIGH, so a
        // change of port gives no reason to move the frequency.
        g.freqHz = 300e6;
    } else {
        g.mixer = startPath % 2 == 0;
        g.harmonic = startPath >= 2;
    }
    h.panel->setConfig(g);
    auto* combo = h.find<QComboBox>("pathCombo");
    QCOMPARE(combo->currentIndex(), startPath); // the record's path is the current item
    combo->setFocus();
    // An arrow key moves to a neighbouring item. To choose the current item again, the signal that
    // a user's choice raises is emitted by hand.
    if (key != 0)
        QTest::keyClick(combo, Qt::Key(key));
    else
        emit combo->activated(combo->currentIndex());
    // Choosing the item that is already current counts as an edit too.
    QCOMPARE(h.edits.size(), 1);
    const GenConfig e = h.edits[0];
    QTEST(int(e.outputPath), "outputPath");
    QFETCH(int, rf);
    QCOMPARE(e.rfOn, std::optional<bool>(rf == 1));
    QTEST(e.mixer, "mixer");
    QTEST(e.harmonic, "harmonic");
    QCOMPARE(e.freqHz, g.freqHz);
}

// The shown level is the device level plus the external gain. The default -40 dBm with no gain
// means -40 at the device; a gain of 10 dB keeps that, so the shown level becomes -40 + 10 = -30.
void TestGeneratorPanel::extGainKeepsDeviceLevel() {
    Host h(QStringLiteral("torvi"));
    h.panel->setConfig(record(0, false));
    auto* spin = h.find<QDoubleSpinBox>("extGainSpin");
    h.typeInto(spin, QStringLiteral("10"));
    QCOMPARE(h.edits.size(), 1);
    QCOMPARE(h.edits[0].extGainDb, 10.0);
    QCOMPARE(h.edits[0].levelDbm, -30.0);
    QVERIFY(h.edits[0].levelKnown);
}

// The level is marked unknown, but -40 is still stored, and the stepping controls work from it: 10
// down gives -50 and 1 up gives -39. The control of the last row is no widget name;
// levelControls() turns it into typing into levelDisplay.
void TestGeneratorPanel::levelControls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("level");
    QTest::newRow("down 10") << "levelDown10Button" << -50.0;
    QTest::newRow("down 1") << "levelDown1Button" << -41.0;
    QTest::newRow("up 1") << "levelUp1Button" << -39.0;
    QTest::newRow("up 10") << "levelUp10Button" << -30.0;
    // The slider counts in tenths of a dB, so one key step goes from -400 to -395, which is -39.5
    // dBm.
    QTest::newRow("slider step is half a dB") << "levelSlider" << -39.5;
    QTest::newRow("digit step") << "levelDisplay" << -39.0;
    QTest::newRow("typed level") << "levelDisplayTyped" << -52.5;
}

void TestGeneratorPanel::levelControls() {
    QFETCH(QString, control);
    Host h(QStringLiteral("torvi"));
    GenConfig g = record(0, true);
    g.levelKnown = false;
    h.panel->setConfig(g);
    auto* display = h.find<DigitEdit>("levelDisplay");
    // An unknown level must show as such in the editor and be absent from the summary, or the
    // stored -40 would pass for a real reading.
    QCOMPARE(display->text(), QStringLiteral("?"));
    QVERIFY(!h.panel->summaryText().contains("dBm"));

    if (control == QLatin1String("levelSlider")) {
        auto* slider = h.find<QSlider>("levelSlider");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
    } else if (control == QLatin1String("levelDisplay")) {
        // From unknown a step stores the shown value stepped; the units digit is selected.
        display->setFocus();
        QTest::keyClick(display, Qt::Key_Up);
    } else if (control == QLatin1String("levelDisplayTyped")) {
        display->setFocus();
        QTest::keyClick(display, '-'); // opens the entry
        QTest::keyClicks(display->findChild<QLineEdit*>(), QStringLiteral("52.5"));
        QTest::keyClick(display->findChild<QLineEdit*>(), Qt::Key_Return);
    } else {
        QTest::mouseClick(h.find<QToolButton>(control), Qt::LeftButton);
    }
    // The new level and the end of the unknown state must arrive together in one record.
    QCOMPARE(h.edits.size(), 1);
    QTEST(h.edits[0].levelDbm, "level");
    QVERIFY(h.edits[0].levelKnown);
}

// The record stores centre and span, while two of the edits show start and stop. A new start or
// stop keeps the other end, and a new span keeps the centre if it fits: 100 Hz gives 433.92 MHz
// minus and plus 50 Hz.
void TestGeneratorPanel::sweepEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("emits");
    QTest::addColumn<double>("startHz");
    QTest::addColumn<double>("stopHz");

    // The stored sweep is 428.92 .. 438.92 MHz on an output of 10 kHz .. 5.327 GHz.
    QTest::newRow("bare number is MHz") << "sweepStartEdit"
                                        << "430" << true << 430e6 << 438.92e6;
    QTest::newRow("giga prefix") << "sweepStopEdit"
                                 << "1.2G" << true << 428.92e6 << 1.2e9;
    QTest::newRow("kilo prefix") << "sweepStartEdit"
                                 << "500k" << true << 500e3 << 438.92e6;
    QTest::newRow("hertz unit") << "sweepSpanEdit"
                                << "100 Hz" << true << 433.92e6 - 50 << 433.92e6 + 50;
    QTest::newRow("decimal comma") << "sweepStopEdit"
                                   << "440,5" << true << 428.92e6 << 440.5e6;
    // The ends may meet but not cross. A start of 500 MHz is held at the stop of 438.92 MHz, which
    // makes the span zero and not negative. A stop of 1 MHz is held at the start in the same way.
    QTest::newRow("start above stop") << "sweepStartEdit"
                                      << "500" << true << 438.92e6 << 438.92e6;
    QTest::newRow("stop below start") << "sweepStopEdit"
                                      << "1" << true << 428.92e6 << 428.92e6;
    QTest::newRow("start below the output") << "sweepStartEdit"
                                            << "1 Hz" << true << 10e3 << 438.92e6;
    // 99999 MHz does not fit on the output, so the sweep takes the whole range and its centre
    // moves to the middle between 10 kHz and 5.327 GHz.
    QTest::newRow("span wider than the output") << "sweepSpanEdit"
                                                << "99999" << true << 10e3 << 5.327e9;
    QTest::newRow("span zero sweeps the level") << "sweepSpanEdit"
                                                << "0" << true << 433.92e6 << 433.92e6;
    QTest::newRow("letters") << "sweepStartEdit"
                             << "abc" << false << 0.0 << 0.0;
    // 1e999 is too large for a double. It must be refused like letters and not be taken as
    // infinity.
    QTest::newRow("overflowing number") << "sweepStopEdit"
                                        << "1e999" << false << 0.0 << 0.0;
}

void TestGeneratorPanel::sweepEdits() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    Host h(QStringLiteral("torvi"));
    h.panel->setConfig(record(1, false));
    auto* line = h.find<QLineEdit>(edit);
    QCOMPARE(h.find<QLineEdit>("sweepStartEdit")->text(), QStringLiteral("428.92"));
    // Kept because a refused entry has to put the previous text back.
    const QString before = line->text();
    h.typeInto(line, typed);
    QFETCH(bool, emits);
    if (!emits) {
        QVERIFY(h.edits.isEmpty());
        QCOMPARE(line->text(), before);
        return;
    }
    QCOMPARE(h.edits.size(), 1);
    const GenConfig e = h.edits[0];
    QFETCH(double, startHz);
    QFETCH(double, stopHz);
    // Turns centre and span back into the two ends. For a start of 430 and a stop of 438.92 MHz
    // the centre is 434.46 MHz and the span 8.92 MHz.
    QCOMPARE(e.freqHz - e.spanHz / 2, startHz);
    QCOMPARE(e.freqHz + e.spanHz / 2, stopHz);
    QVERIFY(e.spanHz >= 0);
}

// Leaving an edit without typing must not re-apply its rounded text: with a span of an odd
// number of Hz the start shown is rounded to the Hz.
void TestGeneratorPanel::untouchedEditEmitsNothing() {
    Host h(QStringLiteral("torvi"));
    GenConfig g = record(1, false);
    // Half of this span is 5000000.5, so the ends fall on half hertz: 428919999.5 and 438920000.5
    // Hz. Reading a rounded end back in would shift the sweep.
    g.spanHz = 10000001;
    h.panel->setConfig(g);
    auto* start = h.find<QLineEdit>("sweepStartEdit");
    auto* stop = h.find<QLineEdit>("sweepStopEdit");
    start->setFocus();
    // Moving the focus ends the edit in the start field and Return ends the one in the stop field,
    // but nothing was typed in either, so neither may report.
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_Return);
    QVERIFY(h.edits.isEmpty());

    QTest::keyClicks(stop, QStringLiteral("0")); // 438.9200005 becomes 438.92000050
    start->setFocus();                           // leaving a typed edit reports it once
    QCOMPARE(h.edits.size(), 1);
    // After its one report the field counts as untouched again, even though the panel got no
    // record in answer. Entering and leaving it once more adds nothing.
    stop->setFocus();
    start->setFocus();
    QCOMPARE(h.edits.size(), 1);
}

// A bare number is in seconds, and a prefix scales it: 500u is 500 * 10^-6 = 0.0005. Times must be
// above zero, which leaves 0 free to mark a refused entry in the seconds column.
void TestGeneratorPanel::burstEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("seconds"); // 0: nothing is emitted
    QTest::newRow("micro") << "burstOnEdit"
                           << "500u" << 0.0005;
    QTest::newRow("milli with unit") << "burstOnEdit"
                                     << "1.5 ms" << 0.0015;
    // 20 µs is shorter than the stored on time of 100 µs. It is reported as typed all the same,
    // and burstEdits() checks that the on time does not move.
    QTest::newRow("micro sign") << "burstPeriodEdit"
                                << "20 µs" << 0.00002;
    QTest::newRow("bare seconds") << "burstPeriodEdit"
                                  << "2" << 2.0;
    QTest::newRow("zero") << "burstOnEdit"
                          << "0" << 0.0;
    QTest::newRow("negative") << "burstOnEdit"
                              << "-1m" << 0.0;
    QTest::newRow("letters") << "burstPeriodEdit"
                             << "x" << 0.0;
    QTest::newRow("overflowing number") << "burstPeriodEdit"
                                        << "1e999" << 0.0;
}

void TestGeneratorPanel::burstEdits() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(double, seconds);
    Host h(QStringLiteral("torvi"));
    h.panel->setConfig(record(7, false));
    auto* line = h.find<QLineEdit>(edit);
    const QString before = line->text();
    QCOMPARE(h.find<QLineEdit>("burstOnEdit")->text(), QStringLiteral("100 µs"));
    line->setFocus();
    line->selectAll();
    // Empties the field first, so that the characters sent below make up the whole text.
    QTest::keyClick(line, Qt::Key_Delete);
    // QTest's key clicks cover ASCII only.
    for (QChar c : typed) {
        // The press carries only its text, so ASCII characters and the micro sign take the same
        // way in.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
    QTest::keyClick(line, Qt::Key_Return);
    if (seconds == 0) {
        QVERIFY(h.edits.isEmpty());
        QCOMPARE(line->text(), before);
        return;
    }
    QCOMPARE(h.edits.size(), 1);
    const GenConfig e = h.edits[0];
    const bool period = edit == QLatin1String("burstPeriodEdit");
    QCOMPARE(period ? e.burstPeriodS : e.burstOnS, seconds);
    // The time that was not edited must keep its default: 0.0001 s for the on time, 0.001 s for
    // the period.
    QCOMPARE(period ? e.burstOnS : e.burstPeriodS, period ? 0.0001 : 0.001);
}

// With a count of 0 the bursts run on without end, so the button restarts them; a positive count
// is a series that the button starts.
void TestGeneratorPanel::burstTexts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("mixer");
    QTest::addColumn<double>("freqHz");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("info");
    QTest::newRow("continuous") << 0 << true << 433.92e6 << "Restart burst"
                                << "On 100 µs of every 1 ms (10 %), continuously";
    QTest::newRow("counted") << 5 << true << 433.92e6 << "Start burst"
                             << "5 bursts of 100 µs every 1 ms, after each Start burst";
    QTest::newRow("cleanest above 1.13 GHz")
        << 0 << false << 2e9 << "Restart burst"
        << "<span style=\"color:#d35400\">No burst above 1.13 GHz with Path Cleanest: choose "
           "Accurate</span>";
    // The limit itself is still allowed: with mixer false the warning shows at 2 GHz but not at
    // exactly 1.13 GHz.
    QTest::newRow("cleanest at 1.13 GHz") << 2 << false << 1.13e9 << "Start burst"
                                          << "2 bursts of 100 µs every 1 ms, after each Start "
                                             "burst";
}

void TestGeneratorPanel::burstTexts() {
    Host h(QStringLiteral("torvi"));
    GenConfig g = record(7, false);
    QFETCH(int, count);
    g.burstCount = count;
    QFETCH(bool, mixer);
    g.mixer = mixer;
    QFETCH(double, freqHz);
    g.freqHz = freqHz;
    h.panel->setConfig(g);
    auto* trigger = h.find<QPushButton>("burstTriggerButton");
    QTEST(trigger->text(), "button");
    QTEST(h.find<QLabel>("burstInfoLabel")->text(), "info");
    QCOMPARE(h.find<QSpinBox>("burstCountSpin")->value(), count);
    // Triggering is a command and not a setting, so it has a signal of its own and must leave the
    // record unedited. It works even while the warning text is shown.
    QSignalSpy triggered(h.panel, &GeneratorPanel::burstTriggered);
    QTest::mouseClick(trigger, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(h.edits.isEmpty());
}

void TestGeneratorPanel::signalPages_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("type"); // -1 unknown
    QTest::addColumn<int>("outputPath");
    QTest::addColumn<int>("ctcss"); // -1 unknown
    QTest::addColumn<int>("modHz");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("states"); // "widget:state" with state hidden, disabled or on
    QTest::addColumn<QString>("modInfo");
    QTest::addColumn<QString>("sweepInfo"); // kept current on every page
    // signalPages() sets a level change of 10 dB, so the sweep runs from the default -40 dBm to
    // -40 + 10 = -30 dBm.
    const QString lowInfo = "Level " + kMinus + "40.0 dBm to " + kMinus + "30.0 dBm";

    QTest::newRow("unknown type") << "torvi" << -1 << 0 << -1 << 1000 << "unknownPage"
                                  << QStringList{} << "" << lowInfo;
    QTest::newRow("CW") << "torvi" << 0 << 0 << -1 << 1000 << "cwPage" << QStringList{} << ""
                        << lowInfo;
    // On HIGH the AM, Ext and level change controls are disabled. With no level change available,
    // the sweep text is empty as well.
    QTest::newRow("basic sweep on HIGH") << "basic" << 1 << 1 << -1 << 1000 << "sweepPage"
                                         << QStringList{"amButton:disabled", "extButton:disabled",
                                                        "levelChangeSpin:disabled", "nfmButton:on"}
                                         << ""
                                         << "";
    QTest::newRow("basic sweep on LOW")
        << "basic" << 1 << 0 << -1 << 1000 << "sweepPage"
        << QStringList{"amButton:on", "extButton:on", "levelChangeSpin:on"} << "" << lowInfo;
    // For basic the depth and the deviation are shown as texts, and their spin boxes are hidden;
    // torvi shows the spin boxes.
    QTest::newRow("basic AM") << "basic" << 2 << 0 << -1 << 1000 << "modPage"
                              << QStringList{"amDepthSpin:hidden", "modRateSpin:on"}
                              << "Depth about 30 %" << lowInfo;
    QTest::newRow("torvi AM") << "torvi" << 2 << 0 << -1 << 1000 << "modPage"
                              << QStringList{"amDepthSpin:on", "fmDevSpin:hidden"} << "" << lowInfo;
    QTest::newRow("basic NFM") << "basic" << 4 << 0 << -1 << 1000 << "modPage"
                               << QStringList{"fmDevSpin:hidden", "ctcssCheck:hidden"}
                               << "Deviation 3 kHz" << lowInfo;
    QTest::newRow("basic WFM") << "basic" << 5 << 0 << -1 << 1000 << "modPage" << QStringList{}
                               << "Deviation 75 kHz" << lowInfo;
    QTest::newRow("basic Ext") << "basic" << 6 << 0 << -1 << 1000 << "modPage"
                               << QStringList{"modRateSpin:hidden", "modRateLabel:hidden"}
                               << "Modulation from the external input" << lowInfo;
    // With the tone setting unknown there is nothing to tick, so the checkbox is hidden and a hint
    // stands in for it. The old torvi in the next row gets no hint at the same rate.
    QTest::newRow("torvi FM, CTCSS unknown")
        << "torvi" << 3 << 0 << -1 << 100 << "modPage"
        << QStringList{"ctcssCheck:hidden", "fmDevSpin:on", "amDepthSpin:hidden"}
        << "Below 255 Hz the Brelix adds a 1 kHz tone if CTCSS + 1 kHz is on in its MODULATION "
           "menu"
        << lowInfo;
    QTest::newRow("old torvi FM, CTCSS unknown")
        << "torvi old" << 3 << 0 << -1 << 100 << "modPage" << QStringList{"ctcssCheck:hidden"} << ""
        << lowInfo;
    // 300 Hz is above the limit of 255 Hz, so the box is disabled. It stays checked, because the
    // setting itself is still on.
    QTest::newRow("torvi FM, CTCSS on, rate too high")
        << "torvi" << 3 << 0 << 1 << 300 << "modPage" << QStringList{"ctcssCheck:disabled"}
        << "1 kHz tone only below 255 Hz" << lowInfo;
    QTest::newRow("torvi FM, CTCSS on")
        << "torvi" << 3 << 0 << 1 << 100 << "modPage" << QStringList{"ctcssCheck:on"}
        << "Adds 1000 Hz at 3 kHz deviation, 100 Hz at 0.4 kHz" << lowInfo;
    QTest::newRow("torvi FM, CTCSS off") << "torvi" << 3 << 0 << 0 << 100 << "modPage"
                                         << QStringList{"ctcssCheck:on"} << "" << lowInfo;
    QTest::newRow("burst") << "torvi" << 7 << 0 << -1 << 1000 << "burstPage" << QStringList{} << ""
                           << lowInfo;
}

void TestGeneratorPanel::signalPages() {
    QFETCH(QString, model);
    QFETCH(int, type);
    QFETCH(int, outputPath);
    QFETCH(int, ctcss);
    QFETCH(int, modHz);
    Host h(model);
    GenConfig g = record(type < 0 ? std::nullopt : std::optional<int>(type), false);
    g.outputPath = OutputPath(outputPath);
    // Keeps the frequency inside the chosen port: 500 MHz lies within HIGH and 100 MHz within LOW.
    g.freqHz = outputPath == 1 ? 500e6 : 100e6;
    g.ctcss = ctcss < 0 ? std::nullopt : std::optional<bool>(ctcss == 1);
    g.modHz = modHz;
    g.levelChangeDb = 10;
    g.fmDevHz = 3000;
    h.panel->setConfig(g);

    QTEST(h.find<QStackedWidget>("signalStack")->currentWidget()->objectName(), "page");
    // The pattern is anchored at both ends, so it picks the eight type buttons and leaves out
    // other tool buttons such as levelUp1Button.
    const QList<QToolButton*> buttons = h.panel->findChildren<QToolButton*>(
        QRegularExpression("^(cw|sweep|am|fm|nfm|wfm|ext|burst)Button$"));
    for (QToolButton* b : buttons) {
        // type >= 0 is tested first because -1 must not index the list. With an unknown type
        // isType is false throughout, so no button may be checked.
        const bool isType =
            type >= 0 && b->objectName() == QStringList{"cwButton",  "sweepButton", "amButton",
                                                        "fmButton",  "nfmButton",   "wfmButton",
                                                        "extButton", "burstButton"}[type];
        QCOMPARE(b->isChecked(), isType);
    }
    QFETCH(QStringList, states);
    for (const QString& s : states) {
        const QStringList parts = s.split(QLatin1Char(':'));
        // Rebuilds the whole "widget:state" string, so that a failure prints the name of the
        // widget along with its state.
        QCOMPARE(parts[0] + ":" + stateOf(h.find(parts[0]), h.panel), s);
    }
    // The tick is compared only where the setting is known and the box is shown; an unknown
    // setting gives nothing to compare with.
    if (ctcss >= 0 && h.find("ctcssCheck")->isVisibleTo(h.panel))
        QCOMPARE(h.find<QCheckBox>("ctcssCheck")->isChecked(), ctcss == 1);
    QTEST(h.find<QLabel>("modInfoLabel")->text(), "modInfo");
    QTEST(h.find<QLabel>("sweepInfoLabel")->text(), "sweepInfo");
    QCOMPARE(h.find<QDoubleSpinBox>("fmDevSpin")->value(), 3.0);
    QVERIFY(h.edits.isEmpty());

    // A deviation of 2.5 kHz survives the kHz display.
    g.fmDevHz = 2500;
    // 2500 Hz has to appear as 2.5, so the box must not round to whole kHz.
    h.panel->setConfig(g);
    QCOMPARE(h.find<QDoubleSpinBox>("fmDevSpin")->value(), 2.5);
}

// The record is filled with values away from the defaults so that many controls change at once.
// Those changes come from code and must not be taken for user actions.
void TestGeneratorPanel::setConfigEmitsNothing() {
    Host h(QStringLiteral("torvi"));
    GenConfig g;
    g.freqHz = 1.5e9;
    g.levelDbm = -60.5;
    g.extGainDb = 12.5;
    g.rfOn = true;
    g.type = SignalType::Fm;
    g.mixer = false;
    g.harmonic = true;
    g.spanHz = 2e6;
    g.sweepS = 0.5;
    g.levelChangeDb = -20;
    g.modHz = 200;
    g.amDepth = 40;
    g.fmDevHz = 75000;
    g.burstPeriodS = 0.01;
    g.burstOnS = 0.002;
    g.burstCount = 9;
    g.ctcss = true;
    // Overwrites the type set above. The loop also passes types 4 to 6, which torvi does not
    // offer, and leaves g at type 7.
    for (int type = 0; type <= 7; ++type) {
        g.type = SignalType(type);
        h.panel->setConfig(g);
    }
    h.panel->setConfig(GenConfig{});
    // Setting the same device again or removing it must be as silent as a new record.
    h.panel->setDeviceInfo(&h.info);
    h.panel->setDeviceInfo(nullptr);
    QVERIFY(h.edits.isEmpty());

    h.panel->setDeviceInfo(&h.info);
    h.panel->setConfig(g);
    // mixer false together with harmonic true selects the fourth path.
    QCOMPARE(h.find<QComboBox>("pathCombo")->currentData().toString(),
             QStringLiteral("torvi normal"));
    QCOMPARE(h.find<QDoubleSpinBox>("extGainSpin")->value(), 12.5);
    // The slider holds tenths of a dB: -60.5 * 10 = -605.
    QCOMPARE(h.find<QSlider>("levelSlider")->value(), -605);
    QCOMPARE(h.find<QSpinBox>("burstCountSpin")->value(), 9);
    QCOMPARE(h.find<QDoubleSpinBox>("levelChangeSpin")->value(), -20.0);
    QVERIFY(h.edits.isEmpty());
}

// With the session's answer looped back, each user action gives exactly one edit.
void TestGeneratorPanel::oneEditPerUserAction() {
    Host h(QStringLiteral("torvi"));
    h.answerEdits();
    GenConfig g = record(3, false);
    // With the setting known and the rate at 100 Hz, below the limit of 255 Hz, the checkbox is
    // shown and enabled, so the click further down can reach it.
    g.ctcss = false;
    g.modHz = 100;
    h.panel->setConfig(g);

    // The order matters. The checkbox, rate and deviation need the FM page that the record starts
    // on, the count needs the burst page and the sweep time the sweep page, so the matching type
    // button comes first. Escape reports an edit only because the RF button has switched RF on
    // before.
    const QList<std::pair<const char*, std::function<void()>>> actions{
        {"frequency wheel", [&] { sendWheel(h.find("freqDisplay"), 120); }},
        {"level button", [&] { QTest::mouseClick(h.find("levelUp10Button"), Qt::LeftButton); }},
        {"slider",
         [&] {
             h.find("levelSlider")->setFocus();
             QTest::keyClick(h.find("levelSlider"), Qt::Key_PageUp);
         }},
        {"rf button", [&] { QTest::mouseClick(h.find("rfButton"), Qt::LeftButton); }},
        {"ctcss", [&] { QTest::mouseClick(h.find("ctcssCheck"), Qt::LeftButton); }},
        {"rate arrow",
         [&] {
             h.find("modRateSpin")->setFocus();
             QTest::keyClick(h.find("modRateSpin"), Qt::Key_Up);
         }},
        {"deviation typed", [&] { h.typeInto(h.find("fmDevSpin"), QStringLiteral("5")); }},
        {"type button", [&] { QTest::mouseClick(h.find("burstButton"), Qt::LeftButton); }},
        {"count typed", [&] { h.typeInto(h.find("burstCountSpin"), QStringLiteral("3")); }},
        {"sweep type", [&] { QTest::mouseClick(h.find("sweepButton"), Qt::LeftButton); }},
        {"sweep time typed", [&] { h.typeInto(h.find("sweepTimeSpin"), QStringLiteral("1.5")); }},
        {"escape", [&] { QTest::keyClick(h.find("freqDisplay"), Qt::Key_Escape); }},
    };
    for (const auto& [name, act] : actions) {
        // Comparing with the count before the action catches a missing edit as well as a second
        // one raised by the answer.
        const int before = h.edits.size();
        act();
        QVERIFY2(h.edits.size() == before + 1, name);
    }
    // Each action starts from the answer to the one before, so the last record holds the whole
    // sequence. The level goes from -40 to -30 by the button and to -20 by the slider's page step;
    // RF goes on by the button and off by Escape.
    const GenConfig last = h.edits.last();
    QCOMPARE(last.type, std::optional<SignalType>(SignalType::Sweep));
    QCOMPARE(last.freqHz, 434.92e6);
    QCOMPARE(last.levelDbm, -20.0);
    QCOMPARE(last.rfOn, std::optional<bool>(false));
    QCOMPARE(last.ctcss, std::optional<bool>(true));
    // One arrow step of 1 Hz from the starting 100.
    QCOMPARE(last.modHz, 101);
    QCOMPARE(last.fmDevHz, 5000);
    QCOMPARE(last.burstCount, 3);
    QCOMPARE(last.sweepS, 1.5);
    QCOMPARE(h.find<QPushButton>("rfButton")->text(), QStringLiteral("RF OFF"));
}

// Without a device a rate of 5000 Hz is accepted. The torvi limit of 3500 Hz then forces it down,
// and the panel has to report this, or the record held outside would still say 5000. Elsewhere in
// these tests setDeviceInfo() must stay silent.
void TestGeneratorPanel::rateAboveNewLimitIsEdited() {
    Host h;
    GenConfig g;
    g.modHz = 5000;
    h.panel->setConfig(g);
    QCOMPARE(h.find<QSpinBox>("modRateSpin")->value(), 5000);
    h.info = deviceOf(QStringLiteral("torvi"));
    h.panel->setDeviceInfo(&h.info);
    QCOMPARE(h.edits.size(), 1);
    QCOMPARE(h.edits[0].modHz, 3500);
    // Only the rate may differ from the record that was sent in.
    g.modHz = 3500;
    QCOMPARE(h.edits[0], g);
}

// Parts that say nothing are left out of the text: an unknown level, an unknown type and plain CW.
// The RF state is named in each row, with a question mark when it is unknown.
void TestGeneratorPanel::summaryText_data() {
    QTest::addColumn<int>("rf"); // -1 unknown
    QTest::addColumn<double>("freqHz");
    QTest::addColumn<double>("levelDbm");
    QTest::addColumn<bool>("levelKnown");
    QTest::addColumn<int>("type"); // -1 unknown
    QTest::addColumn<int>("ctcss");
    QTest::addColumn<int>("modHz");
    QTest::addColumn<QString>("text");

    const QString dot = QStringLiteral(" \u00B7 ");
    QTest::newRow("initial") << -1 << 433.92e6 << -40.0 << true << -1 << -1 << 1000
                             << "RF ?" + dot + "433.92 MHz" + dot + kMinus + "40.0 dBm";
    // The tone is named because the setting is on and 100 Hz is below the limit of 255 Hz. At 300
    // Hz the same setting gives plain FM, as a later row checks.
    QTest::newRow("FM with tone") << 1 << 145.5e6 << -20.0 << true << 3 << 1 << 100
                                  << "RF ON" + dot + "145.5 MHz" + dot + kMinus + "20.0 dBm" + dot +
                                         "FM + 1000 Hz tone";
    QTest::newRow("CW is never named") << 0 << 10e6 << 5.0 << true << 0 << -1 << 1000
                                       << "RF OFF" + dot + "10 MHz" + dot + "5.0 dBm";
    QTest::newRow("level unknown") << 0 << 10e6 << 5.0 << false << 1 << -1 << 1000
                                   << "RF OFF" + dot + "10 MHz" + dot + "Sweep";
    QTest::newRow("FM rate too high for a tone")
        << 1 << 145.5e6 << -20.0 << true << 3 << 1 << 300
        << "RF ON" + dot + "145.5 MHz" + dot + kMinus + "20.0 dBm" + dot + "FM";
    // The frequency stays in MHz above 1 GHz, so 2.4e9 Hz reads 2400 MHz and not 2.4 GHz.
    QTest::newRow("burst") << 1 << 2.4e9 << 3.0 << true << 7 << -1 << 1000
                           << "RF ON" + dot + "2400 MHz" + dot + "3.0 dBm" + dot + "Burst";
}

void TestGeneratorPanel::summaryText() {
    QFETCH(int, rf);
    QFETCH(int, type);
    QFETCH(int, ctcss);
    GenConfig g = record(type < 0 ? std::nullopt : std::optional<int>(type),
                         rf < 0 ? std::nullopt : std::optional<bool>(rf == 1));
    QFETCH(double, freqHz);
    QFETCH(double, levelDbm);
    QFETCH(bool, levelKnown);
    QFETCH(int, modHz);
    g.freqHz = freqHz;
    g.levelDbm = levelDbm;
    g.levelKnown = levelKnown;
    g.ctcss = ctcss < 0 ? std::nullopt : std::optional<bool>(ctcss == 1);
    g.modHz = modHz;
    // A panel that has no parent, no device and is never shown is enough here, since the expected
    // texts follow from the record.
    GeneratorPanel panel;
    panel.setConfig(g);
    QTEST(panel.summaryText(), "text");
}

// Gives this file a main() of its own, so it has to be built as a separate program from the digit
// editor's tests.
QTEST_MAIN(TestGeneratorPanel)
#include "test_generator_panel.moc"
