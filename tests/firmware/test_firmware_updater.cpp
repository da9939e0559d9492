/*
 * Runs FirmwareUpdater against a simulated DFU device and checks the signals it emits, the flash
 * content and the files on disk. Events owns an updater and records its signals as text; the tests
 * read that list as soon as write, read or leave returns, without running an event loop. init puts
 * a fresh device on the shared simulated USB host before each test row, while the temporary folder
 * lives as long as the test object. Faults are set on the device before the request they are meant
 * to disturb.
 */
#include "firmware/firmware_updater.h"

#include "firmware_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kId = QStringLiteral("USB\\VID_0483&PID_DF11\\TEST");
const DfuDevice kDevice{kId, QStringLiteral("sim"), QStringLiteral("Test Brelix")};
const QString kLabel = QStringLiteral("Test Brelix (sim driver)");
// A device that is not there: a write stops when it is opened.
const DfuDevice kGone{QStringLiteral("elsewhere"), QStringLiteral("sim"), QStringLiteral("Gone")};

// Every signal of the updater, in order, as text.
struct Events {
    // The lambdas hold a pointer to this object, so it has to stay in place while the updater can
    // emit.
    FirmwareUpdater updater;
    QStringList list;
    Events() {
        QObject::connect(&updater, &FirmwareUpdater::progress, [this](int p, const QString& s) {
            list << QStringLiteral("progress %1 %2").arg(p).arg(s);
        });
        QObject::connect(&updater, &FirmwareUpdater::log,
                         [this](const QString& line) { list << QStringLiteral("log ") + line; });
        QObject::connect(&updater, &FirmwareUpdater::finished, [this](bool ok, const QString& m) {
            // The result is written as 1 or 0, which is why the tests look for "finished 1" and
            // "finished 0".
            list << QStringLiteral("finished %1 %2").arg(int(ok)).arg(m);
        });
    }
    // Drops the entries that start with prefix and keeps the order of the rest. Tests use it where
    // the number of progress reports is checked separately or does not matter.
    QStringList without(const QString& prefix) const {
        QStringList rest;
        for (const QString& e : list) {
            if (!e.startsWith(prefix))
                rest << e;
        }
        return rest;
    }
};

// Returns the full path, or a null string if the file could not be opened or took fewer bytes than
// given. The test class has a slot of the same name that hides this function, so the slots call it
// with a leading "::".
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestFirmwareUpdater : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writeFile_data();
    void writeFile();
    void writeFailures_data();
    void writeFailures();
    void manySegmentsNameAFew_data();
    void manySegmentsNameAFew();
    void layoutReadForEachRequest();
    void readFlash();
    void readFailures();
    void backupKeepsOldFileWhenTheDiskIsFull();
    void leave();

private:
    std::shared_ptr<SimDfuDevice> device;
    QTemporaryDir dir;
};

// Qt Test calls this before each row, so flash content, faults and the request list do not carry
// over. The _data functions run before it and must not rely on the device being set up for their
// rows.
void TestFirmwareUpdater::init() {
    simUsbHost().clear();
    // 64 pages of 2 KB make the 128 KB, or 131072 bytes, that the tests below expect.
    device =
        std::make_shared<SimDfuDevice>(QStringLiteral("@Internal Flash  /0x08000000/64*002Kg"));
    SimUsbEntry e;
    e.instanceId = kId;
    e.hardwareIds = {QStringLiteral("USB\\VID_0483&PID_DF11")};
    e.service = QStringLiteral("sim");
    e.dfu = device;
    simUsbHost().addDevice(e);
}

void TestFirmwareUpdater::writeFile_data() {
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("reports");
    // For the same 5000 bytes, verifying adds one progress report.
    QTest::newRow("verified") << true << "finished 1 Firmware written and verified" << 7;
    QTest::newRow("not verified") << false << "finished 1 Firmware written" << 6;
}

void TestFirmwareUpdater::writeFile() {
    QFETCH(bool, verify);
    QFETCH(QString, result);
    QFETCH(int, reports);
    const QByteArray image = patternBytes(5000);
    const QString path = ::writeFile(dir, QStringLiteral("fw.bin"), image);
    Events events;
    events.updater.write(kDevice, path, verify);
    // The whole list is compared, so an extra log line or a second finished signal would fail too.
    QCOMPARE(events.without(QStringLiteral("progress")),
             QStringList({"log Image: 5000 bytes at 0x08000000", "log Opened " + kLabel,
                          "log Flash: 128 KB at 0x08000000", result}));
    QCOMPARE(events.list.filter(QStringLiteral("progress")).size(), reports);
    // Nothing may follow the finished signal, progress included.
    QCOMPARE(events.list.last(), result);
    QCOMPARE(device->flash().left(5000), image);
    QVERIFY(device->inDfuMode()); // a write does not leave DFU mode
}

void TestFirmwareUpdater::writeFailures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<DfuDevice>("target");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("events");
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    QTest::newRow("file missing") << missing << kDevice << false
                                  << QStringList{"finished 0 Cannot read " + missing +
                                                 ": No such file or directory"};
    // The second record sets the upper half to 0x0801, so the file has four bytes at 0 and one at
    // 0x08010000. Both are logged before the device is opened, which shows that the file is read
    // first.
    const QString hex = ::writeFile(dir, QStringLiteral("two.hex"),
                                    ":0400000001020304F2\n:020000040801F1\n:0100000011EE\n");
    QTest::newRow("device cannot be opened")
        << hex << kGone << false
        << QStringList{"log Image: 4 bytes at 0x00000000", "log Image: 1 bytes at 0x08010000",
                       "finished 0 Cannot open Gone (sim driver): the simulated DFU device is "
                       "not present"};
    // Refused when read, before the device is opened: nothing is erased.
    const QString overlap =
        ::writeFile(dir, QStringLiteral("overlap.hex"),
                    ":020000040800F2\n:1000000011111111111111111111111111111111E0\n"
                    ":1000080022222222222222222222222222222222C8\n:00000001FF\n");
    QTest::newRow("overlapping records")
        << overlap << kDevice << false
        << QStringList{"finished 0 Cannot read " + overlap + ": HEX records overlap at 0x08000008"};
    // One element with an address but no bytes: the file is well formed, and the updater passes on
    // the loader's reason.
    DfuseBuilder noBytes;
    noBytes.targets = {{{0x08000000, QByteArray()}}};
    const QString empty = ::writeFile(dir, QStringLiteral("empty.dfu"), noBytes.file());
    QTest::newRow("no data bytes")
        << empty << kDevice << false
        << QStringList{"finished 0 Cannot read " + empty + ": the DfuSe file holds no data"};
    // The only row that gets as far as talking to the device: it is opened and its layout logged
    // before the requests go unanswered.
    const QString raw = ::writeFile(dir, QStringLiteral("fw.bin"), patternBytes(5000));
    QTest::newRow("device stops answering")
        << raw << kDevice << true
        << QStringList{"log Image: 5000 bytes at 0x08000000", "log Opened " + kLabel,
                       "log Flash: 128 KB at 0x08000000",
                       "finished 0 Upload failed: download request failed (The device is not "
                       "connected.)"};
}

void TestFirmwareUpdater::writeFailures() {
    QFETCH(QString, file);
    QFETCH(DfuDevice, target);
    QFETCH(bool, silent);
    QFETCH(QStringList, events);
    SimDfuFaults faults;
    // With -1 the device keeps answering. With 9 it falls silent after that many requests, which
    // is past the opening and within the upload.
    faults.silentAfterRequests = silent ? 9 : -1;
    device->setFaults(faults);
    Events e;
    e.updater.write(target, file, true);
    QCOMPARE(e.without(QStringLiteral("progress")), events);
    QCOMPARE(e.list.filter(QStringLiteral("finished")).size(), 1);
    QCOMPARE(e.list.last().startsWith(QLatin1String("finished")), true);
    // In the other rows the device must not have received a single request, so its flash cannot
    // have changed.
    if (!silent)
        QVERIFY(device->requests().isEmpty());
}

void TestFirmwareUpdater::manySegmentsNameAFew_data() {
    QTest::addColumn<int>("segments");
    QTest::addColumn<QString>("count");
    // Exactly ten is the edge: all are named and no count line follows. With eleven, one is left
    // over.
    QTest::newRow("ten: each named") << 10 << "";
    QTest::newRow("eleven") << 11 << "log Image: ... and 1 more";
    QTest::newRow("five thousand") << 5000 << "log Image: ... and 4990 more";
}

// One log line per segment would flood the dialog: the first ten and the count of the rest.
void TestFirmwareUpdater::manySegmentsNameAFew() {
    QFETCH(int, segments);
    QFETCH(QString, count);
    const QString path = ::writeFile(dir, QStringLiteral("many.hex"), scatteredHex(segments));
    QStringList expected;
    // The generated file holds single bytes at even addresses, so gaps keep them in separate
    // segments. The last one named is 2 * 9 = 18, printed as 0x00000012.
    for (int i = 0; i < 10; ++i)
        expected
            << QStringLiteral("log Image: 1 bytes at 0x%1").arg(2 * i, 8, 16, QLatin1Char('0'));
    if (!count.isEmpty())
        expected << count;
    expected << "finished 0 Cannot open Gone (sim driver): the simulated DFU device is not present";
    Events events;
    // The device that is not there ends the run right after the image lines, so the complete list
    // can be compared, with no progress entries in it.
    events.updater.write(kGone, path, true);
    QCOMPARE(events.list, expected);
}

// Each request opens the device afresh and reads its layout again.
void TestFirmwareUpdater::layoutReadForEachRequest() {
    const QString path = ::writeFile(dir, QStringLiteral("fw.bin"), patternBytes(100));
    Events events;
    events.updater.write(kDevice, path, false);
    // Halves the flash to 32 * 2 KB = 64 KB between two writes by the same updater. A layout
    // remembered from the first write would log 128 KB again.
    device->setInterfaceText(QStringLiteral("@Internal Flash  /0x08000000/32*002Kg"));
    events.updater.write(kDevice, path, false);
    QCOMPARE(events.list.filter(QStringLiteral("log Flash")),
             QStringList({"log Flash: 128 KB at 0x08000000", "log Flash: 64 KB at 0x08000000"}));
    QCOMPARE(events.list.filter(QStringLiteral("log Opened")).size(), 2);
    QCOMPARE(events.list.filter(QStringLiteral("finished 1")).size(), 2);
}

void TestFirmwareUpdater::readFlash() {
    const QByteArray content = patternBytes(131072, 9);
    device->setFlash(0x08000000, content);
    const QString path = dir.filePath(QStringLiteral("backup.bin"));
    Events events;
    events.updater.read(kDevice, path);
    QCOMPARE(events.without(QStringLiteral("progress")),
             QStringList({"log Opened " + kLabel, "finished 1 Saved 128 KB of flash to " + path}));
    // 131072 bytes in 64 reports is one for every 2048 bytes.
    QCOMPARE(events.list.filter(QStringLiteral("progress")).size(), 64);
    // Only a single report may show 100, so the display does not reach the end early.
    QCOMPARE(events.list.filter(QStringLiteral("progress 100 Reading")).size(), 1);
    QCOMPARE(readFile(path), content);
}

void TestFirmwareUpdater::readFailures() {
    // A folder that does not exist: the flash is read first, then the file fails.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/backup.bin"));
    Events events;
    events.updater.read(kDevice, nowhere);
    // All 64 reports arrive, so the flash was read in full before the file was tried.
    QCOMPARE(events.list.filter(QStringLiteral("progress")).size(), 64);
    const QString prefix = QStringLiteral("finished 0 Cannot write ") + nowhere + ": ";
    // The reason after the prefix comes from the system, so the test only asks that there is one.
    QVERIFY2(events.list.last().startsWith(prefix) && events.list.last().size() > prefix.size(),
             qPrintable(events.list.last()));

    // A read that fails touches no file.
    const QString old = ::writeFile(dir, QStringLiteral("old.bin"), "old backup");
    SimDfuFaults faults;
    faults.silentAfterRequests = 20;
    device->setFaults(faults);
    // A new recorder, so that the last entry belongs to this read.
    Events failed;
    failed.updater.read(kDevice, old);
    QCOMPARE(failed.list.last(),
             QStringLiteral("finished 0 Reading the flash failed: no status from the "
                            "bootloader (The device is not connected.)"));
    QCOMPARE(readFile(old), QByteArray("old backup"));
}

// A disk that fills up during the backup keeps the old file whole and leaves nothing else.
void TestFirmwareUpdater::backupKeepsOldFileWhenTheDiskIsFull() {
    QTemporaryDir folder;
    const QString old = ::writeFile(folder, QStringLiteral("backup.bin"), "old backup");
    // The size limit set below holds for a whole process and cannot be raised again without
    // privileges, so it is applied in a child. The child has its own copy of the simulated device
    // and shares only the files on disk.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // By default this signal ends the process when a file grows past the limit. Ignored, the
        // write fails with an error instead, which is what the updater has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // 16384 bytes is an eighth of the 131072-byte backup, so writing it must fail.
        const rlimit limit{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        Events events;
        events.updater.read(kDevice, old);
        const bool refused =
            events.list.last().startsWith(QStringLiteral("finished 0 Cannot write ") + old);
        // _exit skips destructors and exit handlers. A normal return would remove the temporary
        // folder that the parent still checks and carry on with the test run in a second process.
        // The outcome travels in the exit status, as a failed check in the child would not reach
        // the parent.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case the exit status would mean nothing.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readFile(old), QByteArray("old backup"));
    // A partly written file under another name would show up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"backup.bin"});
}

void TestFirmwareUpdater::leave() {
    Events events;
    events.updater.leave(kDevice);
    QCOMPARE(events.list,
             QStringList({"log Opened " + kLabel, "finished 1 The Brelix starts its firmware"}));
    QVERIFY(!device->inDfuMode());

    // The first half sent the device out of DFU mode, so it is put back before the failure is
    // tried.
    device->restartInDfuMode();
    device->setState(DfuState::Error, 10);
    SimDfuFaults faults;
    // The device stays in the error state whatever is asked of it, so the updater has to give up
    // and report instead of waiting for idle.
    faults.stuckInError = true;
    device->setFaults(faults);
    Events stuck;
    stuck.updater.leave(kDevice);
    QCOMPARE(stuck.list.last(), QStringLiteral("finished 0 Leaving DFU failed: the bootloader "
                                               "does not return to idle"));
    // After a failed leave the device is still in the bootloader.
    QVERIFY(device->inDfuMode());
}

QTEST_GUILESS_MAIN(TestFirmwareUpdater)
#include "test_firmware_updater.moc"
