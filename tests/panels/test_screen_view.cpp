/*
 * Checks the geometry, touch signals, colour inversion and painting of a ScreenView on its own.
 * Fixture gives a view its widget size, fit mode and image; the tests then compare rectangles and
 * coordinates, replay mouse steps through sendMouse and read the resulting signals with touchesOf,
 * or sample a grabbed picture. Many rows share one geometry, a 480 x 320 image fitted into a 600 x
 * 300 widget: the scale is min(600 / 480, 300 / 320) = 0.9375, so the image is shown 450 x 300
 * from x = 75, with a border 75 wide on either side.
 */
#include "panels/screen_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// RGB16 keeps 5, 6 and 5 bits per channel. Colours whose channels are 0 or 255, such as black, red
// and cyan, survive that exactly, so the tests can compare them without a tolerance.
QImage picture(QSize size, QColor colour = Qt::black) {
    QImage image(size, QImage::Format_RGB16);
    image.fill(colour);
    return image;
}

// A view of `widget` size holding an image of `image` size (none when empty).
struct Fixture {
    ScreenView view;
    // The view is resized but not shown, so its geometry has to follow the widget size alone. An
    // empty QSize() skips setImage and leaves the view as it was constructed.
    Fixture(QSize widget, QSize image, bool fit = true) {
        view.resize(widget);
        view.setFit(fit);
        if (!image.isEmpty())
            view.setImage(picture(image));
    }
};

// One mouse event as the window system delivers it: "press L 100 50", "move 10 150",
// "release R 3 4"; moves carry the buttons held since the presses.
void sendMouse(QWidget* widget, const QString& step, Qt::MouseButtons& held) {
    // Four words are a press or release with its button, three are a move: "move 10 150" has its
    // coordinates at 1 and 2, "press L 100 50" at 2 and 3. A button word other than L counts as
    // the right button.
    const QStringList words = step.split(' ');
    const bool hasButton = words.size() == 4;
    const Qt::MouseButton button =
        !hasButton ? Qt::NoButton : (words.at(1) == "L" ? Qt::LeftButton : Qt::RightButton);
    const QPointF at(words.at(hasButton ? 2 : 1).toDouble(),
                     words.at(hasButton ? 3 : 2).toDouble());
    QEvent::Type type = QEvent::MouseMove;
    // The buttons a QMouseEvent carries are those held after the event: a press includes its own
    // button, a release no longer does. The caller owns `held` and must pass the same variable
    // through a whole sequence, or a later move would look like a hover.
    if (words.first() == "press") {
        type = QEvent::MouseButtonPress;
        held |= button;
    } else if (words.first() == "release") {
        type = QEvent::MouseButtonRelease;
        held &= ~button;
    }
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack and the signals it causes are in the spy on return.
    QApplication::sendEvent(widget, &event);
}

// Turns each emission, a point and a down flag, into text such as "down 240 160" in order of
// emission, so that a failed comparison shows the touches in the form the data rows use.
QStringList touchesOf(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& args : spy) {
        const QPoint lcd = args.at(0).toPoint();
        out << QStringLiteral("%1 %2 %3")
                   .arg(args.at(1).toBool() ? "down" : "up")
                   .arg(lcd.x())
                   .arg(lcd.y());
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test
// itself: it fills the table whose rows the slot of the same name then runs through, one call a
// row.
class TestScreenView : public QObject {
    Q_OBJECT
private slots:
    void targetRect_data();
    void targetRect();
    void toLcd_data();
    void toLcd();
    void fromLcd_data();
    void fromLcd();
    void everyPixelRoundTrips();
    void sizeHintFollowsTheImage();
    void touches_data();
    void touches();
    void inversion();
    void painting_data();
    void painting();
};

void TestScreenView::targetRect_data() {
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QRectF>("target");
    // The height limits the scale: 480 * 0.9375 = 450, and (600 - 450) / 2 = 75 is left on each
    // side.
    QTest::newRow("fit, wide widget")
        << QSize(600, 300) << QSize(480, 320) << true << QRectF(75, 0, 450, 300);
    QTest::newRow("fit, tall widget")
        << QSize(320, 480) << QSize(320, 240) << true << QRectF(0, 120, 320, 240);
    QTest::newRow("fit scales up")
        << QSize(640, 480) << QSize(320, 240) << true << QRectF(0, 0, 640, 480);
    // Without fit the scale is 1 and the image stays centred, so a larger image gets a negative
    // origin: (400 - 480) / 2 = -40 and (300 - 320) / 2 = -10.
    QTest::newRow("own size, larger than the widget")
        << QSize(400, 300) << QSize(480, 320) << false << QRectF(-40, -10, 480, 320);
    QTest::newRow("own size, centred")
        << QSize(500, 300) << QSize(320, 240) << false << QRectF(90, 30, 320, 240);
    // Without an image the target is the whole widget, not an empty rectangle.
    QTest::newRow("no image") << QSize(500, 300) << QSize() << true << QRectF(0, 0, 500, 300);
}

void TestScreenView::targetRect() {
    QFETCH(QSize, widget);
    QFETCH(QSize, image);
    QFETCH(bool, fit);
    QFETCH(QRectF, target);
    Fixture f(widget, image, fit);
    QCOMPARE(f.view.targetRect(), target);
}

void TestScreenView::toLcd_data() {
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("lcd");
    const QSize wide(600, 300);
    QTest::newRow("top left of the image") << wide << true << QPointF(75, 0) << QPoint(0, 0);
    // (524.9 - 75) / 0.9375 = 479.89 and 299.9 / 0.9375 = 319.89; the fraction is dropped, since
    // rounding would give pixel 480, 320, one past the image.
    QTest::newRow("bottom right") << wide << true << QPointF(524.9, 299.9) << QPoint(479, 319);
    QTest::newRow("left border") << wide << true << QPointF(10, 150) << QPoint(0, 160);
    // (74.5 - 75) / 0.9375 is about -0.53, which belongs to column 0 only because points outside
    // are moved to the nearest edge pixel.
    QTest::newRow("just left of the image") << wide << true << QPointF(74.5, 10) << QPoint(0, 10);
    QTest::newRow("right border") << wide << true << QPointF(590, 1) << QPoint(479, 1);
    // 1e300 does not fit into an int, so the coordinate has to be limited while it is still
    // floating point; converting first would be undefined.
    QTest::newRow("far outside") << wide << true << QPointF(1e300, -1e300) << QPoint(479, 0);
    QTest::newRow("own size") << QSize(400, 300) << false << QPointF(0, 0) << QPoint(40, 10);
}

void TestScreenView::toLcd() {
    QFETCH(QSize, widget);
    QFETCH(bool, fit);
    QFETCH(QPointF, point);
    QFETCH(QPoint, lcd);
    Fixture f(widget, QSize(480, 320), fit);
    QCOMPARE(f.view.toLcd(point), lcd);
}

void TestScreenView::fromLcd_data() {
    QTest::addColumn<QPoint>("lcd");
    QTest::addColumn<QPointF>("point");
    // A pixel maps to its centre, not its corner: 75 + 479.5 * 0.9375 = 524.53125 and 319.5 *
    // 0.9375 = 299.53125.
    QTest::newRow("last pixel") << QPoint(479, 319) << QPointF(524.53125, 299.53125);
    QTest::newRow("first pixel") << QPoint(0, 0) << QPointF(75.46875, 0.46875);
}

void TestScreenView::fromLcd() {
    QFETCH(QPoint, lcd);
    QFETCH(QPointF, point);
    Fixture f(QSize(600, 300), QSize(480, 320));
    QCOMPARE(f.view.fromLcd(lcd), point);
}

// fromLcd answers with a pixel's centre, half a pixel from the edges where toLcd changes its
// result, so rounding errors must not move any pixel to its neighbour, whatever the scale or
// origin.
void TestScreenView::everyPixelRoundTrips() {
    for (const QSize image : {QSize(320, 240), QSize(480, 320)}) {
        // 161 x 121 is the hard case: fitted, a 480 pixel wide image gets about a third of a
        // widget pixel for each LCD pixel; at its own size it starts at the half coordinate (161 -
        // 480) / 2 = -159.5.
        for (const QSize widget : {QSize(600, 300), QSize(161, 121), QSize(1000, 1000)}) {
            for (bool fit : {true, false}) {
                Fixture f(widget, image, fit);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (f.view.toLcd(f.view.fromLcd(QPoint(x, y))) != QPoint(x, y))
                            QFAIL(qPrintable(QStringLiteral("pixel %1, %2 of %3 x %4 in %5 x %6")
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(image.width())
                                                 .arg(image.height())
                                                 .arg(widget.width())
                                                 .arg(widget.height())));
            }
        }
    }
}

// The layout hears of a new size hint only when the image size changes.
void TestScreenView::sizeHintFollowsTheImage() {
    // A widget whose updateGeometry is called posts a LayoutRequest to a visible parent that has
    // no layout, so counting these events in the parent shows when the view announces a new hint.
    struct LayoutRequests : QWidget {
        int count = 0;
        bool event(QEvent* e) override {
            count += e->type() == QEvent::LayoutRequest;
            return QWidget::event(e);
        }
    } parent;
    auto* view = new ScreenView(&parent);
    parent.show();
    QCoreApplication::processEvents();
    // Showing the parent may itself cause layout requests; they are processed and dropped here so
    // that the count starts with the first image.
    parent.count = 0;

    QCOMPARE(view->sizeHint(), QSize(480, 320));
    // The counts are running totals. The first 320 x 240 image differs from the initial hint of
    // 480 x 320 and makes 1, its repetition adds nothing, and going back to 480 x 320 makes 2.
    const QList<std::pair<QSize, int>> steps{
        {QSize(320, 240), 1}, {QSize(320, 240), 1}, {QSize(480, 320), 2}, {QSize(480, 320), 2}};
    for (const auto& [size, requests] : steps) {
        view->setImage(picture(size, Qt::red));
        QCoreApplication::processEvents();
        QCOMPARE(view->sizeHint(), size);
        QCOMPARE(parent.count, requests);
    }
}

void TestScreenView::touches_data() {
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("touches");
    QTest::newRow("tap") << true << QStringList{"press L 300 150", "release L 300 150"}
                         << QStringList{"down 240 160", "up 240 160"};
    // A touch starts only with a press on the image; moving onto the image afterwards with the
    // button held does not start one.
    QTest::newRow("press in the border emits nothing")
        << true << QStringList{"press L 10 150", "move 300 150", "release L 300 150"}
        << QStringList();
    // Once started, a drag goes on outside the image with its points limited to the edges: 700 -20
    // gives 479 0, and the release at -50 400 gives 0 319.
    QTest::newRow("drag leaves the image and the widget")
        << true
        << QStringList{"press L 75.5 0.5", "move 10 150", "move 700 -20", "release L -50 400"}
        << QStringList{"down 0 0", "down 0 160", "down 479 0", "up 0 319"};
    QTest::newRow("right button emits nothing")
        << true << QStringList{"press R 300 150", "move 310 150", "release R 310 150"}
        << QStringList();
    // The left button alone owns the touch. The right press and release are silent, and the move
    // to 302 still reports down: (302 - 75) / 0.9375 = 242.13.
    QTest::newRow("right release during a drag does not end it")
        << true
        << QStringList{"press L 300 150", "press R 300 150", "release R 301 150", "move 302 150",
                       "release L 303 150"}
        << QStringList{"down 240 160", "down 242 160", "up 243 160"};
    QTest::newRow("release without press")
        << true << QStringList{"release L 300 150"} << QStringList();
    // The move between the two taps has no button held, so it must emit nothing even though a
    // touch came before it.
    QTest::newRow("second touch") << true
                                  << QStringList{"press L 76 1", "release L 76 1", "move 300 150",
                                                 "press L 524 299", "release L 524 299"}
                                  << QStringList{"down 1 1", "up 1 1", "down 478 318",
                                                 "up 478 318"};
    QTest::newRow("no image") << false << QStringList{"press L 300 150", "release L 300 150"}
                              << QStringList();
}

void TestScreenView::touches() {
    QFETCH(bool, hasImage);
    QFETCH(QStringList, events);
    QFETCH(QStringList, touches);
    Fixture f(QSize(600, 300), hasImage ? QSize(480, 320) : QSize());
    QSignalSpy spy(&f.view, &ScreenView::touched);
    Qt::MouseButtons held;
    for (const QString& step : events)
        sendMouse(&f.view, step, held);
    QCOMPARE(touchesOf(spy), touches);
}

void TestScreenView::inversion() {
    ScreenView view;
    QImage image(2, 1, QImage::Format_RGB16);
    // Inverting flips all 16 bits of a pixel: black 0x0000 becomes white 0xffff, and red 0xf800
    // becomes cyan 0x07ff.
    reinterpret_cast<quint16*>(image.scanLine(0))[0] = 0x0000;
    reinterpret_cast<quint16*>(image.scanLine(0))[1] = 0xf800;
    QImage invertedImage = image.copy();
    reinterpret_cast<quint16*>(invertedImage.scanLine(0))[0] = 0xffff;
    reinterpret_cast<quint16*>(invertedImage.scanLine(0))[1] = 0x07ff;

    view.setInvert(true);
    QVERIFY(view.shownImage().isNull()); // nothing to invert yet
    view.setImage(image);
    // currentImage stays the picture as it was set; only shownImage follows the invert flag.
    QCOMPARE(view.currentImage(), image);
    QCOMPARE(view.shownImage(), invertedImage);
    view.setInvert(false);
    QCOMPARE(view.shownImage(), image);
    view.setInvert(true);
    QCOMPARE(view.shownImage(), invertedImage);
    // A new capture is inverted as it arrives; the old inverted copy goes.
    view.setImage(invertedImage);
    QCOMPARE(view.shownImage(), image);
    QCOMPARE(view.currentImage(), invertedImage);
}

void TestScreenView::painting_data() {
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("middle");
    // An invalid middle colour marks the rows without a picture, where painting() looks for the
    // hint text instead.
    QTest::newRow("empty") << false << false << QColor(Qt::black) << QColor();
    QTest::newRow("empty, inverting") << false << true << QColor(Qt::white) << QColor();
    QTest::newRow("red picture") << true << false << QColor(Qt::black) << QColor(Qt::red);
    QTest::newRow("red picture inverted") << true << true << QColor(Qt::white) << QColor(Qt::cyan);
}

void TestScreenView::painting() {
    QFETCH(bool, hasImage);
    QFETCH(bool, invert);
    QFETCH(QColor, border);
    QFETCH(QColor, middle);
    Fixture f(QSize(600, 300), QSize());
    if (hasImage)
        f.view.setImage(picture(QSize(480, 320), Qt::red));
    f.view.setInvert(invert);
    const QImage shot = f.view.grab().toImage();
    // Pixel 5, 5 lies in the border, as the fitted picture starts at x = 75. The border turns
    // white along with an inverted picture.
    QCOMPARE(shot.pixelColor(5, 5), border);
    if (middle.isValid()) {
        QCOMPARE(shot.pixelColor(300, 150), middle);
        return;
    }
    // The hint text, somewhere in the middle rows.
    bool ink = false;
    // The shape of the text depends on the font, so one pixel that differs from the background
    // within 10 rows of the middle is enough.
    for (int y = 140; y < 160; ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink = ink || shot.pixelColor(x, y) != border;
    QVERIFY(ink);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included because the
// Q_OBJECT class is defined in a .cpp, not a header.
QTEST_MAIN(TestScreenView)
#include "test_screen_view.moc"
