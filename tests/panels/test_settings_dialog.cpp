// The settings dialog: its form, load and apply, presets and colours, and device commands.
#include "core/device_model.h"
#include "core/value_records.h"
#include "file_dialog_answer.h"
#include "form_texts.h"
#include "i18n/languages.h"
#include "modal_answers.h"
#include "panel_fixtures.h"
#include "panels/settings_dialog.h"
#include "panels/settings_dialog_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The row of German in the list of languages, counted from 0. It depends on the order of that list
// and has to change with it.
constexpr int kGerman = 8;

// One dialog with its surroundings for a single test. The order of the members matters: the dialog
// needs `owner` as its parent, and the spy needs the dialog. In reverse, the spy goes first and
// `owner` then deletes the dialog.
struct Dialog {
    QWidget owner;
    SettingsDialog* dialog = new SettingsDialog(&owner);
    QSignalSpy commands{dialog, &SettingsDialog::commandRequested};

    // Finds a child by both class and name. The warning puts the missing name into the test log,
    // because callers use the pointer without checking and a crash alone would not say which
    // widget was absent.
    template <class T> T* child(const char* name) {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    // The list of languages is the one combo box without an object name, so the missing name is
    // what identifies it. Naming it, or adding another unnamed combo box, would break this search.
    QComboBox* languageCombo() {
        for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
            if (combo->objectName().isEmpty())
                return combo;
        }
        return nullptr;
    }
    QStringList sent() { return takeTexts(commands); }
    // Sends real mouse events to the middle of the button, and a disabled button ignores them.
    // Tests that use it show the dialog first and bring the page of the button to the front.
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The device data is the same whether connected or not, so a difference between the two cases
    // comes from the flag alone.
    void load(const AppSettings& s, bool connected = false) {
        dialog->load(s, device(), connected);
    }
    // Takes the record by value and returns the changed copy. With the default argument, what
    // differs from AppSettings() was written by the dialog.
    AppSettings applied(AppSettings s = AppSettings()) {
        dialog->apply(s);
        return s;
    }
    // The model, hardware and version make up the first line of the info box, and the two lines of
    // `info` follow after a blank one, as deviceControlsFollowTheConnection expects.
    static DeviceInfo device() {
        DeviceInfo d;
        d.model = &kModelTorvi;
        d.version = QStringLiteral("v1.4-318");
        d.hardware = QStringLiteral("V0.5.4");
        d.info = QStringLiteral("Brelix TORVI+ YQ407\nSimulated");
        d.vbatOffset = -25;
        return d;
    }
};

// The order is used three times: by position in the 3 x 3 grid, by the captions in formTexts, and
// by the table of Theme members in chooseColour. A change here has to be made in all of them.
const char* const kColourButtons[] = {"backgroundColour", "gridColour",   "textColour",
                                      "liveColour",       "m1Colour",     "m2Colour",
                                      "m3Colour",         "markerColour", "selectedColour"};

// Takes one pixel from the middle of the 16 x 16 icon, away from a frame at its edge.
QColor iconColour(QPushButton* button) {
    return button->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
}

// A colour as a swatch shows it (alpha is stored premultiplied).
QColor swatchColour(const QColor& colour) {
    // Sends the expected colour through the same kind of pixmap, so both sides lose the same
    // amount. With alpha 40 a red of 10 is stored as 10 * 40 / 255, rounded to 2, and comes back
    // as about 13; comparing with the original 10 would fail.
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    return swatch.toImage().pixelColor(8, 8);
}

} // namespace

// Each test, and each data row, makes its own Dialog, so settings, spies and open pages do not
// carry over between them.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void form();
    void formTexts();
    void deviceControlsFollowTheConnection_data();
    void deviceControlsFollowTheConnection();
    void roundTrip_data();
    void roundTrip();
    void languageRows_data();
    void languageRows();
    void mhzFormDisablesItsControls();
    void presets_data();
    void presets();
    void chooseColour_data();
    void chooseColour();
    void browseFolder();
    void deviceCommands_data();
    void deviceCommands();
    void clockCommand_data();
    void clockCommand();
    void setClockUsesNow();
    void clearConfig_data();
    void clearConfig();
    void okAndCancel();
};

void TestSettingsDialog::form() {
    Dialog d;
    QCOMPARE(d.dialog->objectName(), QStringLiteral("SettingsDialog"));
    QCOMPARE(d.dialog->size(), QSize(460, 420));
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(d.child<QPushButton>("settingsOk"));
    // The Ok button is created by the button box, so the name must sit on that very button and not
    // on a second one.
    QCOMPARE(d.child<QPushButton>("settingsOk"),
             d.child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok));

    // Each named widget, its class and the page it sits on.
    const QList<std::pair<const char*, const char*>> pages = {
        {"infoText", "deviceTab"},
        {"vbatOffsetLabel", "deviceTab"},
        {"vbatOffsetSpin", "deviceTab"},
        {"vbatOffsetButton", "deviceTab"},
        {"screenOffCheck", "deviceTab"},
        {"trackSettleLabel", "deviceTab"},
        {"trackSettleSpin", "deviceTab"},
        {"setTimeButton", "deviceTab"},
        {"saveConfigButton", "deviceTab"},
        {"clearConfigButton", "deviceTab"},
        {"schemeLabel", "appearanceTab"},
        {"schemeCombo", "appearanceTab"},
        {"coloursGroup", "appearanceTab"},
        {"lineWidthLabel", "appearanceTab"},
        {"lineWidthSpin", "appearanceTab"},
        {"fontSizeLabel", "appearanceTab"},
        {"fontSizeSpin", "appearanceTab"},
        {"darkPresetButton", "appearanceTab"},
        {"lightPresetButton", "appearanceTab"},
        {"recordFolderLabel", "filesTab"},
        {"recordFolderEdit", "filesTab"},
        {"browseFolderButton", "filesTab"},
        {"csvSeparatorLabel", "filesTab"},
        {"csvSeparatorCombo", "filesTab"},
        {"decimalCommaCheck", "filesTab"},
        {"mhzCsvCheck", "filesTab"}};
    for (const auto& [name, page] : pages) {
        QWidget* w = d.child<QWidget>(name);
        QVERIFY2(w, name);
        // The direct parent is compared, so a widget that moves to another page or into a group
        // box fails here even if its name stays the same.
        QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(page));
    }
    // The swatches sit one level deeper than the other widgets of their page, inside the group
    // box.
    for (const char* name : kColourButtons)
        QCOMPARE(d.button(name)->parentWidget()->objectName(), QStringLiteral("coloursGroup"));
    QCOMPARE(d.child<QDialogButtonBox>("buttonBox")->parentWidget(), d.dialog);
    for (const char* name :
         {"settingsLayout", "deviceTabLayout", "vbatLayout", "trackSettleLayout", "deviceButtons",
          "appearanceLayout", "coloursLayout", "presetLayout", "filesLayout", "recordFolderLayout"})
        QVERIFY2(d.dialog->findChild<QLayout*>(QLatin1String(name)), name);

    auto* colours = d.child<QGridLayout>("coloursLayout");
    // The index fills the grid row by row: i = 7, markerColour, belongs in row 7 / 3 = 2, column 7
    // % 3 = 1.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(colours->itemAtPosition(i / 3, i % 3)->widget(), d.button(kColourButtons[i]));

    QVERIFY(d.child<QPlainTextEdit>("infoText")->isReadOnly());
    // These limits are also what clamps stored values on loading; the "clamped" rows of roundTrip
    // depend on them.
    const QList<std::tuple<const char*, int, int>> ranges = {{"vbatOffsetSpin", -1000, 1000},
                                                             {"trackSettleSpin", -1, 5000},
                                                             {"lineWidthSpin", 1, 4},
                                                             {"fontSizeSpin", 6, 20}};
    for (const auto& [name, low, high] : ranges) {
        QCOMPARE(d.child<QSpinBox>(name)->minimum(), low);
        QCOMPARE(d.child<QSpinBox>(name)->maximum(), high);
    }
    auto* settle = d.child<QSpinBox>("trackSettleSpin");
    // -1 means automatic. A QSpinBox shows its special text only at its minimum, so "Auto" needs
    // the range to begin at exactly -1; other values show the suffix, as in "20 ms".
    QCOMPARE(settle->value(), -1);
    QCOMPARE(settle->text(), QStringLiteral("Auto"));
    settle->setValue(20);
    QCOMPARE(settle->text(), QStringLiteral("20 ms"));

    auto* tabs = d.child<QTabWidget>("settingsTabs");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->currentIndex(), 0);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles, (QStringList{"Device", "Appearance", "Files", "Language"}));
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("deviceTab"));

    // The language page: an unnamed list of the native names that the pass leaves alone.
    QComboBox* languages = d.languageCombo();
    QVERIFY(languages);
    // The language names are meant to stay in their own language, so the property keeps a
    // translation of the form from touching them.
    QVERIFY(languages->property("noTranslate").toBool());
    QStringList names;
    for (int i = 0; i < languages->count(); ++i)
        names << languages->itemText(i);
    QCOMPARE(names, languageNames());
    // The fourth page is reached by its index, and its label is found as the first QLabel on it.
    QCOMPARE(languages->parentWidget(), tabs->widget(3));
    QCOMPARE(tabs->widget(3)->findChild<QLabel*>()->text(), QStringLiteral("Language"));
}

void TestSettingsDialog::formTexts() {
    Dialog d;
    QCOMPARE(d.dialog->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(d.child<QPlainTextEdit>("infoText")->placeholderText(),
             QStringLiteral("Connect a Brelix to see its information"));
    QCOMPARE(d.button("clearConfigButton")->text(), QStringLiteral("Clear config..."));
    QCOMPARE(d.child<QCheckBox>("mhzCsvCheck")->toolTip(),
             QStringLiteral("Rows as \"433.920000,-85.25\" without header lines, as the "
                            "Brelix's MHz CSV"));
    // The row in this list is the number stored as the colour scheme, so the order is part of the
    // settings format: 0 system, 1 light, 2 dark.
    QStringList schemes;
    for (int i = 0; i < 3; ++i)
        schemes << d.child<QComboBox>("schemeCombo")->itemText(i);
    QCOMPARE(schemes, (QStringList{"System colours", "Light", "Dark"}));
    QStringList colourTexts;
    for (const char* name : kColourButtons)
        colourTexts << d.button(name)->text();
    QCOMPARE(colourTexts, (QStringList{"Background", "Grid", "Text", "Live", "M1", "M2", "M3",
                                       "Marker", "Selected"}));

    // Every text is a catalogue key, but the names of the languages and Qt's own Ok and Cancel.
    QStringList outside = textsOutsideCatalogue(d.dialog);
    // Entries have the form "object name: text". The list of languages and the Cancel button have
    // no name, so theirs begin with the colon. What remains after these removals is missing from
    // the catalogue.
    for (const QString& name : languageNames())
        outside.removeAll(QStringLiteral(": ") + name);
    outside.removeAll(QStringLiteral("settingsOk: OK"));
    outside.removeAll(QStringLiteral(": Cancel"));
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(" | "))));
}

void TestSettingsDialog::deviceControlsFollowTheConnection_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("info");
    // The text joins model, hardware and version, a blank line, and the information from the
    // device, which already contains a line break.
    QTest::newRow("connected")
        << true << "Brelix Torvi V0.5.4 - v1.4-318\n\nBrelix TORVI+ YQ407\nSimulated";
    QTest::newRow("not connected") << false << "";
}

void TestSettingsDialog::deviceControlsFollowTheConnection() {
    QFETCH(bool, connected);
    QFETCH(QString, info);
    Dialog d;
    d.load(AppSettings(), connected);
    QCOMPARE(d.child<QPlainTextEdit>("infoText")->toPlainText(), info);
    // The offset is filled in even without a connection; only the info text stays empty then.
    QCOMPARE(d.child<QSpinBox>("vbatOffsetSpin")->value(), -25);
    // These five act on the device and need a connection. The two checked below are settings of
    // the program and stay usable without one.
    for (const char* name : {"vbatOffsetSpin", "vbatOffsetButton", "setTimeButton",
                             "saveConfigButton", "clearConfigButton"})
        QCOMPARE(d.child<QWidget>(name)->isEnabled(), connected);
    QVERIFY(d.child<QWidget>("screenOffCheck")->isEnabled());
    QVERIFY(d.child<QWidget>("trackSettleSpin")->isEnabled());
}

// One stored value, what the dialog shows for it, and what Ok stores.
void TestSettingsDialog::roundTrip_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QVariant>("applied");
    QTest::newRow("scheme light") << "scheme" << QVariant(1) << QVariant(1) << QVariant(1);
    // A scheme beyond the list goes to its nearest end, 5 to row 2 and -1 to row 0, and Ok then
    // stores the corrected value.
    QTest::newRow("scheme 5 shows dark") << "scheme" << QVariant(5) << QVariant(2) << QVariant(2);
    QTest::newRow("scheme -1 shows system")
        << "scheme" << QVariant(-1) << QVariant(0) << QVariant(0);
    QTest::newRow("separator comma")
        << "separator" << QVariant(",") << QVariant(1) << QVariant(",");
    QTest::newRow("separator tab")
        << "separator" << QVariant("\t") << QVariant(2) << QVariant("\t");
    // A separator the list does not offer falls back to the first row, so pressing Ok replaces the
    // colon with a semicolon.
    QTest::newRow("separator colon shows semicolon")
        << "separator" << QVariant(":") << QVariant(0) << QVariant(";");
    QTest::newRow("decimal comma")
        << "decimalComma" << QVariant(true) << QVariant(true) << QVariant(true);
    QTest::newRow("screen off") << "screenOff" << QVariant(false) << QVariant(false)
                                << QVariant(false);
    QTest::newRow("settle auto") << "settle" << QVariant(-1) << QVariant(-1) << QVariant(-1);
    QTest::newRow("settle 40") << "settle" << QVariant(40) << QVariant(40) << QVariant(40);
    // The limit is the spin box's maximum: 9000 is shown as 5000, and 5000 is what gets stored.
    // Line width 9 becomes 4 and text size 2 becomes 6 in the same way.
    QTest::newRow("settle clamped")
        << "settle" << QVariant(9000) << QVariant(5000) << QVariant(5000);
    QTest::newRow("line width clamped") << "lineWidth" << QVariant(9) << QVariant(4) << QVariant(4);
    QTest::newRow("text size clamped") << "fontPt" << QVariant(2) << QVariant(6) << QVariant(6);
    // The spaces at both ends have to survive, and a folder that does not exist is neither refused
    // nor created by the dialog.
    QTest::newRow("folder as typed")
        << "folder" << QVariant(" /no/such folder ") << QVariant(" /no/such folder ")
        << QVariant(" /no/such folder ");
}

void TestSettingsDialog::roundTrip() {
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, applied);
    Dialog d;
    AppSettings s;
    QVariant showing;
    // Reads the tested field from the record after apply. Each branch sets it next to the code
    // that stores the same field, so the comparisons at the end serve all fields.
    std::function<QVariant(const AppSettings&)> after;
    if (field == "scheme") {
        s.colorScheme = ColorScheme(stored.toInt());
        d.load(s);
        showing = d.child<QComboBox>("schemeCombo")->currentIndex();
        after = [](const AppSettings& a) { return QVariant(int(a.colorScheme)); };
    } else if (field == "separator") {
        s.csv.separator = stored.toString().at(0);
        d.load(s);
        showing = d.child<QComboBox>("csvSeparatorCombo")->currentIndex();
        after = [](const AppSettings& a) { return QVariant(QString(a.csv.separator)); };
    } else if (field == "decimalComma") {
        s.csv.decimalComma = stored.toBool();
        d.load(s);
        showing = d.child<QCheckBox>("decimalCommaCheck")->isChecked();
        after = [](const AppSettings& a) { return QVariant(a.csv.decimalComma); };
    } else if (field == "screenOff") {
        s.screenOffScanning = stored.toBool();
        d.load(s);
        showing = d.child<QCheckBox>("screenOffCheck")->isChecked();
        after = [](const AppSettings& a) { return QVariant(a.screenOffScanning); };
    } else if (field == "settle") {
        s.tracker.settleMs = stored.toInt();
        d.load(s);
        showing = d.child<QSpinBox>("trackSettleSpin")->value();
        after = [](const AppSettings& a) { return QVariant(a.tracker.settleMs); };
    } else if (field == "lineWidth") {
        s.theme.lineWidth = stored.toInt();
        d.load(s);
        showing = d.child<QSpinBox>("lineWidthSpin")->value();
        after = [](const AppSettings& a) { return QVariant(a.theme.lineWidth); };
    } else if (field == "fontPt") {
        s.theme.fontPt = stored.toInt();
        d.load(s);
        showing = d.child<QSpinBox>("fontSizeSpin")->value();
        after = [](const AppSettings& a) { return QVariant(a.theme.fontPt); };
    } else {
        s.recordFolder = stored.toString();
        d.load(s);
        showing = d.child<QLineEdit>("recordFolderEdit")->text();
        after = [](const AppSettings& a) { return QVariant(a.recordFolder); };
    }
    QCOMPARE(showing, shown);
    // Ok is applied to a new record, not to `s`. If apply left the field out, the stored value
    // would be missing here and could not pass for a saved one.
    AppSettings result;
    result.tracker.levelDbm = -12; // apply touches only the settle time of the tracker
    d.dialog->apply(result);
    QCOMPARE(after(result), applied);
    QCOMPARE(result.tracker.levelDbm, -12.0);
}

// A stored language code, the row the list shows and the code Ok stores.
void TestSettingsDialog::languageRows_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("applied");
    QTest::newRow("german") << "de" << kGerman << "de";
    // Only the language part counts, in any case: "PT_br" finds row 4, and Ok stores the list's
    // own code "pt".
    QTest::newRow("region and case") << "PT_br" << 4 << "pt";
    QTest::newRow("unknown code is English") << "xx" << 0 << "en";
    // The result depends on the machine that runs the test, so the expected row and code are asked
    // for at run time.
    const int system = systemLanguage();
    QTest::newRow("empty is the system's") << "" << system << languageCode(system);
}

void TestSettingsDialog::languageRows() {
    QFETCH(QString, stored);
    QFETCH(int, row);
    QFETCH(QString, applied);
    Dialog d;
    AppSettings s;
    // Dutch is loaded first so that the list stands on some other row. The second load must then
    // move it; without this, a load that ignored "xx" could pass by staying on row 0.
    s.language = QStringLiteral("nl");
    d.load(s);
    s.language = stored;
    d.load(s);
    QCOMPARE(d.languageCombo()->currentIndex(), row);
    QCOMPARE(d.applied().language, applied);

    // A row chosen by the user.
    d.languageCombo()->setCurrentIndex(3);
    QCOMPARE(d.applied().language, QStringLiteral("fr"));
}

// The MHz form has a fixed layout, so separator and decimal comma have no effect while it is on.
// Their controls are disabled but keep their values, which come back when the form is switched
// off.
void TestSettingsDialog::mhzFormDisablesItsControls() {
    Dialog d;
    AppSettings s;
    s.csv.separator = QLatin1Char(',');
    s.csv.decimalComma = true;
    s.csv.mhzForm = true;
    d.load(s);
    auto* combo = d.child<QComboBox>("csvSeparatorCombo");
    auto* comma = d.child<QCheckBox>("decimalCommaCheck");
    QVERIFY(!combo->isEnabled());
    QVERIFY(!comma->isEnabled());
    const AppSettings a = d.applied();
    QVERIFY(a.csv.mhzForm);
    // A disabled control is still read by apply; otherwise the user's separator would be lost by
    // pressing Ok in the MHz form.
    QCOMPARE(a.csv.separator, QLatin1Char(','));
    QVERIFY(a.csv.decimalComma);

    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    // The click needs its checkbox on the visible page, here Files at index 2.
    d.child<QTabWidget>("settingsTabs")->setCurrentIndex(2);
    QTest::mouseClick(d.child<QCheckBox>("mhzCsvCheck"), Qt::LeftButton);
    QVERIFY(combo->isEnabled());
    QVERIFY(comma->isEnabled());
    QVERIFY(!d.applied().csv.mhzForm);
}

void TestSettingsDialog::presets_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Theme>("colours");
    QTest::newRow("light graph") << "lightPresetButton" << lightGraphTheme();
    // A Theme made without arguments holds the dark colours, so the dark preset is also the
    // default.
    QTest::newRow("dark graph") << "darkPresetButton" << Theme();
}

void TestSettingsDialog::presets() {
    QFETCH(QString, button);
    QFETCH(Theme, colours);
    Dialog d;
    AppSettings s;
    // Unusual values on purpose: the check of the swatch before the click shows that they were
    // loaded, so the colours seen after it can only come from the preset.
    s.theme.background = QColor(1, 2, 3);
    s.theme.marker = QColor(9, 9, 9, 100);
    s.theme.lineWidth = 3;
    s.theme.fontPt = 14;
    d.load(s);
    QCOMPARE(iconColour(d.button("backgroundColour")), QColor(1, 2, 3));
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    d.child<QTabWidget>("settingsTabs")->setCurrentIndex(1);
    // The byte array from toLatin1() lives until the end of the full statement, so the pointer
    // stays valid during the call.
    QTest::mouseClick(d.button(button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(iconColour(d.button("backgroundColour")), swatchColour(colours.background));
    QCOMPARE(iconColour(d.button("selectedColour")), swatchColour(colours.selected));

    // The spin boxes decide width and size, not the preset.
    Theme expected = colours;
    // Width 3 and size 14 were loaded and must survive the preset. Comparing the whole Theme also
    // covers the colours whose swatches are not sampled above.
    expected.lineWidth = 3;
    expected.fontPt = 14;
    QCOMPARE(d.applied().theme, expected);
}

// A colour chosen for one button: with alpha, or cancelled.
void TestSettingsDialog::chooseColour_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("chosen"); // invalid: cancelled
    // The index points into kColourButtons: 1 is the grid, 3 the live trace, 8 the selected
    // marker.
    QTest::newRow("grid with alpha") << 1 << QColor(10, 20, 30, 40);
    QTest::newRow("selected") << 8 << QColor(200, 100, 0);
    QTest::newRow("cancelled") << 3 << QColor();
}

void TestSettingsDialog::chooseColour() {
    QFETCH(int, index);
    QFETCH(QColor, chosen);
    Dialog d;
    d.load(AppSettings());
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    d.child<QTabWidget>("settingsTabs")->setCurrentIndex(1);
    QPushButton* button = d.button(kColourButtons[index]);
    QColor initial;
    bool alpha = false;
    ModalAnswers answers;
    // Queued before the click, because the colour dialog is modal and mouseClick returns only
    // after it has closed. The handler notes how the dialog was opened and then answers it.
    answers.then<QColorDialog>([&](QColorDialog* dialog) {
        initial = dialog->currentColor();
        alpha = dialog->testOption(QColorDialog::ShowAlphaChannel);
        if (chosen.isValid()) {
            dialog->setCurrentColor(chosen);
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(answers.allAnswered());
    // The dialog carries the caption of its button as title, which tells the user which colour is
    // being chosen.
    QCOMPARE(answers.titles, QStringList{button->text()});
    QVERIFY(alpha);
    const Theme defaults;
    // Pointers to the members of Theme in the same order as kColourButtons, so one index selects
    // the button and its colour. In defaults.*fields[index] the subscript is applied first, then
    // the member access.
    const QColor Theme::*fields[] = {&Theme::background, &Theme::grid,   &Theme::text,
                                     &Theme::live,       &Theme::m1,     &Theme::m2,
                                     &Theme::m3,         &Theme::marker, &Theme::selected};
    QCOMPARE(initial, defaults.*fields[index]);
    const QColor expected = chosen.isValid() ? chosen : defaults.*fields[index];
    // The swatch is compared through swatchColour because it loses precision with alpha; the
    // record below must hold the chosen colour exactly.
    QCOMPARE(iconColour(button), swatchColour(expected));
    const Theme applied = d.applied().theme;
    QCOMPARE(applied.*fields[index], expected);
    // None of the rows uses index 0, so the background must be untouched. It stands for the
    // colours that were not chosen.
    QCOMPARE(applied.background, defaults.background);
}

void TestSettingsDialog::browseFolder() {
    Dialog d;
    QTemporaryDir dir;
    AppSettings s;
    s.recordFolder = dir.path();
    d.load(s);
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    d.child<QTabWidget>("settingsTabs")->setCurrentIndex(2);
    // The dialog picks an existing folder, so the target has to be there before it opens.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("rec")));
    QString start;
    ModalAnswers answers;
    answers.then<QFileDialog>([&](QFileDialog* dialog) {
        start = dialog->directory().absolutePath();
        typeFileName(dialog, dir.filePath(QStringLiteral("rec")));
        // QFileDialog declares accept() as protected. Through QDialog it is public, and being
        // virtual it still runs the version of the file dialog.
        static_cast<QDialog*>(dialog)->accept();
    });
    d.click("browseFolderButton");
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.titles, QStringList{"Record / save folder"});
    // Browsing starts in the folder that is in the edit field, here the one just loaded.
    QCOMPARE(start, QDir(dir.path()).absolutePath());
    QCOMPARE(d.child<QLineEdit>("recordFolderEdit")->text(), dir.filePath(QStringLiteral("rec")));

    // A new queue for the second dialog. Cancelling must leave the folder chosen before in the
    // field and not empty it.
    ModalAnswers cancelled;
    cancelled.then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    d.click("browseFolderButton");
    QVERIFY(cancelled.allAnswered());
    QCOMPARE(d.child<QLineEdit>("recordFolderEdit")->text(), dir.filePath(QStringLiteral("rec")));
}

void TestSettingsDialog::deviceCommands_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("command");
    // The offset is sent as a plain signed number; -1000 is the lower limit of the spin box. The
    // row for "saveconfig" has an offset only to fill its column.
    QTest::newRow("offset -1000") << "vbatOffsetButton" << -1000 << "vbat_offset -1000";
    QTest::newRow("offset 0") << "vbatOffsetButton" << 0 << "vbat_offset 0";
    QTest::newRow("offset 25") << "vbatOffsetButton" << 25 << "vbat_offset 25";
    QTest::newRow("save config") << "saveConfigButton" << 0 << "saveconfig";
}

void TestSettingsDialog::deviceCommands() {
    QFETCH(QString, button);
    QFETCH(int, offset);
    QFETCH(QString, command);
    Dialog d;
    d.load(AppSettings(), true);
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    d.child<QSpinBox>("vbatOffsetSpin")->setValue(offset);
    d.click(button.toLatin1().constData());
    // The list must hold exactly one command, so setting the spin box alone may not send anything;
    // only the button does.
    QCOMPARE(d.sent(), QStringList{command});
}

void TestSettingsDialog::clockCommand_data() {
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("command");
    // The decimal digits of date and time are written as hex digits: 5 January 2024 gives 0x240105
    // and 09:03:07 gives 0x090307. The year keeps two digits and leading zeros must stay.
    QTest::newRow("5 January 2024")
        << QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)) << "time b 0x240105 0x090307";
    QTest::newRow("end of 2099") << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))
                                 << "time b 0x991231 0x235959";
    QTest::newRow("midnight") << QDateTime(QDate(2030, 6, 1), QTime(0, 0, 0))
                              << "time b 0x300601 0x000000";
}

void TestSettingsDialog::clockCommand() {
    QFETCH(QDateTime, at);
    QFETCH(QString, command);
    // The leading :: calls the free function; without it the name would mean this test method.
    QCOMPARE(::clockCommand(at), command);
}

void TestSettingsDialog::setClockUsesNow() {
    Dialog d;
    d.load(AppSettings(), true);
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    // The second may change during the click, say from 09:03:07 to 09:03:08, so the time is taken
    // on both sides and either command is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    d.click("setTimeButton");
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList sent = d.sent();
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent[0] == ::clockCommand(before) || sent[0] == ::clockCommand(after),
             qPrintable(sent[0]));
}

// Answers to the two questions and whether the command goes out.
void TestSettingsDialog::clearConfig_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("sent");
    // The list has one answer for each question expected. After a first no there must be no second
    // question, which the number of titles seen confirms.
    QTest::newRow("no to the first") << QList<bool>{false} << false;
    QTest::newRow("yes, then no") << QList<bool>{true, false} << false;
    QTest::newRow("yes twice") << QList<bool>{true, true} << true;
}

void TestSettingsDialog::clearConfig() {
    QFETCH(QList<bool>, answers);
    QFETCH(bool, sent);
    Dialog d;
    d.load(AppSettings(), true);
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    QStringList texts;
    ModalAnswers boxes;
    for (const bool yes : answers) {
        // `yes` is captured by value because the handler runs only after this loop has ended;
        // `texts` is shared so that all boxes write into one list.
        boxes.then<QMessageBox>([&texts, yes](QMessageBox* box) {
            texts << box->text();
            // Pressing Enter without reading must not erase anything, so No has to be the default
            // in both questions.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    }
    d.click("clearConfigButton");
    QVERIFY(boxes.allAnswered());
    QCOMPARE(boxes.titles.size(), answers.size());
    // value() gives an empty string for an index that is not there, so a missing box shows up as a
    // failed comparison and not as a crash.
    QCOMPARE(boxes.titles.value(0), QStringLiteral("Clear config"));
    QCOMPARE(texts.value(0), QStringLiteral("Reset the Brelix configuration to factory defaults?"));
    if (answers.size() > 1)
        QCOMPARE(texts.value(1), QStringLiteral("This erases the calibration and all settings "
                                                "stored in the Brelix. Really clear?"));
    // The command carries the guard number as its argument, and without a second yes nothing is
    // sent at all.
    QCOMPARE(d.sent(), sent ? QStringList{QStringLiteral("clearconfig %1").arg(kClearConfigGuard)}
                            : QStringList{});
    QVERIFY(QString::number(kClearConfigGuard).size() == 4);
}

// Ok emits accepted; Cancel and Escape do not, and nothing reaches the record without apply.
void TestSettingsDialog::okAndCancel() {
    Dialog d;
    QSignalSpy accepted(d.dialog, &QDialog::accepted);
    QSignalSpy rejected(d.dialog, &QDialog::rejected);
    d.load(AppSettings());
    // open() returns at once and makes the dialog modal to its parent window only, so the test
    // goes on and can press keys itself; exec() would block here.
    d.dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    QCOMPARE(d.dialog->windowModality(), Qt::WindowModal);
    QTest::keyClick(d.dialog, Qt::Key_Escape);
    // Escape rejects and hides the dialog but does not destroy it, so the same object is opened
    // again below. The spies keep counting across both rounds.
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    d.dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    QTest::mouseClick(d.child<QPushButton>("settingsOk"), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QVERIFY(!d.dialog->isVisible());
}

// The test runs in a QApplication made by this macro. The moc output follows here, as the class
// with Q_OBJECT exists only in this source file.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
