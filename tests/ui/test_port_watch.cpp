// The port watch wakes the port list when entries of the device folder appear or go, and falls
// back to polling once a second where it cannot watch.
#include "ui/port_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestPortWatch : public QObject {
    Q_OBJECT
private slots:
    void followsTheDeviceFolder_data();
    void followsTheDeviceFolder();
    void quietWithoutChanges();
    void pollsWithoutAFolder();
    void pollsWhenTheFolderGoes();
    void watchesTheSystem();
};

void TestPortWatch::followsTheDeviceFolder_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("port appears") << "create";
    QTest::newRow("port goes") << "remove";
    QTest::newRow("node renamed") << "rename";
    QTest::newRow("several at once") << "burst";
}

void TestPortWatch::followsTheDeviceFolder() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString port = dir.filePath(QStringLiteral("ttyACM0"));
    if (change != QLatin1String("create") && change != QLatin1String("burst"))
        touch(port);

    PortWatch watch(dir.path());
    QCOMPARE(watch.source(), PortWatch::Source::DeviceFolder);
    QSignalSpy spy(&watch, &PortWatch::portsChanged);
    if (change == QLatin1String("create")) {
        touch(port);
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(port));
    } else if (change == QLatin1String("rename")) {
        QVERIFY(QFile::rename(port, dir.filePath(QStringLiteral("ttyACM1"))));
    } else {
        // One device with several ports and links: one wake-up.
        for (const char* name : {"ttyACM0", "ttyACM1", "ttyUSB0"})
            touch(dir.filePath(QLatin1String(name)));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("ttyUSB0"))));
    }
    QVERIFY(spy.wait(5000));
    QTest::qWait(300);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(watch.source(), PortWatch::Source::DeviceFolder);
}

void TestPortWatch::quietWithoutChanges() {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("ttyS0")));
    PortWatch watch(dir.path());
    QSignalSpy spy(&watch, &PortWatch::portsChanged);
    // Reading a node or changing what is inside it is no change of the port list.
    QFile f(dir.filePath(QStringLiteral("ttyS0")));
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.write("data");
    f.close();
    QVERIFY(!spy.wait(1500));
}

void TestPortWatch::pollsWithoutAFolder() {
    QTemporaryDir dir;
    PortWatch watch(dir.filePath(QStringLiteral("missing")));
    QCOMPARE(watch.source(), PortWatch::Source::Timer);
    QSignalSpy spy(&watch, &PortWatch::portsChanged);
    QVERIFY(spy.wait(5000));
    QVERIFY(spy.wait(5000));
}

void TestPortWatch::pollsWhenTheFolderGoes() {
    auto dir = std::make_unique<QTemporaryDir>();
    PortWatch watch(dir->path());
    QSignalSpy spy(&watch, &PortWatch::portsChanged);
    dir.reset();
    QVERIFY(spy.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(watch.source(), PortWatch::Source::Timer, 5000);
    const int seen = int(spy.count());
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() > seen, 5000);
}

void TestPortWatch::watchesTheSystem() {
    // udev where its daemon runs, else the device folder: never the timer on Linux.
    PortWatch watch;
#ifdef Q_OS_LINUX
    QVERIFY(watch.source() != PortWatch::Source::Timer);
#endif
}

QTEST_MAIN(TestPortWatch)
#include "test_port_watch.moc"
