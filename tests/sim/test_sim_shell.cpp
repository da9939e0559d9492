/*
 * Types commands into the simulated device and compares what comes back, mostly byte for byte.
 * Typed bytes go in through write() or the driver's helpers: send() gives the echo, the reply and
 * the prompt, while answer() gives the reply alone. The table-driven tests cover line handling,
 * identity, help and the answers of single commands; the others follow state that outlasts a
 * command, such as a stalled shell, a running sweep or the screen stream. Each test builds its own
 * simulators, but the static list SimTransport::instances spans them all, so every simulator must
 * be gone when its test ends.
 */
#include "sim_driver.h"

#include <QSignalSpy>
#include <QTest>

using namespace simdriver;

// The lineDiscipline, identity, helpLists and answers slots run once for each row of their _data
// tables, with a new simulator each time, so rows cannot affect one another.
class TestSimShell : public QObject {
    Q_OBJECT
private slots:
    void lineDiscipline_data();
    void lineDiscipline();
    void repliesArriveInOneBatch();
    void identity_data();
    void identity();
    void helpLists_data();
    void helpLists();
    void answers_data();
    void answers();
    void oldFirmwareStall();
    void readDataWithSmallBuffer();
    void instancesList();
    void touchEndsSweepAndScreenOff();
    void captureAndScreenStream();
};

void TestSimShell::lineDiscipline_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("vbat") << QByteArray("vbat\r") << QByteArray("vbat\r\n4101 mV\r\nch> ");
    // The LF must not count as a second line end, or an extra empty line and prompt would appear
    // between the two answers.
    QTest::newRow("lf after cr is dropped")
        << QByteArray("vbat\r\nvbat\r")
        << QByteArray("vbat\r\n4101 mV\r\nch> vbat\r\n4101 mV\r\nch> ");
    // 0x01 and 0xc3 vanish from both echo and command, but 0x7f is kept, so the command is no
    // longer vbat and is answered as unknown. The literals are split so that the hex escape \x7f
    // does not take the following "a" as another digit.
    QTest::newRow("control and high bytes dropped") << QByteArray("vb\x01\x7f"
                                                                  "a\xc3t\r")
                                                    << QByteArray("vb\x7f"
                                                                  "at\r\nvb\x7f"
                                                                  "at?\r\nch> ");
    QTest::newRow("empty line") << QByteArray("\r") << QByteArray("\r\nch> ");
    // The command name is what stands before the first space. Here that is nothing, so only the
    // prompt follows, with no question mark.
    QTest::newRow("leading space is an empty command")
        << QByteArray(" vbat\r") << QByteArray(" vbat\r\nch> ");
    // Only the first word is named in the answer to an unknown command; its arguments are left
    // out.
    QTest::newRow("unknown") << QByteArray("frob 1\r") << QByteArray("frob 1\r\nfrob?\r\nch> ");
    // The help text of the higher model names gamma, yet the shell answers it like an unknown
    // command.
    QTest::newRow("listed but not built")
        << QByteArray("gamma\r") << QByteArray("gamma\r\ngamma?\r\nch> ");
    // Characters are echoed as they are typed, but nothing is carried out before the CR.
    QTest::newRow("partial line waits") << QByteArray("vba") << QByteArray("vba");
}

void TestSimShell::lineDiscipline() {
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    auto sim = make(1);
    sim->write(written);
    QCOMPARE(drain(*sim), expected);
}

void TestSimShell::repliesArriveInOneBatch() {
    auto sim = make(0);
    // The spy must be in place before the first write, so that a signal sent from inside write()
    // would be counted.
    QSignalSpy ready(sim.get(), &QIODevice::readyRead);
    sim->write("vbat\r");
    sim->write("deviceid\r");
    QCOMPARE(ready.count(), 0); // queued, not emitted from inside write
    // The bytes can be read at once, even though the signal is still waiting. The - 1 takes off
    // the closing NUL that sizeof counts.
    QCOMPARE(sim->bytesAvailable(),
             qint64(sizeof("vbat\r\n4101 mV\r\nch> deviceid\r\ndeviceid 0\r\nch> ") - 1));
    QCoreApplication::processEvents();
    // Both writes share a single signal, so a reader has to take everything available and not one
    // reply per signal.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(sim->readAll(), QByteArray("vbat\r\n4101 mV\r\nch> deviceid\r\ndeviceid 0\r\nch> "));
    sim->write("vbat\r");
    QCoreApplication::processEvents();
    // Another write after the first signal must queue a new one, or a reader waiting for readyRead
    // would never learn of later replies.
    QCOMPARE(ready.count(), 2);
}

void TestSimShell::identity_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("hardware");
    QTest::addColumn<QByteArray>("modelLine");
    QTest::newRow("basic") << 0 << QStringList() << QByteArray("Brelix_v1.4-302-sim")
                           << QByteArray() << QByteArray("Brelix v0.3YQ304\r\n");
    // The option changes nothing on the basic model: the version stays the same and there is no
    // hardware line.
    QTest::newRow("basic ignores old-firmware hardware line")
        << 0 << QStringList{"noctcss"} << QByteArray("Brelix_v1.4-302-sim") << QByteArray()
        << QByteArray("Brelix v0.3YQ304\r\n");
    QTest::newRow("higher, old") << 1 << QStringList{"old"} << QByteArray("Brelix4_v1.4-220-sim")
                                 << QByteArray("HW Version:V0.4.5.1.1\r\n")
                                 << QByteArray("Brelix TORVI YQ405\r\n");
    QTest::newRow("higher") << 1 << QStringList() << QByteArray("Brelix4_v1.4-341-sim")
                            << QByteArray("HW Version:V0.5.4 max2871\r\n")
                            << QByteArray("Brelix TORVI+ YQ407\r\n");
    // On the higher model the option changes only the version, from 341 to 317; the hardware and
    // model lines stay as they are.
    QTest::newRow("higher, no ctcss")
        << 1 << QStringList{"noctcss"} << QByteArray("Brelix4_v1.4-317-sim")
        << QByteArray("HW Version:V0.5.4 max2871\r\n") << QByteArray("Brelix TORVI+ YQ407\r\n");
}

void TestSimShell::identity() {
    QFETCH(int, model);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, hardware);
    QFETCH(QByteArray, modelLine);
    auto sim = make(model, options);
    QCOMPARE(answer(*sim, "version"), version + "\r\n" + hardware);

    const QList<QByteArray> lines = answer(*sim, "info").split('\n');
    QCOMPARE(lines.size(), 6); // five lines and the empty rest after the last LF
    QCOMPARE(lines.at(0) + '\n', modelLine);
    QCOMPARE(lines.at(4), "Version: " + version + "\r");
    // The link identifies the device by the first line that carries the family word.
    for (int i = 1; i < 4; ++i)
        QVERIFY2(!lines.at(i).contains("Brelix"), lines.at(i).constData());
}

void TestSimShell::helpLists_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<QByteArray>("uiAnswer");
    QTest::newRow("higher") << 1 << QStringList() << QByteArray("deviceid threshold ui\r\n")
                            << QByteArray("ui on\r\n");
    QTest::newRow("higher, old") << 1 << QStringList{"old"} << QByteArray("deviceid threshold\r\n")
                                 << QByteArray("ui?\r\n");
    QTest::newRow("basic") << 0 << QStringList() << QByteArray("mode deviceid threshold\r\n")
                           << QByteArray("ui?\r\n");
}

void TestSimShell::helpLists() {
    QFETCH(int, model);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, ending);
    QFETCH(QByteArray, uiAnswer);
    auto sim = make(model, options);
    const QByteArray help = answer(*sim, "help");
    // The end of the help text shows which optional commands the firmware has; `ui` is listed only
    // by the current higher model.
    QVERIFY2(help.endsWith(ending), help.constData());
    QVERIFY(help.startsWith("commands: version reset freq time dac "));
    // The higher model prints a second line of other commands, the basic one a single line.
    QCOMPARE(help.count("\r\n"), model == 1 ? 2 : 1);
    if (model == 1)
        QVERIFY(help.contains("\r\nOther commands: data dump frequencies gamma scan hop scanraw"));
    // The spaces on both sides make this match the whole word and not a part of a longer command
    // name.
    QCOMPARE(help.contains(" lna "), model == 1);
    // What help lists and what the shell accepts must agree: where `ui` is missing from the list
    // it is answered as unknown.
    QCOMPARE(answer(*sim, "ui"), uiAnswer);
}

void TestSimShell::answers_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected");
    const QStringList none;
    QTest::newRow("zero higher") << 1 << none << QByteArray("zero")
                                 << QByteArray("usage: zero {level}\r\n174dBm\r\n");
    // The argument is ignored: the answer still shows 128 and not 3.
    QTest::newRow("zero basic") << 0 << none << QByteArray("zero 3")
                                << QByteArray("usage: zero {level}\r\n128dBm\r\n");
    QTest::newRow("vbat_offset") << 1 << none << QByteArray("vbat_offset") << QByteArray("300\r\n");
    QTest::newRow("sweep basic default")
        << 0 << none << QByteArray("sweep") << QByteArray("0 350000000 450\r\n");
    QTest::newRow("sweep higher default")
        << 1 << none << QByteArray("sweep") << QByteArray("0 800000000 450\r\n");
    // Moving the centre keeps the span of 800000000, so half of it goes to each side: 100000000 -
    // 400000000 = -300000000, and the stop is 500000000. The negative start is kept.
    QTest::newRow("sweep center is not clamped")
        << 1 << QStringList{"sweep start 0", "sweep stop 800000000", "sweep center 100000000"}
        << QByteArray("sweep") << QByteArray("-300000000 500000000 450\r\n");
    // The middle of 100 and 201 rounds down to 150, and half of 11 to 5, so the start is 145. The
    // stop is 145 + 11 = 156, which keeps an odd span at its full width.
    QTest::newRow("sweep span") << 1
                                << QStringList{"sweep start 100", "sweep stop 201", "sweep span 11"}
                                << QByteArray("sweep") << QByteArray("145 156 450\r\n");
    QTest::newRow("sweep cw") << 0 << QStringList{"sweep cw 5000"} << QByteArray("sweep")
                              << QByteArray("5000 5000 450\r\n");
    // The centre is the largest 64-bit integer. The start lies half the default span below it,
    // while the stop is held at the maximum instead of wrapping to a negative number.
    QTest::newRow("sweep center saturates")
        << 1 << QStringList{"sweep center 9223372036854775807"} << QByteArray("sweep")
        << QByteArray("9223372036454775807 9223372036854775807 450\r\n");
    // An unknown word with a number after it is passed over in silence, with neither a usage line
    // nor an error.
    QTest::newRow("sweep unknown word")
        << 1 << none << QByteArray("sweep sideways 5") << QByteArray();
    QTest::newRow("rbw silent") << 1 << none << QByteArray("rbw 30") << QByteArray();
    // Without an argument the command prints its usage and then the present value, and automatic
    // mode reads as 0.00.
    QTest::newRow("attenuate shows auto as 0")
        << 1 << none << QByteArray("attenuate")
        << QByteArray("usage: attenuate 0..31|auto\r\n0.00\r\n");
    QTest::newRow("attenuate stored") << 1 << QStringList{"attenuate 12"} << QByteArray("attenuate")
                                      << QByteArray("usage: attenuate 0..31|auto\r\n12.00\r\n");
    // In low output mode the same query gives the output level in place of the attenuation.
    QTest::newRow("attenuate in output low shows level")
        << 1 << QStringList{"mode output"} << QByteArray("attenuate")
        << QByteArray("usage: attenuate 0..31|auto\r\n-18.50\r\n");
    // The usage line differs by model: only the basic one offers `high`.
    QTest::newRow("mode high on higher is refused")
        << 1 << none << QByteArray("mode high input")
        << QByteArray("usage: mode [low] input|output\r\n");
    QTest::newRow("mode bad direction on basic")
        << 0 << none << QByteArray("mode low sideways")
        << QByteArray("usage: mode low|high input|output\r\n");
    // Changing the mode also loads that mode's own frequency range, which the sweep query makes
    // visible.
    QTest::newRow("mode high input on basic")
        << 0 << QStringList{"mode high input"} << QByteArray("sweep")
        << QByteArray("240000000 960000000 450\r\n");
    QTest::newRow("mode low output on higher")
        << 1 << QStringList{"mode low output"} << QByteArray("sweep")
        << QByteArray("10000000 10000000 450\r\n");
    QTest::newRow("ui off with text") << 1 << QStringList{"ui off \"remote control\""}
                                      << QByteArray("ui") << QByteArray("ui off\r\n");
    QTest::newRow("ui off then on")
        << 1 << QStringList{"ui off", "ui on"} << QByteArray("ui") << QByteArray("ui on\r\n");
    QTest::newRow("ui bad") << 1 << none << QByteArray("ui off now")
                            << QByteArray("usage: ui [off [\"text\"]|on]\r\n");
    // Too few words, a stop below the start and a count of zero points all end in the same
    // message, before any sweep begins.
    QTest::newRow("scanraw too few words")
        << 1 << none << QByteArray("scanraw 100") << QByteArray("frequency range is invalid\r\n");
    QTest::newRow("scanraw stop below start") << 1 << none << QByteArray("scanraw 200 100")
                                              << QByteArray("frequency range is invalid\r\n");
    QTest::newRow("scanraw no points") << 1 << none << QByteArray("scanraw 100 200 0")
                                       << QByteArray("frequency range is invalid\r\n");
    QTest::newRow("prompt only") << 1 << none << QByteArray("saveconfig") << QByteArray();
    QTest::newRow("refresh rle on basic")
        << 0 << none << QByteArray("refresh rle") << QByteArray("usage: refresh off|on\r\n");
}

void TestSimShell::answers() {
    QFETCH(int, model);
    QFETCH(QStringList, before);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);
    auto sim = make(model);
    // The preparing commands run on the same simulator, so the state they leave is what the tested
    // command sees.
    run(*sim, before);
    QCOMPARE(answer(*sim, command), expected);
}

void TestSimShell::oldFirmwareStall() {
    // Settings commands far enough after a generator command are answered.
    auto patient = make(1, {"old"});
    run(*patient, {"mode output"});
    send(*patient, "output on");
    // The stall depends on the time since the generator command, so this pause has to be a real
    // wait.
    QTest::qWait(120);
    QCOMPARE(answer(*patient, "level -30"), QByteArray());
    // The level command has no answer text, so the stored value is the proof that it was carried
    // out.
    QCOMPARE(patient->levelDbm, -30.0);

    // Too soon: the echo arrives, then the shell hangs for good.
    auto hasty = make(1, {"old"});
    run(*hasty, {"mode output"});
    send(*hasty, "output on");
    // Only the echo comes back, without the prompt that would normally close a reply.
    QCOMPARE(send(*hasty, "level -30"), QByteArray("level -30\r\n"));
    // A stalled shell no longer echoes typed characters, so a caller waiting for the prompt would
    // wait in vain.
    QCOMPARE(send(*hasty, "vbat"), QByteArray());
    QVERIFY(hasty->stalled);

    // The same pair never stalls a current firmware or an old one in input mode.
    for (const QStringList& options : {QStringList(), QStringList{"old"}}) {
        auto sim = make(1, options);
        // The current firmware is put into output mode, where the old one would hang; the old one
        // stays in its default input mode.
        if (options.isEmpty())
            run(*sim, {"mode output"});
        send(*sim, "output on");
        QCOMPARE(answer(*sim, "vbat"), QByteArray("4101 mV\r\n"));
    }
}

void TestSimShell::readDataWithSmallBuffer() {
    auto sim = make(1);
    sim->write("vbat\r");
    char small[3];
    QCOMPARE(sim->read(small, sizeof small), qint64(3));
    QCOMPARE(QByteArray(small, 3), QByteArray("vba"));
    // Each read takes bytes from the front and leaves the rest in place, even where the cut falls
    // inside the echo.
    QCOMPARE(sim->read(small, sizeof small), qint64(3));
    QCOMPARE(QByteArray(small, 3), QByteArray("t\r\n"));
    QCOMPARE(sim->readAll(), QByteArray("4101 mV\r\nch> "));
    // An empty buffer on an open device gives 0; QIODevice keeps -1 for errors.
    QCOMPARE(sim->read(small, sizeof small), qint64(0));
}

void TestSimShell::instancesList() {
    // Also shows that the tests run before this one left no simulator behind.
    QCOMPARE(SimTransport::instances.size(), 0);
    QObject parent;
    auto* generator = new SimTransport(1, &parent);
    generator->startGenerator();
    auto* analyzer = new SimTransport(0, &parent);
    analyzer->setWiring(SimTransport::Through);
    // The list keeps the order of creation.
    QCOMPARE(SimTransport::instances, (QList<SimTransport*>{generator, analyzer}));
    // Deleting a child directly also takes it off its QObject parent, so the parent will not
    // delete it a second time.
    delete generator;
    QCOMPARE(SimTransport::instances, (QList<SimTransport*>{analyzer}));
    analyzer->deleteLater();
    // deleteLater() only posts an event and no event loop is running here, so the deferred
    // deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(SimTransport::instances.isEmpty());
    {
        QObject owner;
        // The simulator is never deleted explicitly: the end of the scope destroys the owner,
        // which deletes its children, and that must clear the list entry too.
        new SimTransport(1, &owner);
        QCOMPARE(SimTransport::instances.size(), 1);
    }
    QVERIFY(SimTransport::instances.isEmpty());
}

void TestSimShell::touchEndsSweepAndScreenOff() {
    auto sim = make(1);
    run(*sim, {"ui off \"busy\""});
    QCOMPARE(sim->uiText, QByteArray("busy"));
    // At 10 points a second, the 450 points would take 45 seconds.
    sim->pointsPerSecond = 10; // a sweep long enough to be cut short
    send(*sim, "scanraw 0 1000000 450");
    // The command is not echoed while the sweep runs; its echo shows up only after the sweep has
    // ended.
    sim->write("vbat\r"); // waits behind the sweep
    sim->simTouch();
    const QByteArray got = readUntil(*sim, "4101 mV\r\nch> ");
    // No chunk had gone out yet: the block is still opened before it is closed.
    QCOMPARE(got, QByteArray("{}ui on\r\nvbat\r\n4101 mV\r\nch> "));
    QVERIFY(!sim->scanning);
    QVERIFY(!sim->uiOff);
}

void TestSimShell::captureAndScreenStream() {
    for (int model : {0, 1}) {
        auto sim = make(model);
        const QByteArray got = send(*sim, "capture");
        const int raw = sim->screen.width() * sim->screen.height() * 2;
        // The echo takes 9 bytes and the prompt 4, so the basic model sends 9 + 153600 + 4 =
        // 153613 bytes.
        QCOMPARE(got.size(), int(sizeof("capture\r\n") - 1) + raw + 4);
        QVERIFY(got.endsWith("ch> "));
        // Offset 9 is the first byte after "capture" and its CR LF.
        QCOMPARE(got.mid(9, 2), QByteArray("\x42\x08")); // row 0 is a grid line
        QCOMPARE(sim->screen, model == 0 ? QSize(320, 240) : QSize(480, 320));
    }

    auto sim = make(1);
    run(*sim, {"refresh on"});
    // The second typed character brings a box update; the touch mark follows as a fill.
    const QByteArray touched = send(*sim, "touch 0 0");
    // The update cuts the echo after its second character, so a reader has to expect binary data
    // inside a line.
    QVERIFY(touched.startsWith("tobulk\r\n"));
    // Position 0, 0 and size 8, 8 are sent as 16-bit values, low byte first, then the white
    // colour. The first prompt closes the update and the second the command. The length of 26 is
    // given because the text holds NUL bytes, where a plain C string would end.
    QVERIFY(touched.endsWith(QByteArray("\r\nfill\r\n\0\0\0\0\x08\0\x08\0\xff\xff"
                                        "ch> ch> ",
                                        26)));
    run(*sim, {"refresh off"});
    // With the stream off the mark is still painted into the framebuffer, but no update is sent.
    QCOMPARE(answer(*sim, "touch 100 100"), QByteArray());
    // The touch mark stays in the picture for a later capture.
    const QByteArray picture = send(*sim, "capture").mid(9);
    // Pixel 100, 100 has the index 100 * 480 + 100 = 48100 and so starts at byte 96200. It lies
    // inside the mark, which covers 96 to 103 both ways.
    QCOMPARE(picture.mid((100 * 480 + 100) * 2, 2), QByteArray("\xff\xff"));

    // A tick of the stream sends one box of 32 x 16 pixels in the middle of an echo.
    run(*sim, {"refresh on"});
    const QByteArray echoed = send(*sim, "vbat");
    QVERIFY(echoed.startsWith("vbbulk\r\n"));
    // The update has an 8-byte header, 32 x 16 x 2 = 1024 bytes of pixels and a prompt of its own
    // before the echo goes on with "at". With the 8 bytes up to the header and the 21 after the
    // pixels, that makes 1061.
    QCOMPARE(echoed.size(), int(sizeof("vbbulk\r\n") - 1) + 8 + 32 * 16 * 2 +
                                int(sizeof("ch> at\r\n4101 mV\r\nch> ") - 1));
}

QTEST_GUILESS_MAIN(TestSimShell)
#include "test_sim_shell.moc"
