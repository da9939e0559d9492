// The main window's screen window against the simulator: the Screen action and its first
// capture, live mode that follows the device and stops the scan, clicks that reach the
// device, the end of live mode on hiding and on disconnection, and what the settings file
// keeps of it.
#include "panels/screen_view.h"
#include "panels/screen_window.h"
#include "ui/main_window_ui.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kConnectMs = 10000;

quint16 pixelAt(const QImage& image, QPoint p) {
    return reinterpret_cast<const quint16*>(image.constScanLine(p.y()))[p.x()];
}

struct ScreenFixture {
    WindowFixture f;

    void open(bool sim = true) { f.open(sim); }
    void connectTo(const char* port) { f.connectTo(port); }
    MainWindowUi& ui() { return f.probe().ui(); }
    ScreenWindow* window() { return f.probe().screenWindow(); }
    ScreenView* view() { return window()->view(); }
    QCheckBox* remote() { return window()->findChild<QCheckBox*>(QStringLiteral("remoteCheck")); }
    QCheckBox* invert() { return window()->findChild<QCheckBox*>(QStringLiteral("invertCheck")); }
    QPushButton* captureButton() {
        return window()->findChild<QPushButton*>(QStringLiteral("captureButton"));
    }
    qsizetype sent(const QString& line) { return f.probe().sentLines().count(line); }
    void showScreen() {
        ui().actionScreen->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    // A left click on an LCD pixel of the view; the pixel the view maps it to.
    QPoint click(QPoint lcd) {
        const QPoint at = view()->fromLcd(lcd).toPoint();
        QTest::mouseClick(view(), Qt::LeftButton, {}, at);
        return view()->toLcd(at);
    }
};

} // namespace

class TestWindowScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void screenActionCapturesOnce();
    void liveModeFollowsTheDevice();
    void touchOutsideLiveModeCapturesAfter();
    void disconnectionEndsLiveMode();
    void liveModeTickedBeforeConnecting();
    void storedInversionAndGeometry();
};

// Created hidden as a child of the window; the Screen action shows it, and captures only
// while connected and only until a picture has arrived.
void TestWindowScreen::screenActionCapturesOnce() {
    ScreenFixture t;
    t.open();
    ScreenWindow* w = t.f.child<ScreenWindow>("screenWindow");
    QVERIFY(w);
    QCOMPARE(w, t.window());
    QCOMPARE(w->parentWidget(), t.f.window.get());
    QVERIFY(w->isWindow());
    QVERIFY(!w->isVisible());

    t.showScreen();
    QTRY_VERIFY(w->isActiveWindow());
    QTest::qWait(200);
    QCOMPARE(t.sent(QStringLiteral("capture rle")), 0);
    QVERIFY(t.view()->currentImage().isNull());
    w->close();
    QVERIFY(!w->isVisible());

    t.connectTo("sim:torvi");
    t.showScreen();
    QTRY_COMPARE_WITH_TIMEOUT(w->updateCount(), 1, 5000);
    QCOMPARE(t.sent(QStringLiteral("capture rle")), 1);
    QCOMPARE(t.view()->currentImage().size(), QSize(480, 320));
    QCOMPARE(pixelAt(t.view()->currentImage(), QPoint(0, 0)), quint16(0x4208));
    QCOMPARE(w->windowTitle(), QStringLiteral("Brelix screen 480 x 320"));
    t.showScreen(); // a picture is there: nothing more is asked
    QTest::qWait(300);
    QCOMPARE(t.sent(QStringLiteral("capture rle")), 1);
    QCOMPARE(w->updateCount(), 1);
}

// The whole road: live mode stops the running scan and streams the device's screen, a click
// reaches the device and its mark comes back, and leaving gives the scan back.
void TestWindowScreen::liveModeFollowsTheDevice() {
    ScreenFixture t;
    t.open();
    t.connectTo("sim:torvi");
    QTest::mouseClick(t.ui().scanButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(t.f.session().scanMode(), ScanMode::Continuous, 5000);
    t.showScreen();
    QTRY_COMPARE_WITH_TIMEOUT(t.window()->updateCount(), 1, 5000);

    t.remote()->click();
    QVERIFY(!t.captureButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("refresh rle")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(t.f.session().scanMode(), ScanMode::Off, 5000);
    QVERIFY(!t.ui().scanButton->isChecked());
    // The device's animation arrives picture after picture.
    const int before = t.window()->updateCount();
    QTRY_VERIFY_WITH_TIMEOUT(t.window()->updateCount() >= before + 5, 5000);
    QCOMPARE(t.sent(QStringLiteral("capture rle")), 2); // the first picture of live mode

    const QPoint lcd = t.click(QPoint(240, 160));
    const QString touch = QStringLiteral("touch %1 %2").arg(lcd.x()).arg(lcd.y());
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("release")), 1, 3000);
    QCOMPARE(t.sent(touch), 1);
    QTRY_COMPARE_WITH_TIMEOUT(pixelAt(t.view()->currentImage(), lcd), quint16(0xffff), 3000);
    QTest::qWait(400);
    QCOMPARE(t.sent(QStringLiteral("capture rle")), 2); // live: no capture after the touch

    t.remote()->click();
    QVERIFY(t.captureButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("refresh off")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(t.f.session().scanMode(), ScanMode::Continuous, 5000);
    QVERIFY(t.ui().scanButton->isChecked());

    // Hiding the window leaves live mode.
    t.remote()->click();
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("refresh rle")), 2, 5000);
    t.window()->hide();
    QVERIFY(!t.remote()->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("refresh off")), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(t.f.session().scanMode(), ScanMode::Continuous, 5000);
    t.ui().scanButton->click();
}

// Outside live mode a click goes through the queue and a capture 300 ms after the release
// shows what it did.
void TestWindowScreen::touchOutsideLiveModeCapturesAfter() {
    ScreenFixture t;
    t.open();
    t.connectTo("sim:basic");
    t.showScreen();
    QTRY_COMPARE_WITH_TIMEOUT(t.window()->updateCount(), 1, 5000);
    QCOMPARE(t.view()->currentImage().size(), QSize(320, 240));
    const QPoint lcd = t.click(QPoint(50, 70));
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("release")), 1, 3000);
    QCOMPARE(t.sent(QStringLiteral("touch %1 %2").arg(lcd.x()).arg(lcd.y())), 1);
    QTRY_COMPARE_WITH_TIMEOUT(t.window()->updateCount(), 2, 5000);
    QCOMPARE(t.sent(QStringLiteral("capture rle")), 2);
    QCOMPARE(pixelAt(t.view()->currentImage(), lcd), quint16(0xffff));
}

// A lost device ends live mode quietly: the box is cleared without a request, the last
// picture stays.
void TestWindowScreen::disconnectionEndsLiveMode() {
    ScreenFixture t;
    t.open();
    t.connectTo("sim:torvi");
    t.showScreen();
    t.remote()->click();
    QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("refresh rle")), 1, 5000);
    QSignalSpy requests(t.window(), &ScreenWindow::remoteRequested);
    t.ui().connectButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.f.session().analyzerOpen(), kConnectMs);
    QVERIFY(!t.remote()->isChecked());
    QVERIFY(t.captureButton()->isEnabled());
    QCOMPARE(requests.count(), 0);
    QCOMPARE(t.view()->currentImage().size(), QSize(480, 320));
}

// A box ticked while no device is there starts the stream with the connection, each time;
// a box cleared by a lost connection starts nothing at the next one.
void TestWindowScreen::liveModeTickedBeforeConnecting() {
    ScreenFixture t;
    t.open();
    t.showScreen();
    for (int round = 1; round <= 2; ++round) {
        t.remote()->click();
        QVERIFY(t.remote()->isChecked());
        t.connectTo("sim:torvi");
        QTRY_COMPARE_WITH_TIMEOUT(t.sent(QStringLiteral("refresh rle")), round, 5000);
        const int before = t.window()->updateCount();
        QTRY_VERIFY_WITH_TIMEOUT(t.window()->updateCount() >= before + 5, 5000);
        QVERIFY(t.remote()->isChecked());
        QVERIFY(!t.captureButton()->isEnabled());
        t.ui().connectButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!t.f.session().analyzerOpen(), kConnectMs);
        QVERIFY(!t.remote()->isChecked());
    }

    t.connectTo("sim:torvi");
    // The capture queues behind anything the connection asked for.
    const int before = t.window()->updateCount();
    t.captureButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(t.window()->updateCount(), before + 1, 5000);
    QCOMPARE(t.sent(QStringLiteral("refresh rle")), 2);
    QVERIFY(!t.remote()->isChecked());
}

void TestWindowScreen::storedInversionAndGeometry() {
    ScreenFixture t;
    t.f.writeIni("[screen]\ninvert=true\n");
    t.open(false);
    QVERIFY(t.invert()->isChecked());
    QVERIFY(t.view()->isInverting());
    QVERIFY(t.f.probe().settings().screenInvert);

    t.showScreen();
    const QSize size = t.window()->minimumSizeHint().expandedTo(QSize(520, 400)) + QSize(41, 23);
    t.window()->resize(size);
    t.invert()->click();
    QVERIFY(!t.f.probe().settings().screenInvert);
    t.f.close();
    {
        const QSettings file(t.f.iniPath, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("screen/invert")).toBool(), false);
        QVERIFY(!file.value(QStringLiteral("tools/screen_geometry")).toByteArray().isEmpty());
    }

    t.open(false);
    QVERIFY(!t.invert()->isChecked());
    QCOMPARE(t.window()->size(), size);
    t.invert()->click();
    t.f.close();
    const QSettings file(t.f.iniPath, QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("screen/invert")).toBool(), true);
}

QTEST_MAIN(TestWindowScreen)
#include "test_window_screen.moc"
