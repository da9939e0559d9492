/*
 * Tests the pass that puts a whole widget tree into the current language and can take it back to
 * English. The pass keeps the English source and the text it last applied on the widgets
 * themselves, and the tests read these properties to see what it takes for the source. Each test
 * builds a fresh Window, runs one or more passes through passIn(), sometimes changes texts in
 * between as a program would, and compares what is shown. A text that differs from the last
 * applied one counts as new English, and several tests turn on that rule.
 */
#include "i18n/languages.h"
#include "i18n/retranslate.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Ids of the language table, as setCurrentLanguage() expects them.
constexpr int kGerman = 8;
constexpr int kFrench = 3;
constexpr int kChinese = 1;

// A small window with one of each kind of text the pass reaches.
struct Window {
    // Declared first because members are initialised in the order of their declaration and the
    // widgets below need it as parent. It owns them through the Qt parent chain, so the other
    // members are plain pointers that must not be deleted or used after the Window is gone.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QLabel* label = new QLabel("Span", root.get());
    // Starts without text, to show that the pass stores no source for it and that a text set later
    // is picked up.
    QLabel* empty = new QLabel(root.get());
    QPushButton* button = new QPushButton("Connect", root.get());
    QGroupBox* group = new QGroupBox("Receiver", root.get());
    QComboBox* combo = new QComboBox(group);
    QComboBox* languages = new QComboBox(group);
    QLineEdit* edit = new QLineEdit(root.get());
    QTabWidget* tabs = new QTabWidget(root.get());
    QTableWidget* table = new QTableWidget(1, 2, root.get());
    QMenuBar* menuBar = new QMenuBar(root.get());
    QMenu* menu = menuBar->addMenu("&File");
    QAction* action = menu->addAction("Save CSV...");
    QDialog* dialog = new QDialog(root.get());

    Window() {
        root->setWindowTitle("Brelix-App");
        root->setToolTip("Brelix configuration, colours, files");
        button->setToolTip("Sweep once");
        combo->addItems({"Low", "High"});
        languages->addItems({"English", "Deutsch"});
        // This property keeps the pass away from the list of language names, which must read the
        // same in any language.
        languages->setProperty("noTranslate", true);
        edit->setPlaceholderText("Sweep name (for images and CSV files)");
        // The page has no parent here; addTab() hands it to the tab widget. The ampersand tests
        // how the mnemonic fares, as in the header item "&Time" and the menu "&File".
        tabs->addTab(new QWidget, "&Device");
        tabs->addTab(new QWidget, "Files");
        table->setHorizontalHeaderItem(0, new QTableWidgetItem("&Time"));
        table->setHorizontalHeaderItem(1, new QTableWidgetItem("Level"));
        dialog->setWindowTitle("Settings");
    }

    QStringList comboItems(const QComboBox* box) const {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }
};

// The language must be set before the pass, because retranslateWidgets() takes only the root and
// works with the current language.
void passIn(int language, QWidget* root) {
    setCurrentLanguage(language);
    retranslateWidgets(root);
}

// Counts the notifications that a setter call raises.
class ChangeCounter : public QObject {
public:
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // These two events cover tool tips and window titles. Changes to actions, combo items and
        // headers are watched with signal spies instead.
        if (event->type() == QEvent::ToolTipChange || event->type() == QEvent::WindowTitleChange)
            ++changes;
        // Returning false lets the event go on to the widget, so counting does not change its
        // behaviour.
        return false;
    }
};

} // namespace

class RetranslateTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setCurrentLanguage(0); }

    void switchesLanguagesAndBackToEnglish_data() {
        QTest::addColumn<QList<int>>("sequence");
        QTest::newRow("de") << QList<int>{kGerman};
        QTest::newRow("de fr zh") << QList<int>{kGerman, kFrench, kChinese};
        // Passes through English in the middle and then applies German twice, so both a return to
        // the source and a repeated pass are covered.
        QTest::newRow("zh en de de") << QList<int>{kChinese, 0, kGerman, kGerman};
    }
    void switchesLanguagesAndBackToEnglish() {
        QFETCH(QList<int>, sequence);
        Window w;
        for (int language : sequence) {
            passIn(language, w.root.get());
            setCurrentLanguage(language);
            QCOMPARE(w.label->text(), translate("Span"));
            // The source must stay English after each pass. If a pass stored what is shown, going
            // from German to French would look up "Spanne" and find nothing.
            QCOMPARE(w.label->property("enText").toString(), QString("Span"));
            QCOMPARE(w.label->property("appliedText").toString(), w.label->text());
            QCOMPARE(w.button->text(), translate("Connect"));
            QCOMPARE(w.button->toolTip(), translate("Sweep once"));
            QCOMPARE(w.group->title(), translate("Receiver"));
            QCOMPARE(w.comboItems(w.combo), QStringList({translate("Low"), translate("High")}));
            // Guarded by noTranslate, so the names stay as they were added.
            QCOMPARE(w.comboItems(w.languages), QStringList({"English", "Deutsch"}));
            QCOMPARE(w.edit->placeholderText(), translate("Sweep name (for images and CSV files)"));
            QCOMPARE(w.tabs->tabText(0), translate("Device"));
            QCOMPARE(w.tabs->tabText(1), translate("Files"));
            // The header keeps its ampersand as long as only English passes have run, so it is
            // removed before comparing.
            QCOMPARE(w.table->horizontalHeaderItem(0)->text().remove('&'), translate("Time"));
            QCOMPARE(w.table->horizontalHeaderItem(1)->text(), translate("Level"));
            // The menu shows its mnemonic again in English, while a translated title has none
            // because the key it was found under has none.
            QCOMPARE(w.menu->title(), language == 0 ? QString("&File") : translate("File"));
            QCOMPARE(w.action->text(), translate("Save CSV..."));
            QCOMPARE(w.dialog->windowTitle(), translate("Settings"));
            QCOMPARE(w.root->windowTitle(), QString("Brelix-App"));
            QCOMPARE(w.root->toolTip(), translate("Brelix configuration, colours, files"));
        }
        // The expected texts above come from translate(), so they would also agree if nothing were
        // translated at all. The sequences here all end in another language, so the button must
        // really have changed.
        QVERIFY(w.button->text() != "Connect" || sequence.last() == 0);
        // No stored property means the pass skipped the widget: the label because it has no text,
        // the combo because it is marked.
        QVERIFY(w.empty->property("enText").isNull());
        QVERIFY(w.languages->property("enItems").isNull());

        passIn(0, w.root.get());
        QCOMPARE(w.label->text(), QString("Span"));
        QCOMPARE(w.button->text(), QString("Connect"));
        QCOMPARE(w.button->toolTip(), QString("Sweep once"));
        QCOMPARE(w.group->title(), QString("Receiver"));
        QCOMPARE(w.comboItems(w.combo), QStringList({"Low", "High"}));
        QCOMPARE(w.edit->placeholderText(), QString("Sweep name (for images and CSV files)"));
        QCOMPARE(w.tabs->tabText(0), QString("Device")); // the mnemonic is lost
        // After a translation the header returns from its stored source, which has no ampersand.
        // On a fresh tree an English pass leaves "&Time", as the next test shows.
        QCOMPARE(w.table->horizontalHeaderItem(0)->text(), QString("Time"));
        QCOMPARE(w.menu->title(), QString("&File"));
        QCOMPARE(w.action->text(), QString("Save CSV..."));
        QCOMPARE(w.dialog->windowTitle(), QString("Settings"));
        QCOMPARE(w.root->toolTip(), QString("Brelix configuration, colours, files"));
    }

    // A first pass in English must already record the sources, so that a later pass in German has
    // something to start from. Tab, header and menu treat the mnemonic differently: the tab loses
    // it, the header keeps it on screen but not in its source, and the menu keeps it.
    void englishPassOnAFreshTree() {
        Window w;
        passIn(0, w.root.get());
        QCOMPARE(w.tabs->tabText(0), QString("Device"));
        QCOMPARE(w.table->horizontalHeaderItem(0)->text(), QString("&Time"));
        // Header items are not widgets, so their source is kept as item data under this role and
        // not as a property.
        QCOMPARE(w.table->horizontalHeaderItem(0)->data(Qt::UserRole + 1).toString(),
                 QString("Time"));
        QCOMPARE(w.menu->title(), QString("&File"));
        QCOMPARE(w.label->property("enText").toString(), QString("Span"));
        passIn(kGerman, w.root.get());
        QCOMPARE(w.menu->title(), QString("Datei"));
        QCOMPARE(w.tabs->tabText(0), QString::fromUtf8("Gerät"));
    }

    void knownTranslationsOfOneLabel() {
        Window w;
        // The expected texts are written out and not taken from translate(), so an error that
        // affects both the pass and translate() still shows up.
        const QList<std::pair<int, QString>> steps = {
            {kGerman, "Spanne"}, {kFrench, QString::fromUtf8("Étendue")}, {0, "Span"}};
        for (const auto& [language, shown] : steps) {
            passIn(language, w.root.get());
            QCOMPARE(w.label->text(), shown);
            QCOMPARE(w.label->property("enText").toString(), QString("Span"));
        }
    }

    void textsSetByTheProgramBetweenPasses() {
        Window w;
        passIn(kGerman, w.root.get());
        // The pass applied "Verbinden" before, so this text differs from it and is taken as the
        // new source. The next pass must show "Trennen" and store "Disconnect".
        w.button->setText("Disconnect");          // new English text
        // Equal to what the pass applied, so it must not be taken for English; the source stays
        // "Span" and the English pass can restore it.
        w.label->setText("Spanne");               // the applied text again
        // A text without a translation is shown as it is and stored as its own source.
        w.empty->setText("ttyACM0");              // not a key
        w.group->setTitle(translate("Receiver")); // unchanged
        passIn(kGerman, w.root.get());
        QCOMPARE(w.button->text(), QString("Trennen"));
        QCOMPARE(w.button->property("enText").toString(), QString("Disconnect"));
        QCOMPARE(w.label->property("enText").toString(), QString("Span"));
        QCOMPARE(w.empty->text(), QString("ttyACM0"));
        QCOMPARE(w.empty->property("enText").toString(), QString("ttyACM0"));
        passIn(0, w.root.get());
        QCOMPARE(w.button->text(), QString("Disconnect"));
        QCOMPARE(w.label->text(), QString("Span"));
        QCOMPARE(w.group->title(), QString("Receiver"));
    }

    // A translated text set by the program shows the language now and keeps its English
    // source; a text it shows only translated would be taken for English by the next pass.
    void runtimeTextsFollowLaterPasses() {
        Window w;
        passIn(kGerman, w.root.get());
        // Takes the English text and shows its translation at once, without waiting for the next
        // pass.
        setRuntimeText(w.button, "Disconnect");
        // For a text put together at run time the caller gives the English whole, the text to show
        // now and a function that sets it. The whole is not a key, so a later pass in another
        // language can only fall back to the English.
        setRuntimeText(w.empty, "Connecting to ttyACM0", translate("Connecting to ") + "ttyACM0",
                       [&w](const QString& text) { w.empty->setText(text); });
        QCOMPARE(w.button->text(), QString("Trennen"));
        QCOMPARE(w.empty->text(), QString("Verbinde mit ttyACM0"));
        passIn(kFrench, w.root.get());
        QCOMPARE(w.button->text(), QString("Déconnecter"));
        QCOMPARE(w.button->property("enText").toString(), QString("Disconnect"));
        QCOMPARE(w.empty->text(), QString("Connecting to ttyACM0")); // no key: its English
        passIn(0, w.root.get());
        QCOMPARE(w.button->text(), QString("Disconnect"));

        // The same text set through translate() alone stays German for good.
        passIn(kGerman, w.root.get());
        // Sets "Verbinden", which differs from the applied "Trennen" and is therefore stored as
        // the English source. French has no such key, so the German word stays on the button.
        w.button->setText(translate("Connect"));
        passIn(kFrench, w.root.get());
        QCOMPARE(w.button->text(), QString("Verbinden"));
    }

    void comboRefilledByTheProgram_data() {
        QTest::addColumn<QStringList>("refill");
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<QStringList>("german");
        // The count stays at two, so comparing counts alone would miss the refill; the texts have
        // to be compared as well.
        QTest::newRow("same count, other texts")
            << QStringList{"ttyACM0", "Auto"} << QStringList{"ttyACM0", "Auto"}
            << QStringList{"ttyACM0", "Auto"};
        // "Hoch" is what the pass had applied for "High" at this position, but "Off" is new. One
        // changed item makes the whole list count as English, so the stored source is "Hoch" and
        // the way back to "High" is gone.
        QTest::newRow("same count, one key changed")
            << QStringList{"Off", QString::fromUtf8("Hoch")} << QStringList{"Off", "Hoch"}
            << QStringList{"Aus", "Hoch"};
        // English texts over applied German ones differ from them, so they are taken as the source
        // and translated again.
        QTest::newRow("same English texts again")
            << QStringList{"Low", "High"} << QStringList{"Low", "High"}
            << QStringList{"Niedrig", "Hoch"};
        QTest::newRow("different count") << QStringList{"Normal", "Max hold", "Min hold"}
                                         << QStringList{"Normal", "Max hold", "Min hold"}
                                         << QStringList{"Normal", "Max. halten", "Min. halten"};
    }
    void comboRefilledByTheProgram() {
        QFETCH(QStringList, refill);
        QFETCH(QStringList, english);
        QFETCH(QStringList, german);
        Window w;
        passIn(kGerman, w.root.get());
        w.combo->clear();
        w.combo->addItems(refill);
        // The refilled texts are only examined by the next pass, here in the same language.
        passIn(kGerman, w.root.get());
        QCOMPARE(w.comboItems(w.combo), german);
        QCOMPARE(w.combo->property("enItems").toStringList(), english);
        passIn(0, w.root.get());
        QCOMPARE(w.comboItems(w.combo), english);
    }

    void comboThatGrewTakesAllCurrentTextsAsEnglish() {
        Window w;
        passIn(kGerman, w.root.get());
        // The combo now holds "Niedrig", "Hoch" and "Auto", three items against two stored ones.
        // All three become the source, and French has no key for the German words, so they stay. A
        // program that extends a translated list has to refill it in English.
        w.combo->addItem("Auto");
        passIn(kFrench, w.root.get());
        QCOMPARE(w.comboItems(w.combo), QStringList({"Niedrig", "Hoch", "Auto"}));
    }

    // A repeated pass must not call setters with texts that are already in place, since they would
    // raise change notifications for nothing.
    void secondPassInTheSameLanguageSetsNothing() {
        Window w;
        passIn(kGerman, w.root.get());
        ChangeCounter counter;
        // The filters go in after the first pass, so its changes are not counted. findChildren()
        // does not include the object it is called on, so the root gets its filter separately.
        for (QWidget* widget : w.root->findChildren<QWidget*>())
            widget->installEventFilter(&counter);
        w.root->installEventFilter(&counter);
        QSignalSpy actionChanges(w.action, &QAction::changed);
        // A menu's title belongs to its menu action, so a change of title is announced there.
        QSignalSpy menuChanges(w.menu->menuAction(), &QAction::changed);
        QSignalSpy comboChanges(w.combo->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy headerChanges(w.table->model(), &QAbstractItemModel::headerDataChanged);
        // A label's text raises neither of the counted events, so only the text itself is
        // compared.
        const QString label = w.label->text();
        passIn(kGerman, w.root.get());
        QCOMPARE(counter.changes, 0);
        QCOMPARE(actionChanges.count(), 0);
        QCOMPARE(menuChanges.count(), 0);
        QCOMPARE(comboChanges.count(), 0);
        QCOMPARE(headerChanges.count(), 0);
        QCOMPARE(w.label->text(), label);
        // The counters do see a real change.
        passIn(kFrench, w.root.get());
        QVERIFY(counter.changes > 0);
        QVERIFY(actionChanges.count() > 0);
        QVERIFY(comboChanges.count() > 0);
    }

    // Passes if the call returns without touching the null pointer.
    void nullRootDoesNothing() { retranslateWidgets(nullptr); }
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(RetranslateTest)
#include "test_retranslate.moc"
