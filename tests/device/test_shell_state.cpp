/*
 * Checks how ShellState follows the commands written to a device shell, and when BatteryPoll lets
 * its query out. Built and typed commands carry their effects with them; stateAfter() applies
 * built ones to a fresh state, and the tests then read the flags, the title and the farewell
 * lines. Remote mode, tracker output and a refused title reach the state through direct calls
 * instead. The battery tests share nothing with that state. Rows pass from a _data slot to its
 * test by column name, so names and types must agree on both sides.
 */
#include "device/battery_poll.h"
#include "device/shell_command.h"
#include "device/shell_state.h"

#include <QTest>

// QTest keeps column values through Qt's meta type system, which is how ShellEffects can be a data
// column.
Q_DECLARE_METATYPE(ShellEffects)

namespace {

// Applies the commands in list order to a default state. The order matters: "ui off" then "ui on"
// leaves the UI on, the reverse leaves it off.
ShellState stateAfter(const QList<ShellCommand>& written) {
    ShellState s;
    for (const ShellCommand& cmd : written)
        s.apply(cmd);
    return s;
}

} // namespace

// QTest runs each private slot as a test, except that a slot named after another with _data added
// only supplies its rows.
class TestShellState : public QObject {
    Q_OBJECT
private slots:
    void commandsDeclareTheirEffects();
    void userCommandEffects_data();
    void userCommandEffects();
    void effectsOfWrittenCommands_data();
    void effectsOfWrittenCommands();
    void farewellLines_data();
    void farewellLines();
    void releasedOutputOwesOutputOff_data();
    void releasedOutputOwesOutputOff();
    void resets();
    void batteryPollRules_data();
    void batteryPollRules();
    void batteryReading();
};

void TestShellState::commandsDeclareTheirEffects() {
    QCOMPARE(pauseCommand().text, QByteArray("pause"));
    QCOMPARE(pauseCommand().effects, ShellEffects(ShellEffect::Pause));
    QCOMPARE(resumeCommand().effects, ShellEffects(ShellEffect::Resume));
    QCOMPARE(uiOnCommand().text, QByteArray("ui on"));
    QCOMPARE(uiOnCommand().effects, ShellEffects(ShellEffect::UiOn));
    const ShellCommand plain = uiOffCommand(std::nullopt);
    QCOMPARE(plain.text, QByteArray("ui off"));
    QVERIFY(!plain.uiTitle);
    const ShellCommand titled = uiOffCommand(QByteArray("Tracking generator"));
    QCOMPARE(titled.text, QByteArray("ui off \"Tracking generator\""));
    QCOMPARE(titled.effects, ShellEffects(ShellEffect::UiOff));
    QCOMPARE(titled.uiTitle, std::optional<QByteArray>("Tracking generator"));
    // A title that is present but empty is still quoted; only std::nullopt gives the plain form.
    QCOMPARE(uiOffCommand(QByteArray()).text, QByteArray("ui off \"\""));
    for (const ShellCommand& cmd : {pauseCommand(), uiOnCommand(), textCommand("vbat")}) {
        QCOMPARE(cmd.kind, ReplyKind::Text);
        QCOMPARE(cmd.timeoutMs, kTextTimeoutMs);
        QVERIFY(!cmd.user);
    }
    // textCommand() leaves the effects empty, so applying such a command changes no state.
    QCOMPARE(textCommand("vbat").effects, ShellEffects());
}

// A typed command changes the shell as the same built command would.
void TestShellState::userCommandEffects_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ShellEffects>("effects");
    QTest::addColumn<QByteArray>("title"); // null: no title
    QTest::newRow("pause") << QByteArray("pause") << ShellEffects(ShellEffect::Pause)
                           << QByteArray();
    QTest::newRow("resume") << QByteArray("resume") << ShellEffects(ShellEffect::Resume)
                            << QByteArray();
    QTest::newRow("ui on") << QByteArray("ui on") << ShellEffects(ShellEffect::UiOn)
                           << QByteArray();
    QTest::newRow("plain ui off") << QByteArray("ui off") << ShellEffects(ShellEffect::UiOff)
                                  << QByteArray();
    QTest::newRow("titled ui off") << QByteArray("ui off \"Bench\"")
                                   << ShellEffects(ShellEffect::UiOff) << QByteArray("Bench");
    // QByteArray("") is empty but not null, so this row expects a title to be present, unlike the
    // rows with QByteArray().
    QTest::newRow("empty title") << QByteArray("ui off \"\"") << ShellEffects(ShellEffect::UiOff)
                                 << QByteArray("");
    // The whole text has to match: an argument or a trailing letter turns a known command into
    // plain text without effects.
    QTest::newRow("pause with an argument")
        << QByteArray("pause 1") << ShellEffects() << QByteArray();
    QTest::newRow("text that only begins with ui on")
        << QByteArray("ui onx") << ShellEffects() << QByteArray();
    QTest::newRow("other") << QByteArray("vbat") << ShellEffects() << QByteArray();
}

void TestShellState::userCommandEffects() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, title);
    const ShellCommand cmd = userCommand(text, {});
    QVERIFY(cmd.user);
    QCOMPARE(cmd.text, text);
    QTEST(cmd.effects, "effects");
    // Presence is checked on its own because QByteArray's == treats null and empty as equal, so
    // comparing values would not tell "ui off" from "ui off """.
    QCOMPARE(cmd.uiTitle.has_value(), !title.isNull());
    if (!title.isNull())
        QCOMPARE(*cmd.uiTitle, title);
}

void TestShellState::effectsOfWrittenCommands_data() {
    QTest::addColumn<QList<ShellCommand>>("written");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("uiOff");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("nothing") << QList<ShellCommand>{} << false << false << QByteArray();
    QTest::newRow("pause") << QList<ShellCommand>{pauseCommand()} << true << false << QByteArray();
    QTest::newRow("pause, resume")
        << QList<ShellCommand>{pauseCommand(), resumeCommand()} << false << false << QByteArray();
    QTest::newRow("titled off") << QList<ShellCommand>{uiOffCommand(QByteArray("A"))} << false
                                << true << QByteArray("A");
    // Neither "ui on" nor a plain "ui off" clears the title, so A from the first command is still
    // there after the third.
    QTest::newRow("plain off keeps the title")
        << QList<ShellCommand>{uiOffCommand(QByteArray("A")), uiOnCommand(),
                               uiOffCommand(std::nullopt)}
        << false << true << QByteArray("A");
    QTest::newRow("off, on") << QList<ShellCommand>{uiOffCommand(std::nullopt), uiOnCommand()}
                             << false << false << QByteArray();
    // apply() goes by the effects a command carries, not by its text. The same word through
    // userCommand() would pause.
    QTest::newRow("a text that reads like one has no effect")
        << QList<ShellCommand>{textCommand("pause")} << false << false << QByteArray();
}

void TestShellState::effectsOfWrittenCommands() {
    QFETCH(QList<ShellCommand>, written);
    const ShellState s = stateAfter(written);
    QTEST(s.isPaused(), "paused");
    QTEST(s.isUiOff(), "uiOff");
    QTEST(s.title(), "title");
}

void TestShellState::farewellLines_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("uiOff");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("outputOn");
    QTest::addColumn<bool>("abortSweep");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("nothing to undo")
        << false << false << false << false << false << true << QList<QByteArray>{};
    QTest::newRow("everything, in order")
        << true << true << true << true << true << true
        << QList<QByteArray>{"abort", "refresh off", "output off", "ui on", "resume"};
    // The state is the same as in the row above; without identification the output, UI and resume
    // lines are left out.
    QTest::newRow("before the handshake only the stream and the sweep")
        << true << true << true << true << true << false
        << QList<QByteArray>{"abort", "refresh off"};
    QTest::newRow("scanning") << true << true << false << false << false << true
                              << QList<QByteArray>{"ui on", "resume"};
}

void TestShellState::farewellLines() {
    QFETCH(bool, paused);
    QFETCH(bool, uiOff);
    QFETCH(bool, remote);
    QFETCH(bool, outputOn);
    QFETCH(bool, abortSweep);
    QFETCH(bool, identified);
    // Pause and UI state come from applied commands, remote and output from setters, while
    // abortSweep and identified are arguments of farewellLines() and not part of the state.
    QList<ShellCommand> written;
    if (paused)
        written << pauseCommand();
    if (uiOff)
        written << uiOffCommand(std::nullopt);
    ShellState s = stateAfter(written);
    s.setRemote(remote);
    s.setTrackerOutputOn(outputOn);
    QTEST(s.farewellLines(abortSweep, identified), "lines");
}

// A tracking generator's release queues "output off"; until the device answers one, the
// farewell says it again.
void TestShellState::releasedOutputOwesOutputOff_data() {
    QTest::addColumn<QList<bool>>("outputs"); // successive output states
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("owed");
    // An output that was never on owes nothing: the debt arises from the change from on to off.
    QTest::newRow("never on") << QList<bool>{false} << false << false;
    QTest::newRow("on") << QList<bool>{true} << false << false;
    QTest::newRow("released, off not answered") << QList<bool>{true, false} << false << true;
    QTest::newRow("released, off answered") << QList<bool>{true, false} << true << false;
    // A repeated release keeps the debt; only the device's answer or a reset ends it in these
    // tests.
    QTest::newRow("released twice") << QList<bool>{true, false, false} << false << true;
    QTest::newRow("taken again, off answered") << QList<bool>{true, false, true} << true << false;
}

void TestShellState::releasedOutputOwesOutputOff() {
    QFETCH(QList<bool>, outputs);
    QFETCH(bool, confirmed);
    QFETCH(bool, owed);
    ShellState s;
    for (bool on : outputs)
        s.setTrackerOutputOn(on);
    if (confirmed)
        s.outputOffConfirmed();
    QCOMPARE(s.isOutputOffOwed(), owed);
    // The line is expected for a debt or for an output that is still on. In "taken again, off
    // answered" nothing is owed, yet the last state is on, so the farewell contains it.
    QCOMPARE(s.farewellLines(false, true).contains("output off"), owed || outputs.last());
    // A debt does not override the identification rule: an unidentified device gets no "output
    // off".
    QVERIFY(s.farewellLines(false, false).isEmpty());
    s.resetForShutdown();
    QVERIFY(!s.isOutputOffOwed());
}

void TestShellState::resets() {
    ShellState s = stateAfter({pauseCommand(), uiOffCommand(QByteArray("A"))});
    s.setRemote(true);
    s.setTrackerOutputOn(true);
    // A refusal undoes the UI-off flag set by the titled command and also marks titles as
    // unsupported.
    s.titleRefused();
    QVERIFY(!s.isUiOff()); // so the plain form goes out next
    QVERIFY(!s.titleSupported());
    s.resetForShutdown();
    QVERIFY(!s.isPaused() && !s.isUiOff() && !s.isRemote() && !s.isTrackerOutputOn());
    QCOMPARE(s.title(), QByteArray("A")); // the next open forgets it
    s.resetForOpen();
    QVERIFY(s.title().isEmpty());
    QVERIFY(s.titleSupported());
}

void TestShellState::batteryPollRules_data() {
    QTest::addColumn<bool>("due");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<std::optional<SignalType>>("type");
    QTest::addColumn<bool>("sent");
    using T = std::optional<SignalType>;
    QTest::newRow("analyzer") << true << false << Activity::Analyzer << T() << true;
    QTest::newRow("not due") << false << false << Activity::Analyzer << T() << false;
    QTest::newRow("remote screen") << true << true << Activity::Analyzer << T() << false;
    QTest::newRow("generator CW") << true << false << Activity::Generator << T(SignalType::Cw)
                                  << true;
    // In generator mode the signal type decides: CW lets the poll out, AM or no type holds it
    // back.
    QTest::newRow("generator AM") << true << false << Activity::Generator << T(SignalType::Am)
                                  << false;
    QTest::newRow("generator, no type") << true << false << Activity::Generator << T() << false;
}

void TestShellState::batteryPollRules() {
    QFETCH(bool, due);
    QFETCH(bool, remote);
    QFETCH(Activity, activity);
    QFETCH(std::optional<SignalType>, type);
    QFETCH(bool, sent);
    BatteryPoll poll;
    if (due)
        poll.setDue();
    QCOMPARE(poll.takeDue(remote, activity, type), sent);
    // A poll that went out is no longer due; one held back still is.
    QCOMPARE(poll.takeDue(false, Activity::Analyzer, type), due && !sent);
}

void TestShellState::batteryReading() {
    QList<int> readings;
    // The callback captures readings by reference, so the list has to outlive the command.
    const ShellCommand cmd = BatteryPoll::command([&](int mV) { readings << mV; });
    QCOMPARE(cmd.text, QByteArray("vbat"));
    cmd.done(true, {"4101 mV"});
    // A successful answer that is not in whole millivolts adds no reading.
    cmd.done(true, {"3.9 V"});
    cmd.done(false, {"4000 mV"}); // a lost answer reads nothing
    // The space before the unit is optional, and one answer gives at most one reading: 3999 is
    // taken and 4100 is ignored.
    cmd.done(true, {"3999mV", "4100 mV"});
    QCOMPARE(readings, (QList<int>{4101, 3999}));
}

// The generated main() creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestShellState)
#include "test_shell_state.moc"
