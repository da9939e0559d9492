// The console: traffic log, command line with history, macros, saving the log.
#include "file_dialog_answer.h"
#include "form_texts.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "modal_answers.h"
#include "panel_fixtures.h"
#include "panels/console_window.h"
#include "panels/console_window_form.h"
#include "panels/log_clock.h"
#include "panels/shell_lines.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTime>

#include <algorithm>
#include <memory>

namespace {

// Operates the console window as a user would, by typing, clicking and right-clicking, and feeds
// it traffic as the application would. Three results are compared: the commands it emits, the text
// of its log, and its stored history and macros. Log lines reach logText() at once but the view
// only when the event loop turns, so tests that look at the view wait for it. Commands leave
// through a signal that the fixture's spy collects. Dialog answers are queued before the action
// that opens the dialog, since that action returns only after the dialog closes.
constexpr int kGerman = 8;
constexpr int kFrench = 3;

// Gives null when no child has both the name and the type T, so asking for a wrong type fails like
// a wrong name.
template <class T> T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

// The console has to exist before the lookups and the spy, which are initialised in the order
// written. It is a child of owner, which deletes it, so there is no delete here.
struct Console {
    QWidget owner;
    ConsoleWindow* console = new ConsoleWindow(&owner);
    QLineEdit* edit = child<QLineEdit>(console, "commandEdit");
    QPlainTextEdit* log = child<QPlainTextEdit>(console, "logView");
    // Connected before any test code runs, so no command is missed.
    QSignalSpy sent{console, &ConsoleWindow::sendRequested};

    Console() {
        console->show();
        console->activateWindow();
        // Keyboard and scroll tests need a window that is really on screen. A failed check macro
        // would only leave this constructor and the test would go on, so a warning is printed
        // instead.
        if (!QTest::qWaitForWindowExposed(console))
            qWarning("console not exposed");
    }
    // Counts from 1 as the object names do, so n runs from 1 to 4 and any other number gives null.
    QPushButton* macroButton(int n) {
        return console->findChild<QPushButton*>(QStringLiteral("macro%1Button").arg(n));
    }
    // Types at the cursor and does not clear the field first: text left by an earlier blank line
    // becomes part of the next command.
    void type(const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Empties the spy as well, so each call returns only the commands sent since the call before.
    QStringList sentCommands() { return takeTexts(sent); }
    // QTest's mouse clicks do not produce a context menu event, so one is built by hand.
    // sendEvent() is synchronous: when a dialog opens, this returns only after it has closed.
    void rightClick(QPushButton* button) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &event);
    }
};

// Records the keys that reach the console past its command line.
class KeyWatch : public QObject {
public:
    QList<int> keys;

protected:
    // Sees an event only after the line edit has ignored it and Qt has passed it on to the parent.
    // Returning false lets it continue, so watching changes nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

} // namespace

class TestConsoleWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, also after a failed one, so a language
    // set by one test cannot change the texts another expects.
    void cleanup() { setCurrentLanguage(0); }
    void form();
    void trafficLines_data();
    void trafficLines();
    void timeStamps_data();
    void timeStamps();
    void stampIsTheLocalTime_data();
    void stampIsTheLocalTime();
    void burstsShowOnTheNextTurn_data();
    void burstsShowOnTheNextTurn();
    void logKeepsTheLastLines();
    void holdKeepsTheScrollPosition();
    void clearEmptiesTheLog();
    void commandLine_data();
    void commandLine();
    void historyBrowsing_data();
    void historyBrowsing();
    void upWithoutHistoryIsNotConsumed();
    void setMacrosPads_data();
    void setMacrosPads();
    void macroRuns_data();
    void macroRuns();
    void hugeMacroSendsCleanCommands();
    void editMacro_data();
    void editMacro();
    void saveLog();
    void macroNamesFollowTheLanguage();
};

void TestConsoleWindow::form() {
    Console c;
    QVERIFY(c.console->isWindow());
    QCOMPARE(c.console->parentWidget(), &c.owner);
    QCOMPARE(c.console->objectName(), QStringLiteral("ConsoleWindow"));
    QCOMPARE(c.console->windowTitle(), QStringLiteral("Brelix console"));
    QVERIFY(c.log->isReadOnly());
    QCOMPARE(c.log->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(c.log->maximumBlockCount(), 2000);
    // Every character takes the same width, whatever the font database says of the font.
    const QFontMetricsF metrics(c.log->font());
    // The sample mixes narrow and wide glyphs, which differ in a proportional font. Each is
    // compared with W, and the message names the character and font that failed.
    for (const QChar ch : QStringLiteral("iW. :>0m|_"))
        QVERIFY2(metrics.horizontalAdvance(ch) == metrics.horizontalAdvance(QLatin1Char('W')),
                 qPrintable(QStringLiteral("'%1' in %2").arg(ch).arg(c.log->font().family())));
    QCOMPARE(c.edit->placeholderText(),
             QStringLiteral("Command - Enter sends, Up/Down browse the history"));
    const QStringList names{"logView",      "commandEdit",    "sendButton",   "macro1Button",
                            "macro2Button", "macro3Button",   "macro4Button", "holdCheck",
                            "pollCheck",    "clearLogButton", "saveLogButton"};
    // Other tests find widgets by these names and do not check the pointers, so a missing name is
    // reported here by name.
    for (const QString& name : names)
        QVERIFY2(c.console->findChild<QWidget*>(name), qPrintable(name));
    for (const char* name : {"consoleLayout", "commandLayout", "macroLayout"})
        QVERIFY2(c.console->findChild<QLayout*>(QLatin1String(name)), name);
    QCOMPARE(c.macroButton(3)->text(), QStringLiteral("Macro 3"));
    // With this policy Qt turns a context menu event into a signal, which is how a right click can
    // open the macro editor.
    QCOMPARE(c.macroButton(3)->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(c.macroButton(1)->toolTip(),
             QStringLiteral("Sends the macro's commands. Right click to edit."));
    QCOMPARE(child<QCheckBox>(c.console, "pollCheck")->text(), QStringLiteral("App traffic"));
    QCOMPARE(child<QPushButton>(c.console, "saveLogButton")->text(), QStringLiteral("Save..."));
    QCOMPARE(textsOutsideCatalogue(c.console), QStringList());
}

void TestConsoleWindow::trafficLines_data() {
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("user");
    QTest::addColumn<bool>("appTraffic");
    QTest::addColumn<QString>("line"); // after the time; empty: not logged
    // Sent and received lines both have three characters between time and text, " > " or three
    // spaces, so the texts line up.
    QTest::newRow("user command sent") << true << "vbat" << true << false << " > vbat";
    QTest::newRow("user reply received") << false << "4101 mV" << true << false << "   4101 mV";
    // Traffic that is not the user's is dropped while the "App traffic" box is off. The next row
    // has the box on and expects the line.
    QTest::newRow("app line dropped") << true << "scanraw 1 2 3" << false << false << "";
    QTest::newRow("app line shown") << true << "pause" << false << true << " > pause";
    // Replies are free text and may contain %1. Building the line with chained arg() calls could
    // replace it, so it has to come through unchanged.
    QTest::newRow("placeholders stay text") << false << "%1 %2" << true << false << "   %1 %2";
}

void TestConsoleWindow::trafficLines() {
    QFETCH(bool, sent);
    QFETCH(QString, text);
    QFETCH(bool, user);
    QFETCH(bool, appTraffic);
    QFETCH(QString, line);
    Console c;
    // Set before the line arrives, because the line is judged on arrival.
    child<QCheckBox>(c.console, "pollCheck")->setChecked(appTraffic);
    c.console->appendTraffic(sent, text, user);
    // Read without turning the event loop, so logText() has to include lines the view does not
    // show yet.
    const QString log = c.console->logText();
    if (line.isEmpty()) {
        QCOMPARE(log, QString());
        return;
    }
    static const QRegularExpression time(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d)"));
    QVERIFY2(time.match(log).hasMatch(), qPrintable(log));
    // The stamp hh:mm:ss.zzz is 12 characters long, so the rest begins at index 12. Comparing it
    // apart from the time keeps the expected text fixed.
    QCOMPARE(log.mid(12), line);
}

// A moment (ms since the epoch), the zone's offset from UTC (s) and the stamp of the line.
void TestConsoleWindow::timeStamps_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("stamp");
    const qint64 day = 86400000;
    QTest::newRow("epoch") << qint64(0) << 0 << "00:00:00.000";
    // 3723004 ms are 1 h, 2 min, 3 s and 4 ms, so each field needs leading zeros.
    QTest::newRow("digits padded") << qint64(3723004) << 0 << "01:02:03.004";
    QTest::newRow("last ms of a day") << 20000 * day - 1 << 0 << "23:59:59.999";
    // 23:00 UTC plus 5:30 makes 28:30, which has to wrap to 04:30 of the next day.
    QTest::newRow("east of UTC, next day")
        << 20000 * day + 23 * 3600000 << 5 * 3600 + 1800 << "04:30:00.000";
    // 1.5 s after midnight UTC minus 8 h falls on the day before, at 16:00:01.500.
    QTest::newRow("west of UTC, day before") << 20000 * day + 1500 << -8 * 3600 << "16:00:01.500";
}

void TestConsoleWindow::timeStamps() {
    QFETCH(qint64, ms);
    QFETCH(int, offset);
    QFETCH(QString, stamp);
    // Moment and offset are both passed in, so the result depends on neither the clock nor the
    // zone of the machine.
    QCOMPARE(LogClock::stamp(ms, offset), stamp);
}

// The stamp of now in zones east and west of UTC lies between the local times read before
// and after it (or the day turned meanwhile).
void TestConsoleWindow::stampIsTheLocalTime_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC0");
    // In a POSIX TZ value the sign counts westwards: -5:30 means local time is 5:30 ahead of UTC,
    // and the 3 of the next row means three hours behind.
    QTest::newRow("5:30 east") << QByteArray("<+0530>-5:30");
    QTest::newRow("3 h west") << QByteArray("<-03>3");
}

void TestConsoleWindow::stampIsTheLocalTime() {
    QFETCH(QByteArray, zone);
    const QByteArray saved = qgetenv("TZ");
    // Kept apart from the value because an unset variable and an empty one both read as an empty
    // array, yet have to be restored differently.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // Created after the zone is set, so an offset read at construction is already that of the row.
    LogClock clock;
    const QString format = QStringLiteral("hh:mm:ss.zzz");
    const QString before = QTime::currentTime().toString(format);
    const QString stamp = clock.now();
    const QString after = QTime::currentTime().toString(format);
    // Restored before the check, since a failed check returns at once and would leave the test's
    // zone set for the rest of the run.
    if (hadZone)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    // The stamps are zero-padded and equally long, so comparing them as text is comparing them by
    // time. When midnight passes in between, after is smaller than before and the row passes.
    QVERIFY2((before <= stamp && stamp <= after) || after < before,
             qPrintable(before + QLatin1Char(' ') + stamp + QLatin1Char(' ') + after));
}

// Lines already shown, then a burst from one event handler: the burst is not in the view
// until the event loop turns, then it is there whole, in order, within the log's 2000 lines.
void TestConsoleWindow::burstsShowOnTheNextTurn_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("burst");
    QTest::newRow("one line") << 0 << 1;
    // 1500 + 700 makes 2200 lines, so the first 200 have to go while the burst is shown.
    QTest::newRow("onto a partly filled log") << 1500 << 700;
    // The edge case: one line goes in and exactly one goes out, so the number of lines does not
    // change.
    QTest::newRow("one line onto a full log") << 2000 << 1;
    QTest::newRow("onto a full log") << 2000 << 10;
    // The burst alone exceeds the limit, so its own first lines must be dropped along with the 10
    // already shown.
    QTest::newRow("more than the log holds") << 10 << 2100;
}

// Each line's text is its running number, so every line in the view can be told apart and a lost,
// doubled or swapped one is noticed.
void TestConsoleWindow::burstsShowOnTheNextTurn() {
    QFETCH(int, shown);
    QFETCH(int, burst);
    Console c;
    int n = 0;
    for (; n < shown; ++n)
        c.console->appendTraffic(false, QString::number(n), true);
    // Lets the event loop run until the first part is in the view. The text after the last space
    // is the number; with nothing shown yet both sides are empty.
    QTRY_COMPARE(c.log->document()->lastBlock().text().section(QLatin1Char(' '), -1),
                 shown ? QString::number(shown - 1) : QString());
    const QString before = c.log->toPlainText();
    for (; n < shown + burst; ++n)
        c.console->appendTraffic(false, QString::number(n), true);
    // No event was processed since the snapshot, so the view must not have changed even though the
    // lines have been accepted.
    QCOMPARE(c.log->toPlainText(), before);

    const QString newest = QString::number(n - 1);
    QTRY_COMPARE(c.log->document()->lastBlock().text().section(QLatin1Char(' '), -1), newest);
    const QStringList lines = c.log->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), std::min(n, 2000));
    // Line i must carry n - size + i. With 1500 + 700 lines n is 2200 and 2000 remain, so the
    // first ends in 200 and the last in 2199.
    for (int i = 0; i < int(lines.size()); ++i)
        QVERIFY2(lines[i].endsWith(QStringLiteral("   %1").arg(n - int(lines.size()) + i)),
                 qPrintable(lines[i]));
    QCOMPARE(c.console->logText(), c.log->toPlainText());
}

// The event loop never turns here, so the limit has to hold in logText() itself and not just in
// the view.
void TestConsoleWindow::logKeepsTheLastLines() {
    Console c;
    for (int i = 0; i < 2100; ++i)
        c.console->appendTraffic(false, QString::number(i), true);
    const QStringList lines = c.console->logText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2000);
    QVERIFY(lines.first().endsWith(QStringLiteral("   100")));
    QVERIFY(lines.last().endsWith(QStringLiteral("   2099")));
}

void TestConsoleWindow::holdKeepsTheScrollPosition() {
    Console c;
    QScrollBar* bar = c.log->verticalScrollBar();
    // Appends equal lines, then waits until the last line in the view has the new text. Each call
    // needs a text of its own, or the wait would be satisfied by the lines already there.
    auto arrive = [&c](int lines, const QString& text) {
        for (int i = 0; i < lines; ++i)
            c.console->appendTraffic(false, text, true);
        QTRY_COMPARE(c.log->document()->lastBlock().text().mid(12), QStringLiteral("   ") + text);
    };
    arrive(300, QStringLiteral("first"));
    // Makes sure that position 10 is not the end; otherwise the held position could not be told
    // from a followed one.
    QVERIFY(bar->maximum() > 10);
    QCOMPARE(bar->value(), bar->maximum()); // follows new lines at the end
    bar->setValue(10);
    QTest::mouseClick(child<QCheckBox>(c.console, "holdCheck"), Qt::LeftButton);
    arrive(50, QStringLiteral("held"));
    QCOMPARE(bar->value(), 10);

    QTest::mouseClick(child<QCheckBox>(c.console, "holdCheck"), Qt::LeftButton);
    // Releasing the hold is followed by a move to the end, because the check below is about a view
    // that already stands there.
    bar->setValue(bar->maximum());
    arrive(1, QStringLiteral("last"));
    QCOMPARE(bar->value(), bar->maximum());
    // Still at the end while the oldest lines make way for new ones.
    arrive(2500, QStringLiteral("flood"));
    QCOMPARE(c.log->blockCount(), 2000);
    QCOMPARE(bar->value(), bar->maximum());
    arrive(30, QStringLiteral("after"));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestConsoleWindow::clearEmptiesTheLog() {
    Console c;
    // The line may still be waiting for the view when the click comes, so clearing has to drop
    // waiting lines as well as shown ones.
    c.console->appendTraffic(true, QStringLiteral("info"), true);
    QTest::mouseClick(child<QPushButton>(c.console, "clearLogButton"), Qt::LeftButton);
    QCOMPARE(c.console->logText(), QString());
}

// Commands typed in turn, then what was sent and the history that remains.
void TestConsoleWindow::commandLine_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("trimmed") << QStringList{"  info  "} << QStringList{"info"}
                             << QStringList{"info"};
    QTest::newRow("blank sends nothing") << QStringList{"   "} << QStringList{} << QStringList{};
    // All three commands are sent, but the history holds each text once: the second "a" takes the
    // first one out and goes to the end, leaving b, a.
    QTest::newRow("repeat moves to the end")
        << QStringList{"a", "b", "a"} << QStringList{"a", "b", "a"} << QStringList{"b", "a"};
    QTest::newRow("case matters") << QStringList{"Help", "help"} << QStringList{"Help", "help"}
                                  << QStringList{"Help", "help"};
    QStringList many;
    for (int i = 1; i <= 51; ++i)
        many << QStringLiteral("c%1").arg(i);
    // The history holds 50 entries with the oldest first, so after c1 to c51 it runs from c2 to
    // c51.
    QTest::newRow("51st drops the oldest") << many << many << many.mid(1);
}

void TestConsoleWindow::commandLine() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, history);
    Console c;
    for (const QString& text : typed)
        c.type(text);
    // Also empties the spy, so the check of the Send button below sees that button's command
    // alone.
    QCOMPARE(c.sentCommands(), sent);
    QCOMPARE(c.console->history(), history);
    // The console logs nothing itself: the sent line comes back as traffic.
    QCOMPARE(c.console->logText(), QString());
    if (typed.last().trimmed().isEmpty())
        QCOMPARE(c.edit->text(), typed.last()); // a blank line stays as typed
    else
        QCOMPARE(c.edit->text(), QString());

    // The Send button does the same as Enter.
    QTest::keyClicks(c.edit, QStringLiteral("version"));
    // After the blank row the field still holds three spaces, so "   version" is sent and trimming
    // makes it "version".
    QTest::mouseClick(child<QPushButton>(c.console, "sendButton"), Qt::LeftButton);
    QCOMPARE(c.sentCommands(), QStringList{"version"});
}

// Keys pressed in the command line and the text it shows after each.
void TestConsoleWindow::historyBrowsing_data() {
    QTest::addColumn<bool>("sentHere"); // history typed here, else stored at start-up
    QTest::addColumn<QString>("keys");  // U up, D down
    QTest::addColumn<QStringList>("shown");
    // Up goes C, B; Down returns to C, then to an empty line past the newest entry, where a
    // further Down stays.
    QTest::newRow("after sending") << true << "UUDDD" << QStringList{"C", "B", "C", "", ""};
    QTest::newRow("up stops at the oldest") << true << "UUUU" << QStringList{"C", "B", "A", "A"};
    // A history set from outside starts at its oldest entry, unlike one typed here, so the first
    // Up shows A and Down then leads to B and C.
    QTest::newRow("stored: first up shows the oldest")
        << false << "UDDD" << QStringList{"A", "B", "C", ""};
}

void TestConsoleWindow::historyBrowsing() {
    QFETCH(bool, sentHere);
    QFETCH(QString, keys);
    QFETCH(QStringList, shown);
    Console c;
    if (sentHere) {
        for (const char* command : {"A", "B", "C"})
            c.type(QString::fromLatin1(command));
    } else {
        c.console->setHistory({"A", "B", "C"});
    }
    QStringList seen;
    for (const QChar key : keys) {
        // The text is noted after each key, so a wrong step in the middle is found even when the
        // last one is right.
        QTest::keyClick(c.edit, key == QLatin1Char('U') ? Qt::Key_Up : Qt::Key_Down);
        seen << c.edit->text();
    }
    QCOMPARE(seen, shown);
}

void TestConsoleWindow::upWithoutHistoryIsNotConsumed() {
    Console c;
    KeyWatch watch;
    c.console->installEventFilter(&watch);
    // Text in the field shows that an Up without history leaves it alone instead of clearing it.
    c.edit->setText(QStringLiteral("typed"));
    QTest::keyClick(c.edit, Qt::Key_Up);
    QCOMPARE(c.edit->text(), QStringLiteral("typed"));
    QCOMPARE(watch.keys, QList<int>{Qt::Key_Up}); // passed on by the line edit

    // Needed because type() adds to what is there; without it the command would be "typedx".
    c.edit->clear();
    c.type(QStringLiteral("x"));
    // Forgets keys that got through during typing, so the list shows just what happens to the next
    // Up.
    watch.keys.clear();
    QTest::keyClick(c.edit, Qt::Key_Up);
    QCOMPARE(c.edit->text(), QStringLiteral("x"));
    // With an entry to show, the console uses the key itself and it goes no further.
    QCOMPARE(watch.keys, QList<int>{});
}

void TestConsoleWindow::setMacrosPads_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QStringList>("padNames");
    QTest::addColumn<QStringList>("padBodies");
    // Missing entries are filled up to four: names with the numbered default, bodies with an empty
    // text.
    QTest::newRow("one name, no bodies")
        << QStringList{"Cal"} << QStringList{}
        << QStringList{"Cal", "Macro 2", "Macro 3", "Macro 4"} << QStringList{"", "", "", ""};
    // Only a missing name gets the default. One given as empty is kept, so the first button has no
    // label.
    QTest::newRow("empty name stays empty")
        << QStringList{"", "B"} << QStringList{"x"} << QStringList{"", "B", "Macro 3", "Macro 4"}
        << QStringList{"x", "", "", ""};
    // There are four buttons, but a fifth entry is still returned, so reading the macros back does
    // not shorten a longer list.
    QTest::newRow("entries past four kept")
        << QStringList{"1", "2", "3", "4", "5"} << QStringList{"a", "b", "c", "d", "e"}
        << QStringList{"1", "2", "3", "4", "5"} << QStringList{"a", "b", "c", "d", "e"};
}

void TestConsoleWindow::setMacrosPads() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, bodies);
    QFETCH(QStringList, padNames);
    QFETCH(QStringList, padBodies);
    Console c;
    c.console->setMacros(names, bodies);
    QCOMPARE(c.console->macroNames(), padNames);
    QCOMPARE(c.console->macroBodies(), padBodies);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(c.macroButton(n)->text(), padNames[n - 1]);
}

void TestConsoleWindow::macroRuns_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("sent");
    // Lines starting with # or ; are comments. The rest are trimmed, so "  rbw 30  " is sent as
    // "rbw 30".
    QTest::newRow("comments and blanks skipped")
        << "\n# note\n; other note\n  rbw 30  \n\n caloutput 10\n"
        << QStringList{"rbw 30", "caloutput 10"};
    QTest::newRow("windows line ends") << "info\r\nversion\r\n" << QStringList{"info", "version"};
    QTest::newRow("a carriage return splits a line")
        << "sweep 1\rsweep 2" << QStringList{"sweep 1", "sweep 2"};
    QTest::newRow("control characters removed")
        << QStringLiteral("vb\u0000at\u001b\u007f\nre\u2028set\tnow\u0085")
        << QStringList{"vbat", "re", "set now"};
    QTest::newRow("empty body") << "" << QStringList{};
}

void TestConsoleWindow::macroRuns() {
    QFETCH(QString, body);
    QFETCH(QStringList, sent);
    Console c;
    // The body goes into the second macro, so the click also shows that a button runs its own
    // entry and not the first.
    c.console->setMacros({}, {"", body});
    QTest::mouseClick(c.macroButton(2), Qt::LeftButton);
    QCOMPARE(c.sentCommands(), sent);
    QCOMPARE(c.console->history(), QStringList()); // macro lines stay out of the history
}

// A stored body of 10000 lines full of control characters: every line a clean command.
void TestConsoleWindow::hugeMacroSendsCleanCommands() {
    Console c;
    QString body;
    // Each line has two control characters before the space, so "cmd0", the two, " x" must come
    // out as "cmd0 x".
    for (int i = 0; i < 10000; ++i)
        body += QStringLiteral("cmd%1\u0001\u0007 x\r\n").arg(i);
    c.console->setMacros({}, {body});
    QTest::mouseClick(c.macroButton(1), Qt::LeftButton);
    // Taken right after the click, so all 10000 commands must have been emitted before the click
    // returned.
    const QStringList sent = c.sentCommands();
    QCOMPARE(sent.size(), 10000);
    QCOMPARE(sent.first(), QStringLiteral("cmd0 x"));
    QCOMPARE(sent.last(), QStringLiteral("cmd9999 x"));
    for (const QString& command : sent) {
        // Below 0x20 are the control characters and 0x7f is delete; a single one left anywhere
        // fails the test with its command.
        for (const QChar ch : command)
            QVERIFY2(ch.unicode() >= 0x20 && ch.unicode() != 0x7f, qPrintable(command));
    }
    // The helper must split the same body into the same commands, so the button and shellLines()
    // cannot drift apart.
    QCOMPARE(shellLines(body), sent);
}

void TestConsoleWindow::editMacro_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("storedBody");
    // The name is trimmed, the body is stored exactly as typed, including its last line end.
    QTest::newRow("renamed") << true << "  Cal  "
                             << "caloutput 10\n"
                             << "Cal"
                             << "caloutput 10\n";
    // Here an empty name falls back to "Macro 2", unlike in setMacros(), where it stays empty.
    QTest::newRow("empty name") << true << ""
                                << "x"
                                << "Macro 2"
                                << "x";
    QTest::newRow("cancelled") << false << "New"
                               << "y"
                               << "Old"
                               << "old body";
}

void TestConsoleWindow::editMacro() {
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(QString, body);
    QFETCH(QString, label);
    QFETCH(QString, storedBody);
    Console c;
    c.console->setMacros({"M1", "Old"}, {"", "old body"});
    QString shownName;
    QString shownBody;
    QString placeholder;
    ModalAnswers answers;
    // Only collects values and fills in the dialog; the comparisons follow after it has closed,
    // because a failed check in here would leave just this function and the dialog open.
    answers.then<QDialog>([&](QDialog* dialog) {
        auto* nameEdit = dialog->findChild<QLineEdit*>();
        auto* bodyEdit = dialog->findChild<QPlainTextEdit*>();
        shownName = nameEdit->text();
        shownBody = bodyEdit->toPlainText();
        placeholder = bodyEdit->placeholderText();
        nameEdit->setText(name);
        bodyEdit->setPlainText(body);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Uses the real buttons, so the test covers their connection to the dialog and not just
        // its result.
        QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    c.rightClick(c.macroButton(2));
    QVERIFY(answers.allAnswered());
    // The title goes by the button's position, not by the macro's own name "Old".
    QCOMPARE(answers.titles, QStringList{"Macro 2"});
    QCOMPARE(shownName, QStringLiteral("Old"));
    QCOMPARE(shownBody, QStringLiteral("old body"));
    QCOMPARE(placeholder, QStringLiteral("One command per line, e.g.\ncaloutput 10\nrbw 30"));
    QCOMPARE(c.macroButton(2)->text(), label);
    QCOMPARE(c.console->macroNames().at(1), label);
    QCOMPARE(c.console->macroBodies().at(1), storedBody);
    QCOMPARE(c.sentCommands(), QStringList()); // editing runs nothing
}

void TestConsoleWindow::saveLog() {
    Console c;
    c.console->appendTraffic(true, QStringLiteral("info"), true);
    c.console->appendTraffic(false, QStringLiteral("Brelix TORVI"), true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    QString proposed;
    ModalAnswers answers;
    answers.then<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        typeFileName(dialog, path);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(child<QPushButton>(c.console, "saveLogButton"), Qt::LeftButton);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.titles, QStringList{"Save log"});
    QVERIFY2(proposed.endsWith(QStringLiteral("/Brelix console.txt")), qPrintable(proposed));
    QFile file(path);
    // Text mode turns Windows line ends into plain ones on reading, so the file can be compared
    // with logText() on every platform.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(file.readAll()), c.console->logText());

    // A file that cannot be written is reported, not passed over.
    QString warning;
    // A fresh object for each save keeps the titles and open answers of one from mixing with the
    // next.
    ModalAnswers failing;
    failing.then<QFileDialog>([&](QFileDialog* dialog) {
        // The folder "missing" was never created, so the file cannot be opened for writing.
        typeFileName(dialog, dir.filePath(QStringLiteral("missing/log.txt")));
        static_cast<QDialog*>(dialog)->accept();
    });
    // Second in the queue, so it waits until the file dialog has been answered and the message box
    // is the active one.
    failing.then<QMessageBox>([&](QMessageBox* box) {
        warning = box->text();
        box->accept();
    });
    QTest::mouseClick(child<QPushButton>(c.console, "saveLogButton"), Qt::LeftButton);
    QVERIFY(failing.allAnswered());
    // The message must name the file, and the colon after the path leads on to the reason.
    QVERIFY2(warning.startsWith(QStringLiteral("Cannot save ")) &&
                 warning.contains(QStringLiteral("missing/log.txt: ")),
             qPrintable(warning));

    // Cancelling writes nothing and asks nothing more.
    ModalAnswers cancelled;
    // A single answer is queued. An unexpected message box would find none and keep the click from
    // returning.
    cancelled.then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(child<QPushButton>(c.console, "saveLogButton"), Qt::LeftButton);
    QVERIFY(cancelled.allAnswered());
    // The file of the first save is still the only one, so neither the failed nor the cancelled
    // save left anything.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
}

// Buttons relabelled at run time show the current language and follow a later pass.
void TestConsoleWindow::macroNamesFollowTheLanguage() {
    Console c;
    setCurrentLanguage(kGerman);
    retranslateWidgets(c.console);
    QCOMPARE(c.macroButton(2)->text(), QStringLiteral("Makro 2"));
    // Set while German is active: the given name is taken as it is, and the filled-up labels come
    // out in German at once.
    c.console->setMacros({"Cal"}, {});
    QCOMPARE(c.macroButton(1)->text(), QStringLiteral("Cal"));
    QCOMPARE(c.macroButton(2)->text(), QStringLiteral("Makro 2"));
    setCurrentLanguage(kFrench);
    retranslateWidgets(c.console);
    QCOMPARE(c.macroButton(2)->text(), QStringLiteral("Macro 2"));
    // The French and English macro labels are the same, so this button is what shows that the
    // French pass took place.
    QCOMPARE(child<QPushButton>(c.console, "sendButton")->text(), QStringLiteral("Envoyer"));
    setCurrentLanguage(0);
    retranslateWidgets(c.console);
    QCOMPARE(c.macroButton(2)->text(), QStringLiteral("Macro 2"));
    // The names handed out follow the language too: the filled-up entry reads in English again,
    // like its button.
    QCOMPARE(c.console->macroNames().at(1), QStringLiteral("Macro 2"));
}

QTEST_MAIN(TestConsoleWindow)
#include "test_console_window.moc"
