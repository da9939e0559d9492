/*
 * Opens DeviceLinks on "sim:" port names and checks what the handshake reports and which thread
 * the link's objects live in. A port name holds an edition and options separated by colons; these
 * show up as fields of the SimTransport, as values in the DeviceInfo sent with opened, or as both
 * kinds of effect on the link's later behaviour. The first test takes its expected values from a
 * table and runs the link in the test's own thread. The second moves the link to another thread
 * and makes its calls through invokeMethod until that thread has ended.
 */
#include "core/device_model.h"
#include "core/value_records.h"
#include "device/device_link.h"
#include "sim/sim_transport.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>

class TestDeviceLinkSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void identifiesEditionAndOptions_data();
    void identifiesEditionAndOptions();
    void runsInItsOwnThread();
};

void TestDeviceLinkSim::identifiesEditionAndOptions_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<bool>("hasUi");
    QTest::addColumn<int>("ctcss"); // -1 unknown, 0 off, 1 on, 2 not checked
    QTest::addColumn<double>("extGainDb");
    QTest::addColumn<bool>("generating");
    // In the rows below 0 goes with no wiring option, 1 with "thru", 2 with "lpf" and 3 with
    // "mixer=".
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("mixerLoHz");
    QTest::addColumn<double>("ppb");

    QTest::newRow("basic") << "sim:basic"
                           << "Brelix"
                           << "Brelix_v1.4-302-sim"
                           << "YQ304" << false << 2 << 0.0 << false << 0 << 0.0 << 0.0;
    QTest::newRow("torvi+") << "sim:torvi"
                            << "Brelix Torvi+"
                            << "Brelix4_v1.4-341-sim"
                            << "YQ407" << true << 0 << 0.0 << false << 0 << 0.0 << 0.0;
    QTest::newRow("old firmware") << "sim:torvi:old"
                                  << "Brelix Torvi"
                                  << "Brelix4_v1.4-220-sim"
                                  << "YQ405" << false << 2 << 0.0 << false << 0 << 0.0 << 0.0;
    // With -1 the test expects an empty optional, which is different from the 0 of a device that
    // reports CTCSS as off.
    QTest::newRow("no ctcss") << "sim:torvi:noctcss"
                              << "Brelix Torvi+"
                              << "Brelix4_v1.4-317-sim"
                              << "YQ407" << true << -1 << 0.0 << false << 0 << 0.0 << 0.0;
    QTest::newRow("ctcss on") << "sim:torvi:ctcss"
                              << "Brelix Torvi+"
                              << "Brelix4_v1.4-341-sim"
                              << "YQ407" << true << 1 << 0.0 << false << 0 << 0.0 << 0.0;
    // This gain differs from the app's +0.0 dB, so it is the row in which the warning text must
    // appear.
    QTest::newRow("external gain") << "sim:torvi:extgain=12.5"
                                   << "Brelix Torvi+"
                                   << "Brelix4_v1.4-341-sim"
                                   << "YQ407" << true << 0 << 12.5 << false << 0 << 0.0 << 0.0;
    QTest::newRow("low-pass") << "sim:torvi:lpf"
                              << "Brelix Torvi+"
                              << "Brelix4_v1.4-341-sim"
                              << "YQ407" << true << 0 << 0.0 << false << 2 << 0.0 << 0.0;
    QTest::newRow("basic through") << "sim:basic:thru"
                                   << "Brelix"
                                   << "Brelix_v1.4-302-sim"
                                   << "YQ304" << false << 2 << 0.0 << false << 1 << 0.0 << 0.0;
    // Both options are given, and the wiring must come out as 3, not 2. The mixer value is in MHz
    // on the port name and in Hz in the transport: 433.92 becomes 433920000.
    QTest::newRow("mixer wins over low-pass")
        << "sim:torvi:lpf:mixer=433.92"
        << "Brelix Torvi+"
        << "Brelix4_v1.4-341-sim"
        << "YQ407" << true << 0 << 0.0 << false << 3 << 433920000.0 << 0.0;
    QTest::newRow("ppb") << "sim:torvi:ppb=-250"
                         << "Brelix Torvi+"
                         << "Brelix4_v1.4-341-sim"
                         << "YQ407" << true << 0 << 0.0 << false << 0 << 0.0 << -250.0;
    // This row ends early in the test, once the link's activity has been found to be Generator.
    QTest::newRow("generator running") << "sim:torvi:gen"
                                       << "Brelix Torvi+"
                                       << "Brelix4_v1.4-341-sim"
                                       << "YQ407" << true << 0 << 0.0 << true << 0 << 0.0 << 0.0;
}

void TestDeviceLinkSim::identifiesEditionAndOptions() {
    QFETCH(QString, port);
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(QString, hardware);
    QFETCH(bool, hasUi);
    QFETCH(int, ctcss);
    QFETCH(double, extGainDb);
    QFETCH(bool, generating);
    QFETCH(int, wiring);
    QFETCH(double, mixerLoHz);
    QFETCH(double, ppb);

    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy closed(&link, &DeviceLink::closed);
    QSignalSpy messages(&link, &DeviceLink::message);
    link.open(port);

    // No event loop has run since open(), so the transport must already be a child of the link,
    // with its options parsed, when open() returns.
    const auto* sim = link.findChild<SimTransport*>();
    QVERIFY(sim);
    QCOMPARE(sim->wiring, wiring);
    QCOMPARE(sim->mixerLoHz, mixerLoHz);
    QCOMPARE(sim->ppb, ppb);

    QVERIFY(opened.wait(5000));
    QCOMPARE(closed.count(), 0);
    const DeviceInfo info = opened.first().first().value<DeviceInfo>();
    // The model is a pointer and is checked before its name is read.
    QVERIFY(info.model);
    QCOMPARE(info.model->name, model);
    QCOMPARE(info.port, port);
    QCOMPARE(info.version, version);
    QCOMPARE(info.hardware, hardware);
    QCOMPARE(info.commands.contains("ui"), hasUi);
    QVERIFY(info.commands.contains("scanraw"));
    // For -1 the optional must be empty; for 0 or 1 it must hold a value, and that value as an int
    // must equal the column. A 2 skips the check.
    if (ctcss != 2) {
        QCOMPARE(info.ctcss.has_value(), ctcss >= 0);
        if (info.ctcss)
            QCOMPARE(int(*info.ctcss), ctcss);
    }
    // A gain of 0 must also be reported as a value, and an empty optional must not be dereferenced
    // on the next line.
    QVERIFY(info.extGainDb.has_value());
    QCOMPARE(*info.extGainDb, extGainDb);
    QCOMPARE(info.generatorActive, generating);
    QVERIFY(link.isHandshakeDone());

    // Only a device gain that differs from the app's own is reported.
    const QString warning = "The Brelix's external gain was +12.5 dB: the app sets its own, "
                            "+0.0 dB (Ext. gain)";
    // The first argument of the message signal is compared as a whole, so the signs and the single
    // decimal are part of the check.
    const bool warned = std::any_of(messages.cbegin(), messages.cend(),
                                    [&](const QList<QVariant>& m) { return m[0] == warning; });
    QCOMPARE(warned, extGainDb == 12.5 && !generating);

    // The handshake is followed by the first battery poll; a generator found running is
    // taken over instead, and its signal type is not known.
    QCOMPARE(link.currentActivity(), generating ? DeviceLink::Generator : DeviceLink::Analyzer);
    if (generating)
        return;
    QSignalSpy battery(&link, &DeviceLink::battery);
    // wait() notices only emissions that arrive while it runs, so ones already recorded are looked
    // at first.
    QVERIFY(battery.count() > 0 || battery.wait(3000));
    QVERIFY(battery.first().first().toInt() > 0);
}

void TestDeviceLinkSim::runsInItsOwnThread() {
    QThread thread;
    thread.setObjectName("DeviceLink");
    // The link has no parent, since moveToThread() refuses an object that has one; the test
    // therefore deletes it itself.
    auto* link = new DeviceLink;
    link->moveToThread(&thread);
    thread.start();
    QSignalSpy opened(link, &DeviceLink::opened);
    QSignalSpy closed(link, &DeviceLink::closed);
    // The link lives in the other thread, so this call is queued and open() runs there, creating
    // its objects in that thread.
    QMetaObject::invokeMethod(link, [link] { link->open("sim:basic"); });
    QVERIFY(opened.wait(5000));
    // Compares addresses: the model must be the shared constant itself, not an equal copy.
    QCOMPARE(opened.first().first().value<DeviceInfo>().model, &kModelBasic);

    // The timers and the transport belong to the link's thread.
    bool sameThread = false;
    // The blocking call lets the lambda use local variables by reference: they outlive it, and
    // sameThread is read after it has been written.
    QMetaObject::invokeMethod(
        link,
        [&] {
            const QList<QObject*> children = link->findChildren<QObject*>();
            // all_of is true for an empty list, so a link without children has to be ruled out
            // separately.
            sameThread = !children.isEmpty() &&
                         std::all_of(children.cbegin(), children.cend(),
                                     [&](QObject* o) { return o->thread() == &thread; }) &&
                         link->isBatteryTimerActive();
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(sameThread);

    // Closing happens while the link's event loop still runs, because timers must be stopped in
    // their own thread. A blocking call like this would deadlock if made from the link's thread.
    QMetaObject::invokeMethod(link, &DeviceLink::close, Qt::BlockingQueuedConnection);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toString(), QStringLiteral("Disconnected"));
    // quit() ends the event loop and wait() joins the thread; after that the link can be deleted
    // from here, as nothing runs in its thread any more.
    thread.quit();
    QVERIFY(thread.wait(5000));
    delete link;
}

QTEST_GUILESS_MAIN(TestDeviceLinkSim)
#include "test_device_link_sim.moc"
