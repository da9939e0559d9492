// The main window's tool windows against the simulator: menu actions, console traffic,
// battery readings, the settings dialog's results, the language of run-time texts, and what
// the settings file keeps.
#include "form_texts.h"
#include "i18n/catalogues.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "modal_answers.h"
#include "panels/battery_window.h"
#include "panels/console_window.h"
#include "panels/settings_dialog.h"
#include "ui/color_scheme.h"
#include "ui/main_window_ui.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <qcustomplot.h>

namespace {

// Rows of the language combo box, and at the same time the numbers that setCurrentLanguage() takes
// and currentLanguage() returns; English is 0. A change in the order of the languages has to be
// followed here.
constexpr int kGerman = 8;
constexpr int kFrench = 3;
// Upper limit in milliseconds for the waits on the first battery reading and on a disconnection;
// the waits end as soon as their condition holds.
constexpr int kConnectMs = 10000;

// The window on its own settings file, with or without the simulator's ports.
struct Tools {
    WindowFixture f;

    void open(bool sim = true) { f.open(sim); }
    MainWindowProbe probe() { return f.probe(); }
    MainWindowUi& ui() { return probe().ui(); }
    ConsoleWindow* console() { return probe().consoleWindow(); }
    BatteryWindow* battery() { return probe().batteryWindow(); }
    SettingsDialog* dialog() { return probe().settingsDialog(); }
    // Searches all descendants by type and object name and gives null when nothing matches both,
    // so the names used in the tests have to follow those set in the windows.
    template <class T> T* in(QWidget* parent, const char* name) {
        return parent->findChild<T*>(QLatin1String(name));
    }
    void connectTo(const char* port) { f.connectTo(port); }
    // The user picks the row of a combo box.
    static void choose(QComboBox* combo, int row) {
        // A change of row made by code does not emit activated(), which Qt keeps for choices by
        // the user. It is emitted by hand so that handlers connected to it run as well.
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    }
    QComboBox* languageCombo() {
        // The language box is recognised by its missing object name: the first combo box without
        // one is taken. Naming it, or putting another unnamed combo box ahead of it, breaks the
        // tests that switch the language.
        for (QComboBox* combo : dialog()->findChildren<QComboBox*>()) {
            if (combo->objectName().isEmpty())
                return combo;
        }
        return nullptr;
    }
    // Opens the settings from the menu, lets edit change the controls and presses Ok.
    void acceptSettings(const std::function<void()>& edit) {
        // The trigger returns while the dialog is still open, so edit can work on the visible
        // controls straight afterwards.
        ui().actionSettings->trigger();
        QVERIFY(dialog()->isVisible());
        edit();
        QTest::mouseClick(in<QPushButton>(dialog(), "settingsOk"), Qt::LeftButton);
        QVERIFY(!dialog()->isVisible());
    }
};

// The texts that only the German catalogue has: its translations that are neither the English
// key nor the French translation.
QSet<QString> germanOnlyTexts() {
    QSet<QString> texts;
    const TranslationCatalogue& de = translationCatalogueDe();
    const TranslationCatalogue& fr = translationCatalogueFr();
    for (auto it = de.cbegin(); it != de.cend(); ++it) {
        // "Verbinden" differs from both "Connect" and "Connecter" and is kept. A word that German
        // shares with either language would count as a leftover although it is right in that
        // language.
        if (it.value() != it.key() && it.value() != fr.value(it.key()))
            texts.insert(it.value());
    }
    return texts;
}

QStringList germanTextsUnder(QWidget* root) {
    // Built on the first call and kept, as the set comes from the catalogues and not from the
    // language in use.
    static const QSet<QString> german = germanOnlyTexts();
    QStringList found;
    // findChildren() leaves out the object it is called on, so the root is put in by hand and its
    // own texts are checked too.
    QObjectList objects{root};
    objects << root->findChildren<QObject*>();
    for (const QObject* object : objects) {
        for (const QString& text : shownTexts(object)) {
            // Only a whole text counts as German; a German word inside a longer, composed text is
            // not found.
            if (german.contains(text))
                found << object->objectName() + QStringLiteral(": ") + text;
        }
    }
    return found;
}

QColor plotCorner(QCustomPlot* plot) {
    // The pixel next to the corner lies outside the axes and so has the background colour. The
    // plot is drawn into a pixmap, which works for a window that was never shown.
    return plot->toPixmap(60, 60).toImage().pixelColor(1, 1);
}

} // namespace

// Each test builds its own Tools, and with it a fresh window and settings file. Language and
// colour scheme belong to the whole application instead and are the state that could pass from one
// test to the next.
class TestWindowTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void cleanup() {
        // Runs after a failed test too, so the next one starts in English and with the system's
        // colours whatever the last one set.
        setCurrentLanguage(0);
        applyColorScheme(ColorScheme::System);
    }
    void toolWindowsShowFromTheMenu();
    void consoleTalksToTheSimulator();
    void hugeMacroKeepsTheWindowResponsive();
    void batteryReadingsFromTheSimulator();
    void settingsOkAppliesAndTheFileKeepsIt();
    void cancelAppliesNothing();
    void deviceCommandsFromTheDialog();
    void languageSwitchLeavesNoGermanText();
    void storedStateAtStartAndClose();
    void badThemeValuesStartWithDefaults();
    void aboutBoxTitle_data();
    void aboutBoxTitle();
};

void TestWindowTools::toolWindowsShowFromTheMenu() {
    Tools t;
    t.open(false);
    const QList<std::pair<const char*, QAction*>> tools = {{"consoleWindow", t.ui().actionConsole},
                                                           {"batteryWindow", t.ui().actionBattery}};
    for (const auto& [name, action] : tools) {
        auto* window = t.f.window->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(window, name);
        QCOMPARE(window->parentWidget(), t.f.window.get());
        // Having a parent ties the tool window's lifetime to the main window, yet it must remain a
        // top-level window of its own.
        QVERIFY(window->isWindow());
        QVERIFY(!window->isVisible());
        action->trigger();
        QVERIFY(window->isVisible());
        // Activation comes from the windowing system some time after the show, hence the repeated
        // check.
        QTRY_VERIFY(window->isActiveWindow());
        window->close(); // closing only hides
        QVERIFY(!window->isVisible());
        // Finding the same pointer again shows that the window was hidden and not deleted and
        // rebuilt.
        QCOMPARE(t.f.window->findChild<QWidget*>(QLatin1String(name)), window);
    }
    auto* dialog = t.f.window->findChild<SettingsDialog*>(QStringLiteral("SettingsDialog"));
    QCOMPARE(dialog, t.dialog());
    QVERIFY(!dialog->isVisible());
    t.ui().actionSettings->trigger();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
}

void TestWindowTools::consoleTalksToTheSimulator() {
    Tools t;
    t.open();
    t.connectTo("sim:torvi");
    // Created after the connection, so the count starts with the commands of this test.
    QSignalSpy replies(&t.f.session(), &Session::reply);
    t.ui().actionConsole->trigger();
    auto* edit = t.in<QLineEdit>(t.console(), "commandEdit");
    edit->setFocus();
    // The blanks around the command are typed on purpose: the reply below has to name plain
    // "vbat".
    QTest::keyClicks(edit, QStringLiteral(" vbat "));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
    QVERIFY(t.console()->logText().contains(QStringLiteral("   4101 mV")));
    QCOMPARE(replies.at(0).at(0).toString(), QStringLiteral("vbat"));
    QCOMPARE(replies.at(0).at(1).toStringList(), QStringList{"4101 mV"});

    // A rejected command's answer comes back as well; the app's own polls and sweeps stay out.
    t.console()->setMacros({}, {"# ask twice\nfoo\n;\ninfo\n"});
    // Of the four macro lines only foo and info are sent, which takes the count from 1 to 3. The
    // line starting with # and the lone semicolon produce no command.
    QTest::mouseClick(t.in<QPushButton>(t.console(), "macro1Button"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 3, 5000);
    QCOMPARE(replies.at(1).at(1).toStringList(), QStringList{"foo?"});
    QVERIFY(t.console()->logText().contains(QStringLiteral("   Brelix TORVI+ YQ407")));
    QStringList sentLines;
    for (const QString& line : t.console()->logText().split(QLatin1Char('\n'))) {
        // A sent command is logged with 13 characters in front of the > and one after it, so its
        // text begins at index 15. Lines without > in that place, such as the answers, are
        // skipped.
        if (line.mid(13, 1) == QLatin1String(">"))
            sentLines << line.mid(15);
    }
    QCOMPARE(sentLines, (QStringList{"vbat", "foo", "info"}));
    // Commands sent by a macro stay out of the history; only the typed one is in it.
    QCOMPARE(t.console()->history(), QStringList{"vbat"});
}

// 10000 macro lines with control characters: each reaches the device as one clean command
// while the window keeps handling its events. A zero timer counts the turns of the event
// loop meanwhile: a window that keeps up with the replies turns thousands of times, one that
// falls behind handles ever more replies per turn and turns only a handful of times.
void TestWindowTools::hugeMacroKeepsTheWindowResponsive() {
    Tools t;
    t.open();
    t.connectTo("sim:torvi");
    QString body;
    for (int i = 0; i < 10000; ++i)
        body += QStringLiteral("vbat\u0007 %1\r\n").arg(i);
    t.console()->setMacros({}, {body});
    QSignalSpy replies(&t.f.session(), &Session::reply);
    int turns = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&turns] { ++turns; });
    turn.start(0);
    QTest::mouseClick(t.in<QPushButton>(t.console(), "macro1Button"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 10000, 120000);
    turn.stop();
    // The floor of 100 lies well between the two cases described above, so a slow machine still
    // passes.
    QVERIFY2(turns >= 100, qPrintable(QStringLiteral("%1 turns").arg(turns)));
    for (const QList<QVariant>& reply : replies) {
        const QString command = reply.at(0).toString();
        QVERIFY2(command.startsWith(QStringLiteral("vbat ")) &&
                     !command.contains(QLatin1Char('\r')) && !command.contains(QChar(7)),
                 qPrintable(command));
    }
    // The last reply belonging to the last line shows that the order was kept up to the end.
    QCOMPARE(replies.last().at(0).toString(), QStringLiteral("vbat 9999"));
    // 2000 lines are joined by 1999 line breaks. The 10000 commands alone exceed that, so the log
    // must have dropped lines.
    QCOMPARE(t.console()->logText().count(QLatin1Char('\n')), 1999); // the log's 2000 lines
}

void TestWindowTools::batteryReadingsFromTheSimulator() {
    Tools t;
    t.open();
    QCOMPARE(t.battery()->sampleCount(), 0);
    t.connectTo("sim:basic");
    // The first poll follows the handshake.
    QTRY_VERIFY_WITH_TIMEOUT(t.battery()->sampleCount() >= 1, kConnectMs);
    // The same reading of 4101 mV is shown with two decimals in the status label and with three in
    // the battery window.
    QCOMPARE(t.probe().label("batteryLabel")->text(), QStringLiteral("Battery 4.10 V"));
    // The comparison stops after the maximum, as what follows is not fixed here. Lowest and
    // highest stay equal however many polls have come in, because the simulator reports the same
    // voltage.
    QVERIFY(t.in<QLabel>(t.battery(), "batteryReadout")
                ->text()
                .startsWith(QStringLiteral("4.101 V   (min 4.101 V, max 4.101 V, ")));
}

void TestWindowTools::settingsOkAppliesAndTheFileKeepsIt() {
    Tools t;
    t.open();
    t.connectTo("sim:torvi");
    SettingsDialog* d = t.dialog();
    t.acceptSettings([&] {
        auto* tabs = t.in<QTabWidget>(d, "settingsTabs");
        tabs->setCurrentIndex(1);
        // Row 2 is the dark scheme, and 2 is also the number the settings file stores for it.
        Tools::choose(t.in<QComboBox>(d, "schemeCombo"), 2);
        // The preset is pressed before line width and font size are set, so that the values 3 and
        // 12 are the last to be entered. The expected theme below is put together in the same
        // order.
        QTest::mouseClick(t.in<QPushButton>(d, "lightPresetButton"), Qt::LeftButton);
        t.in<QSpinBox>(d, "lineWidthSpin")->setValue(3);
        t.in<QSpinBox>(d, "fontSizeSpin")->setValue(12);
        tabs->setCurrentIndex(0);
        t.in<QSpinBox>(d, "trackSettleSpin")->setValue(50);
        t.in<QCheckBox>(d, "screenOffCheck")->setChecked(false);
        tabs->setCurrentIndex(2);
        // Row 1 stands for the comma.
        Tools::choose(t.in<QComboBox>(d, "csvSeparatorCombo"), 1);
        tabs->setCurrentIndex(3);
        Tools::choose(t.languageCombo(), kGerman);
    });

    Theme expected = lightGraphTheme();
    expected.lineWidth = 3;
    expected.fontPt = 12;
    AppSettings& s = t.probe().settings();
    QCOMPARE(s.theme, expected);
    QCOMPARE(s.colorScheme, ColorScheme::Dark);
    QCOMPARE(s.language, QStringLiteral("de"));
    QCOMPARE(s.csv.separator, QLatin1Char(','));
    QVERIFY(!s.screenOffScanning);
    // The theme has to arrive in three places: the settings record, the spectrum and the plot in
    // the battery window.
    QCOMPARE(t.ui().spectrum->currentTheme(), expected);
    QCOMPARE(plotCorner(t.in<QCustomPlot>(t.battery(), "batteryPlot")), expected.background);
    // Lightness runs from 0 to 255, so a value below 128 means a dark window. The graph is light
    // at the same time: colour scheme and graph theme are independent settings.
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);
    QCOMPARE(currentLanguage(), kGerman);
    QCOMPARE(t.ui().actionSettings->text(), translate(QStringLiteral("Settings...")));
    // Without this the line before would also hold if translate() merely gave back the English
    // key.
    QVERIFY(t.ui().actionSettings->text() != QStringLiteral("Settings..."));
    QCOMPARE(t.f.session().track().settleMs, 50);

    t.f.close();
    // Opened only after the window has closed, so that the values are those left on disk for the
    // next start.
    const QSettings file(t.f.iniPath, QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("view/color_scheme")).toInt(), 2);
    // Colours are stored with the alpha value first, so this is opaque white, the background of
    // the light preset.
    QCOMPARE(file.value(QStringLiteral("theme/background")).toString(),
             QStringLiteral("#ffffffff"));
    QCOMPARE(file.value(QStringLiteral("theme/line_width")).toInt(), 3);
    QCOMPARE(file.value(QStringLiteral("app/language")).toString(), QStringLiteral("de"));
    QCOMPARE(file.value(QStringLiteral("tracker/settle_ms")).toInt(), 50);
    QCOMPARE(file.value(QStringLiteral("file/csv_separator")).toString(), QStringLiteral(","));

    // The next start applies the stored theme and colour scheme.
    applyColorScheme(ColorScheme::System);
    // The system scheme was put back just before, so the dark palette checked below is not left
    // over from the first window.
    t.open();
    QCOMPARE(t.ui().spectrum->currentTheme(), expected);
    QCOMPARE(plotCorner(t.in<QCustomPlot>(t.battery(), "batteryPlot")), expected.background);
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);
}

// Cancel leaves the record as it was, but for the tracking values copied in before opening.
void TestWindowTools::cancelAppliesNothing() {
    Tools t;
    t.open(false);
    TrackConfig track = t.f.session().track();
    track.settleMs = 77;
    // The value goes straight to the session, past the settings record. Seeing 77 in the spin box
    // therefore shows that the dialog is filled from the session when it opens.
    t.f.session().setTracking(track);
    const Theme before = t.probe().settings().theme;
    t.ui().actionSettings->trigger();
    SettingsDialog* d = t.dialog();
    QCOMPARE(t.in<QSpinBox>(d, "trackSettleSpin")->value(), 77);
    QTest::mouseClick(t.in<QPushButton>(d, "lightPresetButton"), Qt::LeftButton);
    t.in<QSpinBox>(d, "trackSettleSpin")->setValue(5);
    // Escape rejects a dialog just as Cancel does.
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(t.probe().settings().theme, before);
    QCOMPARE(t.ui().spectrum->currentTheme(), before);
    QCOMPARE(t.probe().settings().tracker.settleMs, 77);
    QCOMPARE(t.f.session().track().settleMs, 77);

    // Ok passes the tracking settings again, with only the settle time from the dialog.
    track.levelDbm = -20;
    // The settle time in track is still 77 here. After Ok the session has to hold -1 from the spin
    // box together with the level of -20, which shows that the dialog does not overwrite the other
    // tracking values.
    t.f.session().setTracking(track);
    // A spin box limits what it is given to its range, so the -1 that arrives also proves that the
    // range reaches below zero.
    t.acceptSettings([&] { t.in<QSpinBox>(d, "trackSettleSpin")->setValue(-1); });
    QCOMPARE(t.f.session().track().settleMs, -1);
    QCOMPARE(t.f.session().track().levelDbm, -20.0);
}

void TestWindowTools::deviceCommandsFromTheDialog() {
    Tools t;
    t.open();
    t.connectTo("sim:torvi");
    t.ui().actionSettings->trigger();
    SettingsDialog* d = t.dialog();
    QVERIFY(t.in<QPushButton>(d, "saveConfigButton")->isEnabled());
    // The model name is part of the simulator's answer to info, as seen in the console test.
    QVERIFY(t.in<QPlainTextEdit>(d, "infoText")->toPlainText().contains(QStringLiteral("YQ407")));
    QSignalSpy replies(&t.f.session(), &Session::reply);
    // Setting the value alone sends nothing: two clicks give two replies, and the first already
    // carries the -25.
    t.in<QSpinBox>(d, "vbatOffsetSpin")->setValue(-25);
    QTest::mouseClick(t.in<QPushButton>(d, "vbatOffsetButton"), Qt::LeftButton);
    QTest::mouseClick(t.in<QPushButton>(d, "saveConfigButton"), Qt::LeftButton);
    // Both commands are answered while the dialog is still open, and it is rejected at the end.
    // Device commands therefore do not wait for Ok.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 5000);
    QCOMPARE(replies.at(0).at(0).toString(), QStringLiteral("vbat_offset -25"));
    QCOMPARE(replies.at(1).at(0).toString(), QStringLiteral("saveconfig"));
    d->reject();
}

// Connected in German, then French chosen in the dialog: every window shows French or
// English, the texts the code set at run time included.
void TestWindowTools::languageSwitchLeavesNoGermanText() {
    Tools t;
    t.open();
    setCurrentLanguage(kGerman);
    // Changing the language does not touch widgets that already have their texts, so the window is
    // translated explicitly.
    retranslateWidgets(t.f.window.get()); // as at start-up
    QCOMPARE(t.ui().connectButton->text(), QStringLiteral("Verbinden"));
    t.connectTo("sim:torvi");
    QCOMPARE(t.ui().connectButton->text(), QStringLiteral("Trennen"));
    t.console()->setMacros({"Kal"}, {});
    // Makes the battery window set a text at run time, one that the later switch has to translate
    // as well.
    t.battery()->clear();
    QCOMPARE(t.in<QLabel>(t.battery(), "batteryReadout")->text(), QStringLiteral("Geleert"));
    QVERIFY(!germanTextsUnder(t.f.window.get()).isEmpty()); // the check sees German

    t.acceptSettings([&] { Tools::choose(t.languageCombo(), kFrench); });
    QCOMPARE(currentLanguage(), kFrench);
    QCOMPARE(germanTextsUnder(t.f.window.get()), QStringList());
    QCOMPARE(t.ui().connectButton->text(), QStringLiteral("Déconnecter"));
    QCOMPARE(t.in<QLabel>(t.battery(), "batteryReadout")->text(), QStringLiteral("Effacé"));
    QCOMPARE(t.console()->windowTitle(), translate(QStringLiteral("Brelix console")));
    QCOMPARE(t.dialog()->windowTitle(), QStringLiteral("Paramètres"));

    // The switch must also hold for texts set after it: disconnecting writes new ones, and they
    // have to be French at once.
    t.ui().connectButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.f.session().analyzerOpen(), kConnectMs);
    QCOMPARE(t.ui().connectButton->text(), QStringLiteral("Connecter"));
    QCOMPARE(t.ui().deviceLabel->text(), QStringLiteral("Non connecté"));

    // And back to English: every remembered text returns to its source.
    t.acceptSettings([&] { Tools::choose(t.languageCombo(), 0); });
    QCOMPARE(t.ui().connectButton->text(), QStringLiteral("Connect"));
    QCOMPARE(t.ui().deviceLabel->text(), QStringLiteral("Not connected"));
    QCOMPARE(t.dialog()->windowTitle(), QStringLiteral("Settings"));
}

void TestWindowTools::storedStateAtStartAndClose() {
    Tools t;
    // QSettings splits a value at unquoted commas, so names, commands and history are each read as
    // a list of two entries.
    t.f.writeIni("[console]\n"
                 "macro_names=Cal, Info\n"
                 "macro_commands=\"caloutput 10\", info\n"
                 "history=help, version\n"
                 "[theme]\n"
                 "background=#ff204060\n"
                 "live=#ff00ff00\n"
                 "line_width=3\n"
                 "font_pt=14\n"
                 "[view]\n"
                 "color_scheme=7\n");
    // Starting from the dark scheme, the window has to go back to the system's palette actively
    // when it reads the value 7.
    applyColorScheme(ColorScheme::Dark);
    t.open(false);
    ConsoleWindow* console = t.console();
    // The two stored macros fill the first of four places; the others get numbered default names
    // and empty bodies.
    QCOMPARE(console->macroNames(), (QStringList{"Cal", "Info", "Macro 3", "Macro 4"}));
    QCOMPARE(console->macroBodies(), (QStringList{"caloutput 10", "info", "", ""}));
    QCOMPARE(console->history(), (QStringList{"help", "version"}));
    QCOMPARE(t.in<QPushButton>(console, "macro2Button")->text(), QStringLiteral("Info"));
    const Theme& theme = t.ui().spectrum->currentTheme();
    // The stored #ff204060 is alpha ff, then red 20, green 40 and blue 60.
    QCOMPARE(theme.background, QColor(0x20, 0x40, 0x60));
    QCOMPARE(theme.lineWidth, 3);
    QCOMPARE(theme.fontPt, 14);
    // The console's parent is the main window, and the search from there finds the plot in the
    // battery window.
    QCOMPARE(plotCorner(t.in<QCustomPlot>(console->parentWidget(), "batteryPlot")),
             QColor(0x20, 0x40, 0x60));
    // A scheme outside 0..2 follows the system.
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             QApplication::style()->standardPalette().color(QPalette::Window));
    // Saved images carry the stored theme.
    const QString image = t.f.dir.filePath(QStringLiteral("graph.png"));
    QVERIFY(t.f.window->saveImage(image));
    // Two pixels in from the bottom right corner of the saved picture, where only background is
    // expected.
    QCOMPARE(QImage(image).pixelColor(QImage(image).width() - 2, QImage(image).height() - 2),
             QColor(0x20, 0x40, 0x60));

    // The first Up after start-up shows the oldest stored command.
    t.ui().actionConsole->trigger();
    auto* edit = t.in<QLineEdit>(console, "commandEdit");
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("help"));
    // Typed behind the recalled "help", this makes "help me", which is expected as the third entry
    // of the stored history.
    QTest::keyClicks(edit, QStringLiteral(" me"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Only two macros are given again, so the third and fourth are expected back with their
    // default names. The line break in the second body has to survive the settings file.
    console->setMacros({"Cal", "Scan it"}, {"caloutput 10", "info\nversion"});
    // The size is never below the window's minimum, which would otherwise override it. The extra
    // 37 by 21 pixels keep it off the lower limit, so a window that merely opens at that limit
    // fails the comparison.
    const QSize consoleSize =
        console->minimumSizeHint().expandedTo(QSize(500, 300)) + QSize(37, 21);
    console->setGeometry(120, 140, consoleSize.width(), consoleSize.height());
    t.battery()->show();
    const QSize batterySize =
        t.battery()->minimumSizeHint().expandedTo(QSize(400, 250)) + QSize(31, 17);
    t.battery()->resize(batterySize);
    t.f.close();

    const QSettings file(t.f.iniPath, QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("console/macro_names")).toStringList(),
             (QStringList{"Cal", "Scan it", "Macro 3", "Macro 4"}));
    QCOMPARE(file.value(QStringLiteral("console/macro_commands")).toStringList(),
             (QStringList{"caloutput 10", "info\nversion", "", ""}));
    QCOMPARE(file.value(QStringLiteral("console/history")).toStringList(),
             (QStringList{"help", "version", "help me"}));
    QVERIFY(!file.value(QStringLiteral("tools/console_geometry")).toByteArray().isEmpty());
    QVERIFY(!file.value(QStringLiteral("tools/battery_geometry")).toByteArray().isEmpty());

    t.open(false);
    QCOMPARE(t.console()->macroBodies().at(1), QStringLiteral("info\nversion"));
    // Sizes are compared and positions are not, since a window manager may place a window
    // elsewhere.
    QCOMPARE(t.console()->size(), consoleSize);
    QCOMPARE(t.battery()->size(), batterySize);
}

void TestWindowTools::badThemeValuesStartWithDefaults() {
    Tools t;
    // Each bad value fails in its own way: words for a colour, invalid hex digits, a number beyond
    // the range of an int and a word for a number. The valid text colour at the end must still be
    // taken, so one bad entry does not discard the others.
    t.f.writeIni("[theme]\n"
                 "background=not a colour\n"
                 "grid=#zz112233\n"
                 "line_width=99999999999\n"
                 "font_pt=huge\n"
                 "text=#ff010203\n");
    t.open(false);
    // A default theme in which only the text colour differs.
    Theme expected;
    expected.text = QColor(1, 2, 3);
    QCOMPARE(t.ui().spectrum->currentTheme(), expected);
    QCOMPARE(plotCorner(t.in<QCustomPlot>(t.battery(), "batteryPlot")), Theme().background);
}

void TestWindowTools::aboutBoxTitle_data() {
    // Each row holds a language number and the title expected for it.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("english") << 0 << "About Brelix-App";
    QTest::newRow("german") << kGerman << "Über Brelix-App";
}

void TestWindowTools::aboutBoxTitle() {
    QFETCH(int, language);
    QFETCH(QString, title);
    Tools t;
    t.open(false);
    // The widgets are not translated again here, so the title has to be looked up when the box is
    // opened.
    setCurrentLanguage(language);
    ModalAnswers answers;
    // The answer has to be in place before the trigger: the box is modal, and the trigger returns
    // only once it has been closed.
    answers.then<QMessageBox>([](QMessageBox* box) { box->accept(); });
    t.ui().actionAbout->trigger();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.titles, QStringList{title});
}

QTEST_MAIN(TestWindowTools)
#include "test_window_tools.moc"
