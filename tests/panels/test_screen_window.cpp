/*
 * Checks the window around the screen view: its widgets and texts, live mode, captures after a
 * touch, inversion, and copying and saving the picture. Window builds a fresh ScreenWindow for a
 * test and looks up its controls by object name; the tests click these or call the window's
 * methods, then compare the signals caught by a QSignalSpy and the state of the widgets. Nothing
 * answers the requests the window emits, so images arrive only where a test calls showImage. The
 * save test runs through modal dialogs, whose answers have to be set up before the click that
 * opens them.
 */
#include "file_dialog_answer.h"
#include "i18n/catalogue.h"
#include "panels/screen_view.h"
#include "panels/screen_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QImage picture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB16);
    image.fill(colour);
    return image;
}

// Reads the first argument of each emission, so it fits signals that carry a bool first. The order
// shows the history, such as on and then off.
QList<bool> flagsOf(const QSignalSpy& spy) {
    QList<bool> flags;
    for (const QList<QVariant>& args : spy)
        flags << args.at(0).toBool();
    return flags;
}

// The capture timers a released touch left running.
int pendingCaptures(const ScreenWindow& window) {
    // A released touch starts a single-shot timer of 300 ms as a child of the window. The interval
    // is part of the test, so changing the delay in the window makes this count 0. Each timer that
    // matches all three conditions adds 1.
    int pending = 0;
    for (const QTimer* timer : window.findChildren<QTimer*>())
        pending += timer->isActive() && timer->isSingleShot() && timer->interval() == 300;
    return pending;
}

// Hands the next modal dialog of type D to `handle` once it is up.
template <class D> void whenModal(QObject* owner, std::function<void(D*)> handle) {
    auto* poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, handle] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before the handler runs, because the handler may enter an event loop where
            // another tick would hand it the same dialog again. The timer is inside its own
            // timeout signal here, so it is deleted later, not at once.
            poll->stop();
            poll->deleteLater();
            handle(dialog);
        }
    });
    poll->start();
}

struct Window {
    // Must stay the first member: members are initialised in order of declaration, and the
    // pointers below search this window. They belong to the window, and a name that is not found
    // gives null.
    ScreenWindow window{nullptr};
    QCheckBox* remote = window.findChild<QCheckBox*>("remoteCheck");
    QCheckBox* invert = window.findChild<QCheckBox*>("invertCheck");
    QCheckBox* fit = window.findChild<QCheckBox*>("fitCheck");
    QPushButton* capture = window.findChild<QPushButton*>("captureButton");
    QPushButton* save = window.findChild<QPushButton*>("saveScreenButton");
    QPushButton* copy = window.findChild<QPushButton*>("copyScreenButton");
};

} // namespace

// Each test, and each data row, builds its own Window, so no checkbox, image or timer carries over
// to the next one.
class TestScreenWindow : public QObject {
    Q_OBJECT
private slots:
    void form_data();
    void form();
    void textsAreCatalogueKeys();
    void layout();
    void showImageCountsAndTitles();
    void liveMode_data();
    void liveMode();
    void captureButton();
    void captureAfterReleasedTouch_data();
    void captureAfterReleasedTouch();
    void invertAndFit();
    void copyTakesTheShownImage();
    void saveWritesTheShownImage();
    void saveDialog_data();
    void saveDialog();
};

void TestScreenWindow::form_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("checked"); // -1: not checkable
    // The view has no text of its own; a property that a class does not have reads as an empty
    // string, which is what this row expects.
    QTest::newRow("screenView") << "screenView"
                                << "ScreenView"
                                << ""
                                << "Click or drag to touch the Brelix screen" << -1;
    QTest::newRow("captureButton") << "captureButton"
                                   << "QPushButton"
                                   << "Capture"
                                   << "Read the screen once" << -1;
    QTest::newRow("remoteCheck") << "remoteCheck"
                                 << "QCheckBox"
                                 << "Live remote control"
                                 << "Live screen: the Brelix sends every change. The app's own "
                                    "sweeping pauses meanwhile."
                                 << 0;
    // Fit is the one option that starts checked, and the only checkbox without a tool tip.
    QTest::newRow("fitCheck") << "fitCheck"
                              << "QCheckBox"
                              << "Fit to window"
                              << "" << 1;
    QTest::newRow("invertCheck") << "invertCheck"
                                 << "QCheckBox"
                                 << "Invert colours"
                                 << "Light background, printer friendly: the screen is shown, "
                                    "saved and copied with inverted colours"
                                 << 0;
    QTest::newRow("saveScreenButton") << "saveScreenButton"
                                      << "QPushButton"
                                      << "Save image..."
                                      << "" << -1;
    QTest::newRow("copyScreenButton") << "copyScreenButton"
                                      << "QPushButton"
                                      << "Copy"
                                      << "" << -1;
}

void TestScreenWindow::form() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(int, checked);
    Window w;
    auto* widget = w.window.findChild<QWidget*>(name);
    QVERIFY(widget);
    // findChild<QWidget*> accepts any widget of that name, so the exact class is compared by its
    // meta-object.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // Reading text and checked as properties lets one test serve labels, buttons and the view
    // without casting to each class.
    QCOMPARE(widget->property("text").toString(), text);
    QCOMPARE(widget->toolTip(), toolTip);
    // -1 skips the comparison, since the checked state means nothing for these widgets.
    if (checked >= 0)
        QCOMPARE(widget->property("checked").toBool(), checked == 1);
}

// A text missing from the catalogue has no key to be translated by, so each text set in the form
// must be there letter for letter.
void TestScreenWindow::textsAreCatalogueKeys() {
    QSet<QString> keys;
    for (const char16_t* key : kCatalogueKeys)
        keys.insert(literalText(key));
    Window w;
    QObjectList objects{&w.window};
    // findChildren does not return the object it starts from, so the window is put into the list
    // first, for its title.
    objects += w.window.findChildren<QObject*>();
    int texts = 0;
    for (QObject* object : objects) {
        for (const char* property : {"text", "toolTip", "windowTitle"}) {
            const QString text = object->property(property).toString();
            if (text.isEmpty())
                continue;
            ++texts;
            QVERIFY2(keys.contains(text), qPrintable(object->objectName() + ": " + text));
        }
    }
    // The window title, 6 button and checkbox texts and 4 tool tips make 11. The total shows that
    // the loop really met them, and it has to be raised when a text is added.
    QCOMPARE(texts, 11);
}

void TestScreenWindow::layout() {
    Window w;
    QCOMPARE(w.window.objectName(), QStringLiteral("ScreenWindow"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Brelix screen"));
    QCOMPARE(w.window.size(), QSize(520, 400));
    QVERIFY(w.window.isWindow());
    QVERIFY(w.window.isHidden());
    auto* column = w.window.findChild<QVBoxLayout*>("screenLayout");
    // The named layout must also be the one installed on the window, not just a child object with
    // the right name.
    QVERIFY(column && column == w.window.layout());
    QCOMPARE(column->spacing(), 4);
    QCOMPARE(column->contentsMargins(), QMargins(6, 6, 6, 6));
    QCOMPARE(column->itemAt(0)->widget(), w.window.view());
    auto* buttons = w.window.findChild<QHBoxLayout*>("screenButtons");
    QVERIFY(buttons && column->itemAt(1)->layout() == buttons);
    // The null stands for the stretch at index 4, whose layout item has no widget. It pushes Save
    // and Copy to the right end of the row.
    const QList<QWidget*> order{w.capture, w.remote, w.fit, w.invert, nullptr, w.save, w.copy};
    QCOMPARE(buttons->count(), order.size());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(buttons->itemAt(i)->widget(), order.at(i));
    QVERIFY(buttons->itemAt(4)->spacerItem());
    QCOMPARE(buttons->itemAt(4)->sizeHint(), QSize(10, 0));
    QCOMPARE(buttons->itemAt(4)->expandingDirections(), Qt::Horizontal);
    const QSizePolicy policy = w.window.view()->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(policy.verticalPolicy(), QSizePolicy::Expanding);
    // The view alone takes spare height when the window grows; the row of buttons keeps its own.
    QCOMPARE(policy.verticalStretch(), 1);
    QCOMPARE(w.window.view()->objectName(), QStringLiteral("screenView"));
    QCOMPARE(w.window.view()->minimumSize(), QSize(160, 120));
    QCOMPARE(w.window.view()->cursor().shape(), Qt::PointingHandCursor);
}

void TestScreenWindow::showImageCountsAndTitles() {
    Window w;
    QCOMPARE(w.window.updateCount(), 0);
    const QImage image = picture(QSize(480, 320), Qt::red);
    w.window.showImage(image);
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Brelix screen 480 x 320"));
    QCOMPARE(w.window.view()->currentImage(), image);
    // The count tells how many images arrived, not how many differed: two equal images make 2, and
    // the blue one makes 3.
    w.window.showImage(image); // the same content counts again
    QCOMPARE(w.window.updateCount(), 2);
    w.window.showImage(picture(QSize(320, 240), Qt::blue));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Brelix screen 320 x 240"));
    QCOMPARE(w.window.updateCount(), 3);
}

// The steps are replayed in order; `requests` lists the values of remoteRequested in order, and
// `live` is the state of the checkbox at the end.
void TestScreenWindow::liveMode_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("requests");
    QTest::addColumn<bool>("live");
    QTest::newRow("check") << QStringList{"check"} << QList<bool>{true} << true;
    // A step "check" is a click, so the second one unchecks.
    QTest::newRow("check, uncheck")
        << QStringList{"check", "check"} << QList<bool>{true, false} << false;
    // Hiding ends live mode as if the user had unchecked the box: the request to stop goes out and
    // the box is cleared.
    QTest::newRow("hiding while live leaves it")
        << QStringList{"check", "hide"} << QList<bool>{true, false} << false;
    QTest::newRow("hiding while not live asks nothing")
        << QStringList{"hide"} << QList<bool>{} << false;
    QTest::newRow("showing again does not come back")
        << QStringList{"check", "hide", "show"} << QList<bool>{true, false} << false;
    // A reset clears the box without a signal, unlike a click. The next click therefore asks for
    // live mode again and does not switch it off.
    QTest::newRow("reset asks nothing")
        << QStringList{"check", "reset"} << QList<bool>{true} << false;
    QTest::newRow("reset, then live again")
        << QStringList{"check", "reset", "check"} << QList<bool>{true, true} << true;
    // The box stays checked across the new connection, so the request is simply repeated and true
    // appears twice in a row.
    QTest::newRow("a new connection asks again while checked")
        << QStringList{"check", "resume"} << QList<bool>{true, true} << true;
    QTest::newRow("a new connection asks nothing while unchecked")
        << QStringList{"check", "reset", "resume"} << QList<bool>{true} << false;
}

void TestScreenWindow::liveMode() {
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, requests);
    QFETCH(bool, live);
    Window w;
    // The window must be visible before the steps run, as "hide" is about a window that goes from
    // shown to hidden. The spy comes after it and sees only what the steps cause.
    w.window.show();
    QSignalSpy spy(&w.window, &ScreenWindow::remoteRequested);
    for (const QString& step : steps) {
        if (step == "check")
            w.remote->click();
        else if (step == "hide")
            w.window.close();
        else if (step == "show")
            w.window.show();
        else if (step == "reset")
            w.window.resetLive();
        else if (step == "resume")
            w.window.resumeLive();
    }
    QCOMPARE(flagsOf(spy), requests);
    QCOMPARE(w.remote->isChecked(), live);
    // Capturing by hand is offered exactly when live mode is off.
    QCOMPARE(w.capture->isEnabled(), !live);
}

void TestScreenWindow::captureButton() {
    Window w;
    QSignalSpy spy(&w.window, &ScreenWindow::captureRequested);
    w.capture->click();
    QCOMPARE(spy.count(), 1);
}

// The flags are the `down` values of the touches in order; only false, a release, leads to a
// capture, and only outside live mode.
void TestScreenWindow::captureAfterReleasedTouch_data() {
    QTest::addColumn<bool>("live");
    QTest::addColumn<QList<bool>>("touches"); // down flags
    QTest::addColumn<int>("captures");
    QTest::newRow("release") << false << QList<bool>{true, true, false} << 1;
    QTest::newRow("press and drag only") << false << QList<bool>{true, true} << 0;
    // The second release does not restart or replace the first one's timer: two timers run side by
    // side.
    QTest::newRow("two releases, two captures")
        << false << QList<bool>{true, false, true, false} << 2;
    QTest::newRow("live: the device sends by itself") << true << QList<bool>{true, false} << 0;
}

void TestScreenWindow::captureAfterReleasedTouch() {
    QFETCH(bool, live);
    QFETCH(QList<bool>, touches);
    QFETCH(int, captures);
    Window w;
    if (live)
        w.remote->click();
    QSignalSpy touched(&w.window, &ScreenWindow::touchRequested);
    QSignalSpy captured(&w.window, &ScreenWindow::captureRequested);
    // The view's signal is emitted directly, without mouse events. The points i, 2 * i differ from
    // touch to touch, so the comparison below also catches swapped or repeated ones.
    for (int i = 0; i < touches.size(); ++i)
        emit w.window.view()->touched(QPoint(i, 2 * i), touches.at(i));
    QCOMPARE(touched.count(), touches.size());
    for (int i = 0; i < touches.size(); ++i) {
        QCOMPARE(touched.at(i).at(0).toPoint(), QPoint(i, 2 * i));
        QCOMPARE(touched.at(i).at(1).toBool(), touches.at(i));
    }
    // The touches are passed on at once, the captures are not: right after the loop none is
    // requested yet and only the timers exist.
    QCOMPARE(captured.count(), 0);
    QCOMPARE(pendingCaptures(w.window), captures);
    QTRY_COMPARE(captured.count(), captures);
    // For rows that expect 0 the line above succeeds immediately, so waiting until no timer is
    // left gives a surplus capture its chance to appear before the last comparison. It also shows
    // that the timers remove themselves after firing.
    QTRY_COMPARE(w.window.findChildren<QTimer*>().size(), 0);
    QCOMPARE(captured.count(), captures);
}

void TestScreenWindow::invertAndFit() {
    Window w;
    QSignalSpy changed(&w.window, &ScreenWindow::invertChanged);
    w.window.setInverted(true);
    QVERIFY(w.invert->isChecked());
    QVERIFY(w.window.view()->isInverting());
    // Setting the value it already has emits nothing. The list below therefore holds true from the
    // first call and false from the click.
    w.window.setInverted(true);
    w.invert->click();
    // The list is in parentheses because the preprocessor would otherwise split the macro argument
    // at the comma inside the braces.
    QCOMPARE(flagsOf(changed), (QList<bool>{true, false}));
    QVERIFY(!w.window.view()->isInverting());

    QVERIFY(w.window.view()->isFit());
    w.fit->click();
    QVERIFY(!w.window.view()->isFit());
    w.fit->click();
    QVERIFY(w.window.view()->isFit());
}

void TestScreenWindow::copyTakesTheShownImage() {
    Window w;
    w.window.showImage(picture(QSize(48, 32), Qt::red));
    for (bool inverted : {false, true}) {
        w.window.setInverted(inverted);
        w.copy->click();
        const QImage copied = QGuiApplication::clipboard()->image(QClipboard::Clipboard);
        // The clipboard may hand the image back in another pixel format, and images of different
        // formats need not compare equal, so it is converted to the view's RGB16 first.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB16), w.window.view()->shownImage());
        QCOMPARE(copied.pixelColor(0, 0), inverted ? QColor(Qt::cyan) : QColor(Qt::red));
    }
}

void TestScreenWindow::saveWritesTheShownImage() {
    QTemporaryDir dir;
    Window w;
    QString error;
    // Without a picture saving fails with a message and must not leave an empty file behind.
    QVERIFY(!w.window.saveImageTo(dir.filePath("none.png"), error));
    QCOMPARE(error, QStringLiteral("no screen captured yet"));
    QVERIFY(!QFileInfo::exists(dir.filePath("none.png")));

    w.window.showImage(picture(QSize(48, 32), Qt::red));
    // PNG and BMP both keep pixels exactly, so the file read back can be compared with the shown
    // image. The second pass of the inner loop also writes over the file of the first.
    for (const QString& name : {QStringLiteral("shot.png"), QStringLiteral("shot.bmp")}) {
        for (bool inverted : {false, true}) {
            w.window.setInverted(inverted);
            QVERIFY2(w.window.saveImageTo(dir.filePath(name), error), qPrintable(error));
            const QImage saved = QImageReader(dir.filePath(name)).read();
            QCOMPARE(saved.convertToFormat(QImage::Format_RGB16), w.window.view()->shownImage());
            QCOMPARE(saved.pixelColor(0, 0), inverted ? QColor(Qt::cyan) : QColor(Qt::red));
        }
    }
}

void TestScreenWindow::saveDialog_data() {
    QTest::addColumn<QString>("name"); // empty: cancelled
    QTest::addColumn<QString>("warning");
    QTest::newRow("saved") << "chosen.png"
                           << "";
    QTest::newRow("cancelled") << ""
                               << "";
    // %1 takes the full path, which is known only once the temporary folder exists. The dialog
    // accepts the unknown suffix; the write is what fails.
    QTest::newRow("failure is reported") << "chosen.xyz"
                                         << "Cannot save %1: unsupported image format \"xyz\"";
}

// The Save button through the file dialog, and the warning for a failed write.
void TestScreenWindow::saveDialog() {
    QFETCH(QString, name);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    Window w;
    w.window.showImage(picture(QSize(48, 32), Qt::red));
    DialogSeen seen;
    // Armed before the click, because save->click() does not return until the dialogs it opens are
    // closed.
    answerFileDialog(path, &seen);
    QObject owner;
    QString warned;
    // The file dialog comes up first and is not a QMessageBox, so this poll passes over it and
    // waits for the warning. In the other rows no box appears and `warned` stays empty.
    whenModal<QMessageBox>(&owner, [&](QMessageBox* box) {
        warned = box->text();
        box->close();
    });
    w.save->click();

    QVERIFY(seen.seen);
    QCOMPARE(seen.title, QStringLiteral("Save screen"));
    const QString suggested = QFileInfo(seen.selected).fileName();
    // The suggested name contains the current time, so only its form is compared, as in "Brelix
    // screen 2024-01-05 09-03-07.png". The time uses dashes, since a colon is not allowed in
    // Windows file names.
    QVERIFY2(
        QRegularExpression(QStringLiteral(R"(^Brelix screen \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$)"))
            .match(suggested)
            .hasMatch(),
        qPrintable(suggested));
    QCOMPARE(seen.filters, (QStringList{"PNG (*.png)", "Bitmap (*.bmp)"}));
    // arg() on an empty string would log a missing placeholder, so rows without a warning are
    // compared with an empty string directly.
    QCOMPARE(warned, warning.isEmpty() ? QString() : warning.arg(path));
    // A file exists only after a successful save: a cancelled row has no path, and a refused
    // format must leave nothing behind.
    QCOMPARE(QFileInfo::exists(path), !path.isEmpty() && warning.isEmpty());
}

QTEST_MAIN(TestScreenWindow)
#include "test_screen_window.moc"
