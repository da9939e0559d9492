// The firmware dialog in the main window with the simulator: Tools > Firmware update writes a
// file to the simulated Brelix in DFU mode, which leaves DFU and comes back on "reset dfu".
#include "firmware/firmware_dialog.h"
#include "firmware/sim/sim_usb_host.h"
#include "modal_watch.h"
#include "panels/console_window.h"
#include "ui/main_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// No shared fixture here: both tests build their own window with its settings file in a temporary
// folder.
class TestWindowFirmware : public QObject {
    Q_OBJECT
private slots:
    void writeVerifyLeaveWithTheSimulator();
    void resetDfuBringsTheBootloaderBack_data();
    void resetDfuBringsTheBootloaderBack();
};

void TestWindowFirmware::writeVerifyLeaveWithTheSimulator() {
    // Declared before the window and therefore destroyed after it, so the folder still exists
    // while the window shuts down.
    QTemporaryDir dir;
    MainWindow window(true, dir.filePath(QStringLiteral("Brelix-App.ini")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* dialog = window.findChild<FirmwareDialog*>(QStringLiteral("firmwareDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->parent(), &window);
    QVERIFY(dialog->isHidden());
    auto button = [dialog](const char* name) {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    };

    window.findChild<QAction*>(QStringLiteral("actionFirmware"))->trigger();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->devices().size(), 1);
    QCOMPARE(dialog->devices().first().driver, QStringLiteral("sim"));
    // Entering DFU needs a connection to the analyser. The bootloader is already listed here, but
    // that alone must not enable the button.
    QVERIFY(!button("enterDfuButton")->isEnabled());

    window.connectToPort(QStringLiteral("sim:torvi"));
    QTRY_VERIFY_WITH_TIMEOUT(button("enterDfuButton")->isEnabled(), 20000);

    const QString file = dir.filePath(QStringLiteral("brelix.bin"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // 20000 equal bytes are enough for the simulator. The file must be closed before the upload so
    // that all bytes are on disk when the dialog reads it.
    out.write(QByteArray(20000, '\x5a'));
    out.close();
    dialog->findChild<QLineEdit*>(QStringLiteral("firmwareEdit"))->setText(file);
    // Armed before the click because the upload asks for confirmation first, and a modal box would
    // hold up the lines after it until it is answered.
    whenModalOpen<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    button("uploadButton")->click();
    // The click returns while the work is still running. It goes on in the event loop, which the
    // QTRY line below keeps turning for up to 30 seconds.
    QVERIFY(dialog->isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 30000);
    QVERIFY2(dialog->logText().endsWith(QLatin1String("Firmware written and verified")),
             qPrintable(dialog->logText()));
    QCOMPARE(dialog->findChild<QProgressBar*>(QStringLiteral("dfuProgress"))->value(), 100);

    button("leaveDfuButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 30000);
    QVERIFY(dialog->logText().endsWith(QLatin1String("The Brelix starts its firmware")));
    // Once the firmware runs, the bootloader is no longer a device. The list must be empty here,
    // or the single entry awaited below would prove nothing.
    QVERIFY(dialog->devices().isEmpty());

    // "reset dfu" to the simulated analyser brings the bootloader back.
    button("enterDfuButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(MainWindowProbe(window).sentLines().count("reset dfu"), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->devices().size(), 1, 5000);

    // Disconnects and waits until the button is disabled, so the window closes only after the
    // connection has ended.
    window.findChild<QPushButton*>(QStringLiteral("connectButton"))->click(); // disconnect
    QTRY_VERIFY_WITH_TIMEOUT(!button("enterDfuButton")->isEnabled(), 20000);
    window.close();
}

enum class SentBy { Console, Script, DialogButton };
// Lets the enum be stored in a QVariant, which is how Qt Test keeps the values of a data column.
Q_DECLARE_METATYPE(SentBy)

void TestWindowFirmware::resetDfuBringsTheBootloaderBack_data() {
    QTest::addColumn<SentBy>("sentBy");
    QTest::newRow("typed into the console") << SentBy::Console;
    QTest::newRow("a script's send") << SentBy::Script;
    QTest::newRow("the firmware dialog's button") << SentBy::DialogButton;
}

// However "reset dfu" reaches the simulated analyser, its bootloader is listed again.
void TestWindowFirmware::resetDfuBringsTheBootloaderBack() {
    QFETCH(SentBy, sentBy);
    restartSimulatedBrelixInDfu(); // whatever an earlier row left
    QTemporaryDir dir;
    MainWindow window(true, dir.filePath(QStringLiteral("Brelix-App.ini")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* dialog = window.findChild<FirmwareDialog*>(QStringLiteral("firmwareDialog"));
    window.findChild<QAction*>(QStringLiteral("actionFirmware"))->trigger();
    QTRY_COMPARE(dialog->devices().size(), 1);
    window.connectToPort(QStringLiteral("sim:torvi"));
    auto* enterDfu = dialog->findChild<QPushButton*>(QStringLiteral("enterDfuButton"));
    QTRY_VERIFY_WITH_TIMEOUT(enterDfu->isEnabled(), 20000);
    // Leaves DFU directly, without the dialog's button, and waits for the empty list. A device
    // that shows up later must then have come from "reset dfu".
    QVERIFY(dialog->startLeave());
    QTRY_VERIFY_WITH_TIMEOUT(dialog->devices().isEmpty(), 20000);

    switch (sentBy) {
    case SentBy::Console: {
        ConsoleWindow* console = MainWindowProbe(window).consoleWindow();
        console->findChild<QLineEdit*>(QStringLiteral("commandEdit"))
            ->setText(QStringLiteral("reset dfu"));
        console->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
        break;
    }
    case SentBy::Script:
        // The command's words are passed one by one, yet they must go out as the single line
        // "reset dfu" that is counted below.
        QVERIFY(window.perform(QStringLiteral("send"),
                               {QStringLiteral("reset"), QStringLiteral("dfu")}));
        break;
    case SentBy::DialogButton:
        enterDfu->click();
        break;
    }
    // Exactly one line is expected whichever way was used, so a command sent twice fails as well
    // as one that was never sent.
    QTRY_COMPARE_WITH_TIMEOUT(MainWindowProbe(window).sentLines().count("reset dfu"), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->devices().size(), 1, 5000);
    window.close();
}

QTEST_MAIN(TestWindowFirmware)
#include "test_window_firmware.moc"
