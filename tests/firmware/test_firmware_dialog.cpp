/*
 * Tests the firmware update dialog against a simulated USB host, so no real device is needed. Each
 * test starts from one simulated DFU device and a 16384 byte firmware file, drives the dialog
 * through its methods or its buttons, and then checks the log, the widget states and the simulated
 * flash. Requests run in the background: a start call returns at once, and a test waits for
 * isBusy() to clear before it reads the result. The simulated host is global, so it is reset
 * before each run.
 */
#include "firmware/firmware_dialog.h"

#include "core/tool_log.h"
#include "file_dialog_answer.h"
#include "firmware_fixtures.h"
#include "modal_watch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kId = QStringLiteral("USB\\VID_0483&PID_DF11\\ONE");
// The text the dialog builds for the device from init(): its friendly name followed by its service
// name as the driver. The log tests put "Found " or "Opened " in front of it.
const QString kLabel = QStringLiteral("Brelix bootloader (sim driver)");

// Plugs a simulated DFU device into the global host and returns it, so that a test can set its
// timing and inspect its flash and requests. The service name is what the dialog later shows as
// the driver.
std::shared_ptr<SimDfuDevice> addDevice(const QString& id, const QString& service,
                                        const QString& name = QStringLiteral("Brelix bootloader")) {
    auto device =
        std::make_shared<SimDfuDevice>(QStringLiteral("@Internal Flash  /0x08000000/64*002Kg"));
    SimUsbEntry e;
    e.instanceId = id;
    e.hardwareIds = {QStringLiteral("USB\\VID_0483&PID_DF11")};
    e.service = service;
    e.friendlyName = name;
    e.dfu = device;
    simUsbHost().addDevice(e);
    return device;
}

// The log without its time stamps.
QStringList logLines(const FirmwareDialog& d) {
    QStringList lines = d.logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The stamp is eight characters of time and one space, so mid(9) below removes exactly what
    // this pattern matches. Keep the two in step.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
    for (QString& line : lines) {
        // A line without a stamp replaces the whole result, so the caller's comparison fails and
        // prints the offending line.
        if (!stamp.match(line).hasMatch())
            return {QStringLiteral("line without time stamp: ") + line};
        line = line.mid(9);
    }
    return lines;
}

} // namespace

// Each private slot is a test that Qt Test runs on its own; a slot ending in _data supplies the
// rows for the slot of the same name.
class TestFirmwareDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void form_data();
    void form();
    void helpText();
    void startsDisabledAndEmpty();
    void showListsAndPolls();
    void driverChangeRebuildsList();
    void connectedFollows();
    void oneRequestAtATime();
    void writeWithProgress();
    void missingFileReportedByTheWorker();
    void manySegmentsLogTheirCount();
    void logKeepsTheNewestLines();
    void leaveEmptiesTheList();
    void uploadConfirmation_data();
    void uploadConfirmation();
    void uploadNeedsDeviceAndFile();
    void listChangeWhileAskingWritesNothing();
    void saveFlashProposesDatedName();
    void closeDuringRequest();
    void destructionWaitsForTheRequest();
    void enterDfuAndItsCheck();

private:
    // The device init() plugs in. Sharing ownership keeps it readable after a test has removed it
    // from the host.
    std::shared_ptr<SimDfuDevice> device;
    // One directory serves all tests and is deleted with the test object, so files from earlier
    // tests stay in it. Tests that need a missing file use a name no other test creates.
    QTemporaryDir dir;
    QString firmware;
};

// Qt Test calls this before each test function and again before each data row. Clearing the host
// first drops devices that an earlier test added or left behind.
void TestFirmwareDialog::init() {
    simUsbHost().clear();
    device = addDevice(kId, QStringLiteral("sim"));
    firmware = dir.filePath(QStringLiteral("fw.bin"));
    QFile file(firmware);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 16384 bytes fill 8 of the 2 KB flash pages. The file is closed when it goes out of scope
    // here, so the data is on disk before a test starts.
    file.write(patternBytes(16384));
}

// One row per named widget: object name, exact class and caption. The caption is compared only for
// buttons and labels, so the empty text in the later rows is not checked.
void TestFirmwareDialog::form_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::newRow("enter DFU") << "enterDfuButton"
                               << "QPushButton"
                               << "Restart the connected Brelix in DFU mode";
    QTest::newRow("device label") << "dfuDeviceLabel"
                                  << "QLabel"
                                  << "DFU device";
    QTest::newRow("file label") << "firmwareFileLabel"
                                << "QLabel"
                                << "Firmware file";
    QTest::newRow("browse") << "browseFirmwareButton"
                            << "QPushButton"
                            << "Browse...";
    QTest::newRow("upload") << "uploadButton"
                            << "QPushButton"
                            << "Upload";
    QTest::newRow("verify") << "verifyCheck"
                            << "QCheckBox"
                            << "Verify";
    QTest::newRow("save flash") << "saveFlashButton"
                                << "QPushButton"
                                << "Save flash...";
    QTest::newRow("leave") << "leaveDfuButton"
                           << "QPushButton"
                           << "Leave DFU";
    QTest::newRow("combo") << "dfuDeviceCombo"
                           << "QComboBox"
                           << "";
    QTest::newRow("file") << "firmwareEdit"
                          << "QLineEdit"
                          << "";
    QTest::newRow("progress") << "dfuProgress"
                              << "QProgressBar"
                              << "";
    QTest::newRow("log") << "dfuLog"
                         << "QPlainTextEdit"
                         << "";
    QTest::newRow("close") << "firmwareButtonBox"
                           << "QDialogButtonBox"
                           << "";
}

void TestFirmwareDialog::form() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    FirmwareDialog dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("FirmwareDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Firmware update"));
    QCOMPARE(dialog.size(), QSize(560, 460));
    auto* widget = dialog.findChild<QWidget*>(name);
    QVERIFY(widget);
    // Compares the exact class name, which is stricter than findChild<QWidget*>: a subclass with
    // its own Q_OBJECT would fail here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QCOMPARE(button->text(), text);
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), text);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("dfuDeviceCombo"));
    QCOMPARE(combo->placeholderText(), QStringLiteral("No Brelix in DFU mode found"));
    QCOMPARE(combo->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("verifyCheck"))->isChecked());
    QVERIFY(dialog.findChild<QPlainTextEdit*>(QStringLiteral("dfuLog"))->isReadOnly());
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("saveFlashButton"))->toolTip(),
             QStringLiteral("Read the whole flash into a .bin file (a backup before an update)"));
    for (const char* layout : {"firmwareLayout", "firmwareGrid", "firmwareButtons"})
        QVERIFY(dialog.findChild<QLayout*>(QLatin1String(layout)));
}

void TestFirmwareDialog::helpText() {
    FirmwareDialog dialog(nullptr);
    auto* help = dialog.findChild<QLabel*>(QStringLiteral("firmwareHelp"));
    QVERIFY(help->wordWrap());
    const QStringList lines = help->text().split(QLatin1Char('\n'));
    // The count is checked before the lines are indexed. The first two lines are matched by their
    // beginning only, the last one in full.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QLatin1String("1. Put the Brelix in DFU mode:")));
    QVERIFY(lines[1].startsWith(QLatin1String("2. Choose the firmware file (.bin, .hex or .dfu)")));
    QCOMPARE(
        lines[2],
        QStringLiteral("3. Leave DFU starts the new firmware (or switch the Brelix off and on)."));
}

void TestFirmwareDialog::startsDisabledAndEmpty() {
    FirmwareDialog dialog(nullptr);
    // The device from init() is already plugged in, yet the dialog lists it only once shown. Until
    // then there is nothing to act on, so startLeave() has to refuse.
    dialog.setConnected(false);
    for (const char* name : {"uploadButton", "saveFlashButton", "leaveDfuButton", "enterDfuButton"})
        QVERIFY2(!dialog.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(dialog.findChild<QComboBox*>(QStringLiteral("dfuDeviceCombo"))->isEnabled());
    QVERIFY(dialog.devices().isEmpty()); // nothing listed before it is shown
    QVERIFY(!dialog.startLeave());
    QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("dfuProgress"))->format(),
             QStringLiteral("%p%"));
}

void TestFirmwareDialog::showListsAndPolls() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    QCOMPARE(dialog.devices().size(), 1);
    QCOMPARE(logLines(dialog), QStringList{"Found " + kLabel});
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("dfuDeviceCombo"));
    QCOMPARE(combo->currentText(), kLabel);
    for (const char* name : {"uploadButton", "saveFlashButton", "leaveDfuButton"})
        QVERIFY2(dialog.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
    // A second device shows up at the next poll; nothing is logged while nothing changes.
    addDevice(QStringLiteral("TWO"), QStringLiteral("WinUSB"), QStringLiteral("Other"));
    // No refresh is requested here: the dialog has to notice the new device through its own timer.
    QTRY_COMPARE(dialog.devices().size(), 2);
    QTest::qWait(1200);
    // A change logs the complete list again, which is why the first device appears twice: once on
    // show and once together with the second device.
    QCOMPARE(logLines(dialog),
             QStringList({"Found " + kLabel, "Found " + kLabel, "Found Other (WinUSB driver)"}));
    dialog.hide();
    // The list keeps its stale second entry, because only a poll would notice the removal.
    simUsbHost().removeDevice(QStringLiteral("TWO"));
    QTest::qWait(1200); // no poll while hidden
    QCOMPARE(dialog.devices().size(), 2);
}

void TestFirmwareDialog::driverChangeRebuildsList() {
    FirmwareDialog dialog(nullptr);
    addDevice(QStringLiteral("TWO"), QStringLiteral("WinUSB"), QStringLiteral("Other"));
    dialog.show();
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("dfuDeviceCombo"));
    combo->setCurrentIndex(1);
    // Removing and adding happen without returning to the event loop, so no poll sees the list
    // with one device. The refresh finds the same id and the same count, and only the driver
    // differs.
    simUsbHost().removeDevice(QStringLiteral("TWO"));
    addDevice(QStringLiteral("TWO"), QStringLiteral("libusbK"), QStringLiteral("Other"));
    dialog.refreshDevices();
    QCOMPARE(dialog.devices().size(), 2);
    QCOMPARE(dialog.devices()[1].driver, QStringLiteral("libusbK"));
    // The rebuild drops the earlier choice of index 1 and goes back to the first entry.
    QCOMPARE(combo->currentIndex(), 0);
    // Two devices listed on show and two again after the rebuild make four lines.
    QCOMPARE(logLines(dialog).filter(QStringLiteral("Found")).size(), 4);
}

void TestFirmwareDialog::connectedFollows() {
    FirmwareDialog dialog(nullptr);
    auto* enter = dialog.findChild<QPushButton*>(QStringLiteral("enterDfuButton"));
    dialog.setConnected(true);
    QVERIFY(enter->isEnabled());
    dialog.setConnected(false);
    QVERIFY(!enter->isEnabled());
    // The connection state is remembered while busy but must not enable the button until the
    // dialog is idle again.
    dialog.setBusy(true);
    dialog.setConnected(true);
    QVERIFY(!enter->isEnabled()); // follows at the next setBusy
    dialog.setBusy(false);
    QVERIFY(enter->isEnabled());
}

void TestFirmwareDialog::oneRequestAtATime() {
    // Set before the write starts, so that the timing applies to the whole request.
    device->setTiming({40, 10, 2});
    FirmwareDialog dialog(nullptr);
    dialog.setConnected(true);
    dialog.show();
    QVERIFY(dialog.startWrite(firmware, true));
    QVERIFY(dialog.isBusy());
    // While a write runs, both other requests are refused by their return value and are not
    // queued.
    QVERIFY(!dialog.startLeave());
    QVERIFY(!dialog.startRead(dir.filePath(QStringLiteral("b.bin"))));
    for (const char* name :
         {"uploadButton", "saveFlashButton", "leaveDfuButton", "enterDfuButton", "dfuDeviceCombo"})
        QVERIFY2(!dialog.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 20000);
    QVERIFY(logLines(dialog).last().endsWith(QLatin1String("Firmware written and verified")));
    // Starting another request shows that the finished write released the busy state. The wait
    // after it lets this one end as well.
    QVERIFY(dialog.startLeave());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 20000);
}

void TestFirmwareDialog::writeWithProgress() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("dfuProgress"));
    QStringList shown;
    // Records value and format together at each change, so the phase text has to be set before the
    // value it belongs to.
    connect(bar, &QProgressBar::valueChanged, this,
            [&](int value) { shown << QStringLiteral("%1 %2").arg(value).arg(bar->format()); });
    QVERIFY(dialog.startWrite(firmware, true));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 20000);
    // 8 pages, 8 blocks and their read-back: 24 steps.
    QCOMPARE(shown.first(), QStringLiteral("4 Erasing %p%"));
    QVERIFY(shown.contains(QStringLiteral("66 Writing %p%")));
    QCOMPARE(shown.last(), QStringLiteral("100 Verifying %p%"));
    QCOMPARE(bar->value(), 100);
    // The phase text is cleared at the end without a value change, so the recorder above does not
    // see it.
    QCOMPARE(bar->format(), QStringLiteral("%p%"));
    QCOMPARE(logLines(dialog),
             QStringList({"Found " + kLabel, "Image: 16384 bytes at 0x08000000", "Opened " + kLabel,
                          "Flash: 128 KB at 0x08000000", "Firmware written and verified"}));
    QCOMPARE(device->flash().left(16384), patternBytes(16384));
}

void TestFirmwareDialog::missingFileReportedByTheWorker() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    const QString missing = dir.filePath(QStringLiteral("missing.hex"));
    // Starting succeeds even though the file is absent, because it is opened later in the
    // background. The failure therefore arrives as a log line and not as a false return value.
    QVERIFY(dialog.startWrite(missing, true));
    QTRY_VERIFY(!dialog.isBusy());
    QCOMPARE(logLines(dialog).last(),
             "ERROR: Cannot read " + missing + ": No such file or directory");
}

// An image below the flash fails before anything is sent; its segments are counted, not
// listed one line each.
void TestFirmwareDialog::manySegmentsLogTheirCount() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    const QString many = dir.filePath(QStringLiteral("many.hex"));
    QFile file(many);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scatteredHex(kToolLogLines + 500));
    // Closing flushes the buffered data. Without it the worker could read an incomplete file,
    // since this object is still alive during the upload.
    file.close();
    QVERIFY(dialog.startWrite(many, true));
    QTRY_VERIFY(!dialog.isBusy());
    const QStringList lines = logLines(dialog);
    // One found line, ten image lines, the summary, two more lines and the error make 15.
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines.filter(QStringLiteral("Image: 1 bytes at 0x")).size(), 10);
    // Ten listed and 2490 counted segments make 2500, which is kToolLogLines + 500 with that
    // constant at 2000. A change to the constant needs a new number here.
    QCOMPARE(lines[11], QStringLiteral("Image: ... and 2490 more"));
    QCOMPARE(lines.last(), QStringLiteral("ERROR: Upload failed: the image does not fit the flash "
                                          "(0x00000000)"));
    QVERIFY(device->requests().isEmpty());
}

void TestFirmwareDialog::logKeepsTheNewestLines() {
    FirmwareDialog dialog(nullptr);
    for (int i = 0; i < kToolLogLines + 10; ++i)
        dialog.appendLog(QStringLiteral("line %1").arg(i));
    const QStringList lines = logLines(dialog);
    QCOMPARE(lines.size(), kToolLogLines);
    QCOMPARE(lines.first(), QStringLiteral("line 10"));
    QCOMPARE(lines.last(), QStringLiteral("line %1").arg(kToolLogLines + 9));
}

void TestFirmwareDialog::leaveEmptiesTheList() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    QVERIFY(dialog.startLeave());
    QTRY_VERIFY(!dialog.isBusy());
    // The list has to be empty as soon as the request ends; the test does not wait for another
    // poll.
    QVERIFY(dialog.devices().isEmpty());
    QCOMPARE(logLines(dialog), QStringList({"Found " + kLabel, "Opened " + kLabel,
                                            "The Brelix starts its firmware"}));
    for (const char* name : {"uploadButton", "saveFlashButton", "leaveDfuButton"})
        QVERIFY2(!dialog.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
}

void TestFirmwareDialog::uploadConfirmation_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestFirmwareDialog::uploadConfirmation() {
    QFETCH(bool, yes);
    FirmwareDialog dialog(nullptr);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("firmwareEdit"))->setText(firmware);
    // Verify is ticked by default. Switching it off changes the final message to "Firmware
    // written", so this also shows that the checkbox reaches the request.
    dialog.findChild<QCheckBox*>(QStringLiteral("verifyCheck"))->setChecked(false);
    QString question;
    // The answer must be arranged before the click, because the click does not return until the
    // question is closed.
    whenModalOpen<QMessageBox>([&](QMessageBox* box) {
        question = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    dialog.findChild<QPushButton*>(QStringLiteral("uploadButton"))->click();
    QCOMPARE(question, QStringLiteral("Firmware update|Write fw.bin to the Brelix?"));
    // After "Yes" the write is already running when the click returns; after "No" nothing has
    // started and the last log line is still the one from show().
    QCOMPARE(dialog.isBusy(), yes);
    QTRY_VERIFY(!dialog.isBusy());
    QCOMPARE(logLines(dialog).last(),
             yes ? QStringLiteral("Firmware written") : QStringLiteral("Found ") + kLabel);
}

void TestFirmwareDialog::uploadNeedsDeviceAndFile() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("firmwareEdit"))
        ->setText(dir.filePath(QStringLiteral("nothing.bin")));
    // The button is enabled because a device is listed, so the missing file is caught on the
    // click. No answer is prepared, as no question may open in this case.
    dialog.findChild<QPushButton*>(QStringLiteral("uploadButton"))->click();
    QCOMPARE(logLines(dialog).last(),
             QStringLiteral("Choose a DFU device and an existing firmware file first"));
    QVERIFY(!dialog.isBusy());
}

// The poll goes on while the question is open; a device that takes the chosen one's place
// is never written.
void TestFirmwareDialog::listChangeWhileAskingWritesNothing() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("firmwareEdit"))->setText(firmware);
    std::shared_ptr<SimDfuDevice> other;
    whenModalOpen<QMessageBox>([&](QMessageBox* box) {
        // The replacement takes index 0 and the list still has one entry, so neither the index nor
        // the count reveals the swap. The direct refresh stands in for a poll.
        simUsbHost().removeDevice(kId);
        other = addDevice(QStringLiteral("TWO"), QStringLiteral("sim"), QStringLiteral("Other"));
        dialog.refreshDevices();
        box->button(QMessageBox::Yes)->click();
    });
    dialog.findChild<QPushButton*>(QStringLiteral("uploadButton"))->click();
    QVERIFY(!dialog.isBusy());
    QCOMPARE(logLines(dialog).last(),
             QStringLiteral("The DFU device list changed; choose the device again"));
    // A null pointer here would mean the question never opened and the swap never happened. Both
    // devices must be untouched, the chosen one as well as its replacement.
    QVERIFY(other && other->requests().isEmpty());
    QVERIFY(device->requests().isEmpty());
}

void TestFirmwareDialog::saveFlashProposesDatedName() {
    FirmwareDialog dialog(nullptr);
    dialog.show();
    const QString backup = dir.filePath(QStringLiteral("backup.bin"));
    QString proposed;
    whenModalOpen<QFileDialog>([&](QFileDialog* files) {
        // value(0) gives an empty string when nothing is selected, so the pattern check below
        // fails with a readable message and the index cannot go out of range.
        proposed = files->windowTitle() + QLatin1Char('|') + files->selectedFiles().value(0);
        typeFileName(files, backup);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(files, "accept");
    });
    dialog.findChild<QPushButton*>(QStringLiteral("saveFlashButton"))->click();
    // The name holds date, hour and minute. The time uses a hyphen because Windows does not allow
    // a colon in file names.
    QVERIFY2(QRegularExpression(
                 QStringLiteral(
                     "^Save flash\\|.*/Brelix flash \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d\\.bin$"))
                 .match(proposed)
                 .hasMatch(),
             qPrintable(proposed));
    QTRY_VERIFY(!dialog.isBusy());
    QCOMPARE(logLines(dialog).last(), "Saved 128 KB of flash to " + backup);
}

void TestFirmwareDialog::closeDuringRequest() {
    device->setTiming({40, 10, 2});
    FirmwareDialog dialog(nullptr);
    dialog.show();
    QVERIFY(dialog.startWrite(firmware, false));
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("firmwareButtonBox"))
        ->button(QDialogButtonBox::Close)
        ->click();
    // Close only hides the dialog; the object lives on in this scope and the write goes on to its
    // end and is logged as usual.
    QVERIFY(dialog.isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 20000);
    QCOMPARE(logLines(dialog).last(), QStringLiteral("Firmware written"));
}

void TestFirmwareDialog::destructionWaitsForTheRequest() {
    device->setTiming({40, 10, 2});
    {
        // The inner scope destroys the dialog in the middle of a write.
        FirmwareDialog dialog(nullptr);
        dialog.show();
        QVERIFY(dialog.startWrite(firmware, false));
        // Waits until the device has received a request. Otherwise the scope could end before the
        // write had really begun.
        QTRY_VERIFY(!device->requests().isEmpty()); // running
    }
    // There is no wait before this comparison, so it holds only if the destructor blocks until the
    // whole image is written.
    QCOMPARE(device->flash().left(16384), patternBytes(16384));
}

void TestFirmwareDialog::enterDfuAndItsCheck() {
    // With no DFU device on the host, the check after the restart request finds nothing and has to
    // report it.
    simUsbHost().removeDevice(kId);
    FirmwareDialog dialog(nullptr);
    dialog.setConnected(true);
    dialog.show();
    QSignalSpy asked(&dialog, &FirmwareDialog::enterDfuRequested);
    dialog.findChild<QPushButton*>(QStringLiteral("enterDfuButton"))->click();
    // The dialog does not send the command itself: it emits the signal once and leaves the sending
    // to whoever is connected to it.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(logLines(dialog), QStringList{"Sending 'reset dfu' to the connected Brelix"});
    dialog.hide(); // the check runs whether or not the dialog is visible
    // The message comes only after the dialog has given the Brelix time to appear, so the limit is
    // raised above the default five seconds of QTRY_COMPARE.
    QTRY_COMPARE_WITH_TIMEOUT(logLines(dialog).size(), 2, 15000);
    QVERIFY(logLines(dialog).last().startsWith(
        QLatin1String("No Brelix in DFU mode appeared. Older Brelix Torvi firmware")));
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestFirmwareDialog)
#include "test_firmware_dialog.moc"
