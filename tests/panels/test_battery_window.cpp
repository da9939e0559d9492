// The battery plot: readings, axes, readout, clearing, theme and the saved image.
#include "core/app_settings.h"
#include "file_dialog_answer.h"
#include "form_texts.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "modal_answers.h"
#include "panels/battery_window.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

namespace {

// Drives the battery window through its public methods and buttons, then checks what the plot, the
// readout and the saved files show. Each test builds its own Battery, so no reading or axis range
// passes from one test to the next, and table-driven tests run once for each row of their _data
// slot. Readings go in at explicit times counted from this fixed start, which makes the axis
// limits predictable; only readingNow() depends on the clock. Saving opens modal dialogs, so their
// answers are queued before the click that opens them.
constexpr double kStart = 1.7e9; // seconds since the epoch

// Members are initialised in declaration order, so the owner must come before the window and the
// window before the two lookups. A lookup by object name gives null when nothing matches, which
// form() checks for the plot before using it.
struct Battery {
    QWidget owner;
    BatteryWindow* window = new BatteryWindow(&owner);
    QCustomPlot* plot = window->findChild<QCustomPlot*>(QStringLiteral("batteryPlot"));
    QLabel* readout = window->findChild<QLabel*>(QStringLiteral("batteryReadout"));

    // Gives null for an unknown name, and the callers use the result unchecked, so a button
    // renamed in the window has to be renamed here too.
    QPushButton* button(const char* name) {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    // Reads the axis at the time of the call, so a test can compare the range before and after a
    // reading.
    QCPRange volts() const { return plot->yAxis->range(); }
    QCPRange times() const { return plot->xAxis->range(); }
};

} // namespace

class TestBatteryWindow : public QObject {
    Q_OBJECT
private slots:
    void form();
    void readings_data();
    void readings();
    void clearKeepsTheAxes();
    void readingNow();
    void timeTicks_data();
    void timeTicks();
    void theme();
    void saveImage_data();
    void saveImage();
    void clearedFollowsTheLanguage();
};

// Checks the state before any reading arrives: object names, texts, curve style and the default
// axes that the later tests start from.
void TestBatteryWindow::form() {
    Battery b;
    QVERIFY(b.window->isWindow());
    QVERIFY(!b.window->isVisible());
    QCOMPARE(b.window->objectName(), QStringLiteral("BatteryWindow"));
    QCOMPARE(b.window->windowTitle(), QStringLiteral("Brelix battery"));
    QCOMPARE(b.window->size(), QSize(560, 340));
    // Stops here when the plot was not found; the checks below dereference it.
    QVERIFY(b.plot);
    QCOMPARE(b.plot->sizePolicy().verticalStretch(), 1);
    QCOMPARE(b.readout->text(),
             QStringLiteral("No readings yet (the Brelix reports every 6 s while connected)"));
    QCOMPARE(b.button("clearBatteryButton")->text(), QStringLiteral("Clear"));
    QCOMPARE(b.button("saveBatteryButton")->text(), QStringLiteral("Save image..."));
    QVERIFY(b.window->findChild<QLayout*>(QStringLiteral("batteryLayout")));
    QVERIFY(b.window->findChild<QLayout*>(QStringLiteral("batteryButtons")));
    QCOMPARE(textsOutsideCatalogue(b.window), QStringList());

    QCOMPARE(b.plot->graphCount(), 1);
    QCPGraph* graph = b.plot->graph(0);
    QCOMPARE(graph->lineStyle(), QCPGraph::lsLine);
    QCOMPARE(graph->scatterStyle().shape(), QCPScatterStyle::ssDisc);
    QCOMPARE(graph->scatterStyle().size(), 3.0);
    // The cast gives null when the axis has another kind of ticker, so it is verified before the
    // format is read.
    auto ticker = b.plot->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
    QVERIFY(ticker);
    QCOMPARE(ticker->dateTimeFormat(), QStringLiteral("hh:mm"));
    QCOMPARE(ticker->dateTimeSpec(), Qt::LocalTime);
    QCOMPARE(b.plot->xAxis->label(), QStringLiteral("Time"));
    QCOMPARE(b.plot->yAxis->label(), QStringLiteral("Battery (V)"));
    // The ranges an empty plot starts with: 3.0 to 4.3 V, and 600 s or ten minutes of time.
    // Readings can widen both, as the table in readings_data() shows.
    QCOMPARE(b.volts(), QCPRange(3.0, 4.3));
    QCOMPARE(b.times().size(), 600.0);
    // No interaction flag is set, so the user can neither drag nor zoom the axes away from the
    // range the window chose.
    QCOMPARE(int(b.plot->interactions()), 0);
    QCOMPARE(b.window->sampleCount(), 0);
}

// Readings (mV at seconds after the start) and the axes and readout after the last one.
void TestBatteryWindow::readings_data() {
    QTest::addColumn<QList<int>>("mV");
    QTest::addColumn<QList<double>>("at");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("span");
    QTest::addColumn<QString>("readout");
    QTest::newRow("first 4.000 V") << QList<int>{4000} << QList<double>{0} << 3.0 << 4.3 << 600.0
                                   << "4.000 V   (min 4.000 V, max 4.000 V, 1 readings)";
    // 4.350 V lies above the default 4.3, so the top moves to 0.05 V over the reading: 4.350 +
    // 0.05 = 4.4. The bottom stays at 3.0.
    QTest::newRow("above the range") << QList<int>{4000, 4350} << QList<double>{0, 6} << 3.0 << 4.4
                                     << 600.0 << "4.350 V   (min 4.000 V, max 4.350 V, 2 readings)";
    // The lowest reading counts, not the last: 2.900 - 0.05 = 2.85, though the readout already
    // shows 3.000 V.
    QTest::newRow("below the range")
        << QList<int>{3900, 2900, 3000} << QList<double>{0, 6, 12} << 2.85 << 4.3 << 600.0
        << "3.000 V   (min 2.900 V, max 3.900 V, 3 readings)";
    // Readings 700 s apart outgrow the default 600 s, so the span becomes 700 s and the first
    // reading stays at the left edge.
    QTest::newRow("700 s of readings")
        << QList<int>{3700, 3710, 3690} << QList<double>{0, 350, 700} << 3.0 << 4.3 << 700.0
        << "3.690 V   (min 3.690 V, max 3.710 V, 3 readings)";
    // Nothing is filtered as implausible: 0 and 12 V are both plotted, and the axis runs from 0 -
    // 0.05 to 12 + 0.05.
    QTest::newRow("any value is plotted")
        << QList<int>{0, 12000} << QList<double>{0, 6} << -0.05 << 12.05 << 600.0
        << "12.000 V   (min 0.000 V, max 12.000 V, 2 readings)";
}

// Feeds all readings of a row and checks only the end state, so a row describes what has
// accumulated, not each step.
void TestBatteryWindow::readings() {
    QFETCH(QList<int>, mV);
    QFETCH(QList<double>, at);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, span);
    QFETCH(QString, readout);
    Battery b;
    for (qsizetype i = 0; i < mV.size(); ++i)
        b.window->addReadingAt(mV[i], kStart + at[i]);
    QCOMPARE(b.window->sampleCount(), int(mV.size()));
    // qFuzzyCompare works with a relative tolerance, which shrinks to almost nothing near zero.
    // Adding 10 to both sides moves a limit such as -0.05 to 9.95, where rounding errors are
    // accepted.
    QVERIFY(qFuzzyCompare(b.volts().lower + 10, low + 10));
    QVERIFY(qFuzzyCompare(b.volts().upper, high));
    QCOMPARE(b.times().lower, kStart);
    QCOMPARE(b.times().size(), span);
    QCOMPARE(b.readout->text(), readout);
    // Plot data is sorted by time and the rows list their times in rising order, so the last point
    // is the last reading. It is stored in volts: 4350 mV becomes 4.35.
    QCOMPARE(b.plot->graph(0)->data()->at(int(mV.size()) - 1)->value, mV.last() / 1000.0);
}

// Clearing drops the readings but leaves the axes as they were; the next reading is what starts
// them afresh.
void TestBatteryWindow::clearKeepsTheAxes() {
    Battery b;
    // These two readings push both voltage limits past their defaults, so a reset by the clear
    // button would show up below.
    b.window->addReadingAt(4350, kStart);
    b.window->addReadingAt(2900, kStart + 6);
    QTest::mouseClick(b.button("clearBatteryButton"), Qt::LeftButton);
    QCOMPARE(b.window->sampleCount(), 0);
    QCOMPARE(b.readout->text(), QStringLiteral("Cleared"));
    QVERIFY(qFuzzyCompare(b.volts().upper, 4.4));
    QCOMPARE(b.times().lower, kStart);

    // Handled like a first reading: the voltage axis is back at 3.0 to 4.3, and time runs 600 s on
    // from this reading, from 1000 to 1600 s after the start.
    b.window->addReadingAt(4000, kStart + 1000);
    QCOMPARE(b.volts(), QCPRange(3.0, 4.3));
    QCOMPARE(b.times(), QCPRange(kStart + 1000, kStart + 1600));
    QCOMPARE(b.window->sampleCount(), 1);
}

// The exact time is not known to the test, so it is enclosed between two clock readings. Both
// limits are inclusive because all three may fall within the same millisecond.
void TestBatteryWindow::readingNow() {
    Battery b;
    const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    b.window->addReading(4101);
    const double after = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double key = b.plot->graph(0)->data()->at(0)->key;
    QVERIFY(key >= before && key <= after);
    QCOMPARE(b.plot->graph(0)->data()->at(0)->value, 4.101);
}

// A span of the time axis from kStart (22:13:20 UTC) and the step between its ticks (0: one
// tick only); every tick is a whole minute and its "hh:mm" label names it.
void TestBatteryWindow::timeTicks_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("step");
    // 50 s from 22:13:20 end at 22:14:10, so 22:14:00 is the only whole minute inside and there is
    // no step to measure.
    QTest::newRow("under a minute") << 50.0 << 0.0;
    // Steps of 120 s keep the tick count low: with even minutes these are 22:14, 22:16, 22:18,
    // 22:20 and 22:22 before the axis ends at 22:23:20.
    QTest::newRow("the first 10 minutes") << 600.0 << 120.0;
    QTest::newRow("700 s") << 700.0 << 120.0;
    QTest::newRow("15 minutes") << 900.0 << 300.0;
    QTest::newRow("40 minutes") << 2400.0 << 600.0;
    QTest::newRow("an hour") << 3600.0 << 900.0;
    QTest::newRow("4 hours") << 14400.0 << 3600.0;
    QTest::newRow("half a day") << 43200.0 << 10800.0;
    QTest::newRow("a day") << 86400.0 << 21600.0;
    QTest::newRow("a week") << 7 * 86400.0 << 2 * 86400.0;
}

void TestBatteryWindow::timeTicks() {
    QFETCH(double, span);
    QFETCH(double, step);
    Battery b;
    QVector<double> ticks;
    QVector<QString> labels;
    // Asks the ticker directly for a range, so neither a replot nor a visible window is needed.
    // The null pointer says that no sub ticks are wanted.
    b.plot->xAxis->ticker()->generate(QCPRange(kStart, kStart + span), QLocale::c(), 'g', 6, ticks,
                                      nullptr, &labels);
    QVERIFY(!ticks.isEmpty());
    // With step 0 the loop below never reaches its step check, so the single tick has to be
    // asserted here.
    if (step == 0)
        QCOMPARE(ticks.size(), 1);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(ticks[i] * 1000));
        // The labels show no seconds, so a tick off the whole minute would carry a label that
        // names another moment.
        QCOMPARE(time.time().second(), 0);
        QCOMPARE(time.time().msec(), 0);
        QCOMPARE(labels[i], time.toString(QStringLiteral("hh:mm")));
        if (i > 0)
            QCOMPARE(ticks[i] - ticks[i - 1], step);
    }
}

void TestBatteryWindow::theme() {
    Battery b;
    Theme t;
    t.background = QColor(1, 2, 3);
    t.grid = QColor(4, 5, 6);
    // Half transparent on purpose: QColor compares alpha too, so the pens and label colours below
    // must keep the 128.
    t.text = QColor(7, 8, 9, 128);
    t.live = QColor(10, 11, 12);
    t.lineWidth = 3;
    b.window->setTheme(t);
    // Rendering to a pixmap works without showing the window. The pixel lies in the outer corner,
    // where only the background is painted.
    QCOMPARE(b.plot->toPixmap(100, 100).toImage().pixelColor(1, 1), QColor(1, 2, 3));
    for (QCPAxis* axis : {b.plot->xAxis, b.plot->yAxis}) {
        QCOMPARE(axis->basePen(), QPen(t.text, 1, Qt::SolidLine));
        QCOMPARE(axis->tickPen(), QPen(t.text, 1, Qt::SolidLine));
        QCOMPARE(axis->subTickPen().style(), Qt::NoPen);
        QCOMPARE(axis->tickLabelColor(), t.text);
        QCOMPARE(axis->labelColor(), t.text);
        QCOMPARE(axis->grid()->pen(), QPen(t.grid, 1, Qt::DashLine));
    }
    QCOMPARE(b.plot->graph(0)->pen(), QPen(t.live, 3, Qt::SolidLine));

    // A record that did not come through the settings file is still drawn with a sane pen.
    t.lineWidth = 1000000;
    // Applying a second theme to the same window also shows that the pen is replaced and the width
    // of 1000000 is cut to kMaxLineWidth.
    b.window->setTheme(t);
    QCOMPARE(b.plot->graph(0)->pen().width(), kMaxLineWidth);
}

// A name chosen in the dialog, the file that results, and whether a warning is shown.
void TestBatteryWindow::saveImage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("warned");
    QTest::newRow("png") << "b.png"
                         << "b.png" << QByteArray("png") << false;
    QTest::newRow("jpeg") << "b.jpg"
                          << "b.jpg" << QByteArray("jpeg") << false;
    // The typed name "b" has no suffix, so the chosen filter supplies it and the file becomes
    // b.png.
    QTest::newRow("no suffix takes the filter's") << "b"
                                                  << "b.png" << QByteArray("png") << false;
    // An empty written name stands for no file at all; such rows expect the warning instead.
    QTest::newRow("unknown suffix") << "b.xyz"
                                    << "" << QByteArray() << true;
    QTest::newRow("missing folder") << "no/b.png"
                                    << "" << QByteArray() << true;
}

// One row is one full save: click, file dialog, perhaps a warning box, then the file read back
// from disk.
void TestBatteryWindow::saveImage() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    QFETCH(bool, warned);
    Battery b;
    b.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.window));
    Theme t;
    t.background = QColor(0, 128, 255);
    b.window->setTheme(t);
    QTemporaryDir dir;
    QString proposed;
    bool warning = false;
    ModalAnswers answers;
    // Runs while the click below is still blocked in the dialog. It captures locals by reference,
    // which works because they outlive that click.
    answers.then<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        typeFileName(dialog, dir.filePath(name));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Queued only when a warning is due; otherwise the unused answer would make allAnswered()
    // false.
    if (warned) {
        answers.then<QMessageBox>([&](QMessageBox* box) {
            warning = box->text().startsWith(QStringLiteral("Cannot save "));
            box->accept();
        });
    }
    QTest::mouseClick(b.button("saveBatteryButton"), Qt::LeftButton);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.titles.value(0), QStringLiteral("Save image"));
    QVERIFY(proposed.endsWith(QStringLiteral("/Brelix battery.png")));
    QCOMPARE(warning, warned);
    // A failed save must leave no file behind, not even an empty one. There is no image to read,
    // so the row ends here.
    if (written.isEmpty()) {
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    QImageReader reader(dir.filePath(written));
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    // The image has the plot's size in device pixels, so on a screen with ratio 2 it is twice as
    // wide and high as the widget.
    QCOMPARE(image.size(), b.plot->size() * b.plot->devicePixelRatio());
    const QColor corner = image.pixelColor(2, 2);
    // JPEG is lossy, so blue and red may each be off by less than 8 levels. The background (0,
    // 128, 255) sits far from a white or black default in at least one of them.
    QVERIFY2(std::abs(corner.blue() - 255) < 8 && corner.red() < 8, qPrintable(corner.name()));
}

void TestBatteryWindow::clearedFollowsTheLanguage() {
    Battery b;
    setCurrentLanguage(8); // German
    retranslateWidgets(b.window);
    // Called with German already set, so the new text has to appear translated at once, without
    // another retranslate pass.
    b.window->clear();
    QCOMPARE(b.readout->text(), QStringLiteral("Geleert"));
    setCurrentLanguage(3); // French
    // The pass starts from the German text, so the window must still find the right message when
    // the shown text is no longer the English one.
    retranslateWidgets(b.window);
    QCOMPARE(b.readout->text(), QStringLiteral("Effacé"));
    b.window->addReadingAt(4000, kStart);
    // Once a reading has replaced the message, a pass must leave the numbers alone and not bring
    // the cleared text back.
    retranslateWidgets(b.window);
    QCOMPARE(b.readout->text(), QStringLiteral("4.000 V   (min 4.000 V, max 4.000 V, 1 readings)"));
    setCurrentLanguage(0);
}

// Provides main() with a QApplication, which has to exist before any widget is made.
QTEST_MAIN(TestBatteryWindow)
#include "test_battery_window.moc"
