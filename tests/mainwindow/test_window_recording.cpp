/*
 * Checks the recording of sweeps to numbered CSV files by way of the main window. Before each test
 * the fixture gets a settings file that names the recording folder, and only then is the window
 * opened. The tests trigger the Record action, feed sweeps by hand and compare the files on disk
 * with the action's checked state and the status bar. Failures are provoked through the file
 * system: a path already taken, or a folder removed during recording.
 */
#include "window_fixture.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QStatusBar>

class TestWindowRecording : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneFilePerCompletedSweep();
    void foldersNeverReused();
    void startFailureLeavesRecordOff();
    void writeFailureStopsRecording();
    void closeStopsRecording();

private:
    QAction* record() { return f->child<QAction>("actionRecord"); }
    QString status() { return f->window->statusBar()->currentMessage(); }
    // A missing folder gives an empty list, so this also works before the first recording.
    QStringList recordings() {
        return QDir(records).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList filesOf(const QString& folder) {
        return QDir(QDir(records).filePath(folder)).entryList(QDir::Files, QDir::Name);
    }
    // Three points from 100 MHz in steps of 1 MHz, which become the rows 100000000, 101000000 and
    // 102000000 of the CSV file.
    void sweep(bool complete = true) { f->feed(100e6, 1e6, {-50, -40, -30}, complete); }

    std::unique_ptr<WindowFixture> f;
    QString records;
};

void TestWindowRecording::init() {
    f = std::make_unique<WindowFixture>();
    records = f->dir.filePath("records");
    f->writeIni("[file]\nrecord_folder=\"" + records.toUtf8() + "\"\n");
    f->open();
}

void TestWindowRecording::cleanup() {
    // closeStopsRecording() closes and reopens the window itself, so the check depends on what the
    // test left behind.
    if (f->window)
        f->close();
    f.reset();
}

void TestWindowRecording::oneFilePerCompletedSweep() {
    record()->trigger();
    QVERIFY(record()->isChecked());
    QCOMPARE(recordings().size(), 1);
    const QString folder = recordings()[0];
    QCOMPARE(status(), "Recording to " + QDir(records).filePath(folder));
    // A successful start shows in the status bar only; a failed one is logged as well.
    QVERIFY(!f->probe().messageLog().contains(status()));

    sweep(false);
    QCOMPARE(filesOf(folder), QStringList());
    sweep();
    sweep(false);
    sweep();
    // Incomplete sweeps take no number: of the four fed, the second and the fourth become 00001
    // and 00002.
    QCOMPARE(filesOf(folder), (QStringList{"00001.csv", "00002.csv"}));
    const QByteArray first = fileBytes(QDir(records).filePath(folder + "/00001.csv"));
    QVERIFY(first.startsWith("# "));
    QVERIFY(first.endsWith("Frequency (Hz);Level (dBm)\n100000000;-50.00\n"
                           "101000000;-40.00\n102000000;-30.00\n"));

    record()->trigger();
    QVERIFY(!record()->isChecked());
    sweep();
    QCOMPARE(filesOf(folder).size(), 2);
    QVERIFY(!f->probe().recorder().isRecording());
}

void TestWindowRecording::foldersNeverReused() {
    // Two recordings within the same second get two folders.
    record()->trigger();
    sweep();
    // Stops the first recording; the next trigger starts the second.
    record()->trigger();
    record()->trigger();
    sweep();
    const QStringList folders = recordings();
    QCOMPARE(folders.size(), 2);
    for (const QString& folder : folders)
        QCOMPARE(filesOf(folder), QStringList{"00001.csv"});

    // Asking for the running state again changes nothing.
    f->window->setRecording(true);
    QCOMPARE(recordings().size(), 2);
}

void TestWindowRecording::startFailureLeavesRecordOff() {
    writeFile(records, "a file where the folder should be");
    QSignalSpy toggled(record(), &QAction::toggled);
    record()->trigger();
    QCOMPARE(toggled.size(), 1); // the user's click only; the correction is silent
    QVERIFY(!record()->isChecked());
    QVERIFY2(status().startsWith("Cannot record: cannot create " + records), qPrintable(status()));
    QVERIFY(f->probe().messageLog().contains(status()));
    sweep();
}

void TestWindowRecording::writeFailureStopsRecording() {
    record()->trigger();
    sweep();
    const QString folder = QDir(records).filePath(recordings()[0]);
    // With its folder gone, the next completed sweep cannot be written.
    QVERIFY(QDir(folder).removeRecursively());
    sweep();
    QVERIFY(!record()->isChecked());
    QVERIFY2(status().startsWith("Recording stopped: "), qPrintable(status()));
    // Some reason has to follow the prefix.
    QVERIFY(status().size() > QString("Recording stopped: ").size());
    QVERIFY(!f->probe().recorder().isRecording());
    sweep();
    // A sweep after the stop must not bring the folder back.
    QVERIFY(!QDir(folder).exists());
}

void TestWindowRecording::closeStopsRecording() {
    record()->trigger();
    f->close();
    f->open();
    QVERIFY(!record()->isChecked());
    sweep();
    QCOMPARE(recordings().size(), 1);
    // The one folder dates from before the close; the sweep fed to the new window adds nothing to
    // it.
    QCOMPARE(filesOf(recordings()[0]), QStringList());
}

QTEST_MAIN(TestWindowRecording)
#include "test_window_recording.moc"
