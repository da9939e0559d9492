/*
 * Drives a complete main window through saving, loading and showing sweeps, and checks the outcome
 * in files, on the clipboard, in the status bar and in the message log. A test builds a fixture,
 * puts settings or memory files in place if it needs them, and only then opens the window, which
 * reads them at start. Fed levels become the live trace; from there they go to a CSV, an image or
 * one of three memories, and the memories reach their own files when the window closes. Memories
 * count from 0 in the session but from 1 in button names, file names and the plot, where trace 0
 * is the live one.
 */
#include "window_fixture.h"

#include "ui/spectrum_view.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>

#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The middle point is a gap, written as "nan" in a CSV. NaN is not equal to itself, so tests using
// these levels check sizes, single values or file text instead of comparing whole lists with ==.
const QList<double> kLevels{-50.25, kNaN, -61};

// "# " + caption: optional name, four blanks, then the local time.
QRegularExpression commentLine(const QString& name, const QString& suffix = {}) {
    // Escaping makes characters such as "." or "(" in a name match literally. Without a name the
    // four blanks go too, so the time follows "# " directly.
    const QString prefix = name.isEmpty() ? QString() : QRegularExpression::escape(name + "    ");
    // The match starts at the beginning of the file and takes in the line break, so its length is
    // the length of the whole comment line. Callers cut that many bytes off the file, which works
    // for ASCII captions because there one character is one byte.
    return QRegularExpression("^# " + prefix + R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)" +
                              QRegularExpression::escape(suffix) + "\n");
}

// The text must equal the entry's text exactly, including the dots in "Save CSV...". Callers
// trigger the result without testing it for null.
QAction* menuAction(QToolButton* button, const QString& text) {
    for (QAction* a : button->menu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Pixels of the image within tolerance of colour.
int pixelsLike(const QImage& image, const QColor& colour, int tolerance) {
    // Counts a pixel when red, green and blue each differ by at most the tolerance. 0 asks for the
    // exact colour; with 60, a red of 100 still matches 160 but not 161.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace

// A slot named like a test plus "_data" supplies the rows for that test, which then runs once per
// row with a new fixture.
class TestWindowFiles : public QObject {
    Q_OBJECT
private slots:
    void saveCsvNeedsTrace();
    void liveAndMemoriesByteForByte();
    void captions_data();
    void captions();
    void normalizedSaveAndRawMemories();
    void saveCsvDialogAndErrors();
    void memoryMenu();
    void memoryFilesAtStart_data();
    void memoryFilesAtStart();
    void memoryFileThatCannotBeWritten();
    void images_data();
    void images();
    void clipboard();
    void imageDialogDefaults();
    void normalizationNeedsLiveTrace();
    void averageLabel_data();
    void averageLabel();

private:
    QString status() { return f->window->statusBar()->currentMessage(); }
    // Takes the index used by the session, so memoryButton(0) finds "m1Button".
    QToolButton* memoryButton(int i) {
        return f->child<QToolButton>(QByteArray("m" + QByteArray::number(i + 1) + "Button"));
    }
    // Start, step and levels give points at 100, 100.5 and 101 MHz, the three rows seen in the
    // expected files.
    void feedThree() { f->feed(100e6, 500e3, kLevels); }
    // Replaced at the start of each test. A failed check returns before close(), and the old
    // fixture then lives until the next test assigns a new one.
    std::unique_ptr<WindowFixture> f;
};

void TestWindowFiles::saveCsvNeedsTrace() {
    f = std::make_unique<WindowFixture>();
    f->open();
    const QString path = f->dir.filePath("live.csv");
    QVERIFY(!f->window->saveCsv(path));
    QCOMPARE(status(), QString("No trace to save yet"));
    QVERIFY(!QFile::exists(path));

    // An empty memory has nothing to save either; no dialog opens.
    f->window->statusBar()->clearMessage();
    DialogSeen seen;
    // The answer is armed although no dialog should come, so that one opened by mistake would be
    // recorded in seen and not block the test.
    answerFileDialog(QString(), &seen);
    menuAction(memoryButton(0), "Save CSV...")->trigger();
    // The message was cleared before, so this text must come from the menu entry and not from the
    // earlier saveCsv call.
    QCOMPARE(status(), QString("No trace to save yet"));
    // Runs the event loop for a moment, so a dialog that opens late would still be noticed.
    QTest::qWait(60);
    QVERIFY(!seen.seen);
    f->close();
}

void TestWindowFiles::liveAndMemoriesByteForByte() {
    f = std::make_unique<WindowFixture>();
    f->writeIni("[file]\ncsv_separator=\",\"\ncsv_decimal_comma=true\n");
    f->open();
    f->child<QLineEdit>("sweepNameEdit")->setText("  Band\tscan ");
    feedThree();

    const QString live = f->dir.filePath("live.csv");
    QVERIFY(f->window->saveCsv(live));
    const QByteArray saved = fileBytes(live);
    const QRegularExpressionMatch m = commentLine("Band scan").match(QString::fromUtf8(saved));
    QVERIFY2(m.hasMatch(), saved.constData());
    // With a comma as both separator and decimal sign, -50.25 at 100 MHz becomes
    // "100000000,-50,25", three pieces between commas. Loading this file below must still give
    // -50.25.
    QCOMPARE(saved.mid(m.capturedLength()), QByteArray("Frequency (Hz),Level (dBm)\n"
                                                       "100000000,-50,25\n"
                                                       "100500000,nan\n"
                                                       "101000000,-61,00\n"));

    // Back into every memory; at close each memory file uses ';' and a decimal point.
    for (int i = 0; i < 3; ++i)
        QVERIFY(f->window->loadMemory(i, live));
    // Loading has to reach both the session and the plot: memory 2 is the third memory, which the
    // plot holds as trace 3.
    QCOMPARE(f->session().traces().memory(2).levels.size(), 3);
    QCOMPARE(f->child<SpectrumView>("spectrum")->trace(3).levels.size(), 3);
    f->close();
    for (int i = 0; i < 3; ++i) {
        const QString file = f->dir.filePath(QString("Brelix-App.M%1.csv").arg(i + 1));
        // The comment is just the memory's name, without a time, so the whole file can be compared
        // byte for byte.
        QCOMPARE(fileBytes(file), QByteArray("# M" + QByteArray::number(i + 1) +
                                             "\nFrequency (Hz);Level (dBm)\n"
                                             "100000000;-50.25\n"
                                             "100500000;nan\n"
                                             "101000000;-61.00\n"));
    }

    // The next start reads them back.
    f->open();
    for (int i = 0; i < 3; ++i) {
        const Trace& m = f->session().traces().memory(i);
        QCOMPARE(m.levels.size(), 3);
        // The frequency range comes back from the rows: the first one gives 100 MHz and the last
        // one 101 MHz.
        QCOMPARE(m.startHz, 100e6);
        QCOMPARE(m.stopHz, 101e6);
        QCOMPARE(m.levels[0], -50.25);
        QVERIFY(std::isnan(m.levels[1]));
    }
    f->close();
}

void TestWindowFiles::captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no name") << ""
                             << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("trimmed") << " FM band  "
                             << "FM band";
    QTest::newRow("line break") << "a\nb"
                                << "a b";
    // The tab turns into a blank, while the escape character at the end leaves nothing behind. A
    // caption thus stays on a single comment line without control characters.
    QTest::newRow("tab and escape") << "a\tb\x1b"
                                    << "a b";
}

void TestWindowFiles::captions() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    f = std::make_unique<WindowFixture>();
    f->open();
    // The edit's own text change stores the name, as typing does.
    f->child<QLineEdit>("sweepNameEdit")->setText(name);
    f->probe().settings().sweepName = name; // a line edit drops line breaks; the record may not
    feedThree();
    const QString path = f->dir.filePath("c.csv");
    QVERIFY(f->window->saveCsv(path));
    // An empty expected caption also rules out the four blanks, because the pattern then wants the
    // time straight after "# ".
    QVERIFY2(commentLine(shown).match(QString::fromUtf8(fileBytes(path))).hasMatch(),
             fileBytes(path).constData());
    f->close();
}

void TestWindowFiles::normalizedSaveAndRawMemories() {
    f = std::make_unique<WindowFixture>();
    f->open();
    feedThree();
    // The trace that is live at this click becomes the reference, so the first sweep must be fed
    // before it and the second one after it.
    f->child<QPushButton>("normButton")->click();
    QVERIFY(f->session().traces().normalizing());
    f->feed(100e6, 500e3, {-47.25, -20, -61});

    const QString path = f->dir.filePath("norm.csv");
    QVERIFY(f->window->saveCsv(path));
    const QByteArray saved = fileBytes(path);
    const QRegularExpressionMatch m =
        commentLine("", " (normalized, dB)").match(QString::fromUtf8(saved));
    QVERIFY2(m.hasMatch(), saved.constData());
    // Each value is the live level minus the reference: -47.25 - (-50.25) = 3.00 and -61 - (-61) =
    // 0.00. The middle point stays nan because its reference is nan, although the new level is
    // -20.
    QCOMPARE(saved.mid(m.capturedLength()), QByteArray("Frequency (Hz);Level (dBm)\n"
                                                       "100000000;3.00\n"
                                                       "100500000;nan\n"
                                                       "101000000;0.00\n"));

    // Stored while normalization is on, yet the file written at close must hold the measured
    // -47.25 and not the 3.00 that the live save gave.
    menuAction(memoryButton(0), "Store live trace")->trigger();
    f->close();
    QCOMPARE(fileBytes(f->dir.filePath("Brelix-App.M1.csv")),
             QByteArray("# M1\n"
                        "Frequency (Hz);Level (dBm)\n"
                        "100000000;-47.25\n"
                        "100500000;-20.00\n"
                        "101000000;-61.00\n"));
}

void TestWindowFiles::saveCsvDialogAndErrors() {
    f = std::make_unique<WindowFixture>();
    // Two folder levels are missing here, so creating the record folder must create its parent as
    // well.
    const QString records = f->dir.filePath("not yet/records");
    f->writeIni("[file]\nrecord_folder=\"" + records.toUtf8() + "\"\n");
    f->open();
    feedThree();

    // The dialog proposes a time-stamped name in the record folder, which it creates.
    DialogSeen seen;
    answerFileDialog(QString(), &seen);
    // An empty path asks for the file with a dialog. The empty answer cancels it, and a cancelled
    // save returns false.
    QVERIFY(!f->window->saveCsv(QString()));
    QVERIFY(seen.seen);
    QCOMPARE(seen.title, QString("Save CSV"));
    QCOMPARE(QFileInfo(seen.selected).absolutePath(), records);
    // The time is written with hyphens, as in "12-30-05", because a colon is not allowed in
    // Windows file names.
    QVERIFY2(QRegularExpression(R"(^Brelix \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.csv$)")
                 .match(QFileInfo(seen.selected).fileName())
                 .hasMatch(),
             qPrintable(seen.selected));
    QVERIFY(QDir(records).exists());

    const QString chosen = QDir(records).filePath("chosen.csv");
    answerFileDialog(chosen, &seen);
    QVERIFY(f->window->saveCsv(QString()));
    QVERIFY(fileBytes(chosen).endsWith("101000000;-61.00\n"));

    // Failures name the path and the reason; a failed save keeps the old file.
    const QString badPath = f->dir.filePath("missing/x.csv");
    QVERIFY(!f->window->saveCsv(badPath));
    // The reason comes after the path and its wording is left open; the size check only demands
    // that it is not empty.
    QVERIFY2(status().startsWith("Cannot save " + badPath + ": ") &&
                 status().size() > QString("Cannot save " + badPath + ": ").size(),
             qPrintable(status()));
    const QString junk = f->dir.filePath("junk.csv");
    writeFile(junk, "no rows here\n");
    QVERIFY(!f->window->loadMemory(1, junk));
    QCOMPARE(status(), "Cannot load " + junk + ": no frequency/level rows found");
    QVERIFY(f->session().traces().memory(1).isEmpty());
    f->close();
}

void TestWindowFiles::memoryMenu() {
    f = std::make_unique<WindowFixture>();
    f->open();
    feedThree();
    QToolButton* m2 = memoryButton(1);
    auto* spectrum = f->child<SpectrumView>("spectrum");
    // Unchecked first, so that the check after storing shows that the menu entry itself switched
    // the button on.
    m2->setChecked(false);
    QCOMPARE(m2->menu()->actions().size(), 4);

    menuAction(m2, "Store live trace")->trigger();
    QVERIFY(m2->isChecked());
    QCOMPARE(f->session().traces().memory(1).levels.size(), 3);
    QCOMPARE(spectrum->trace(2).levels.size(), 3);
    QVERIFY(spectrum->traceGraph(2)->visible());

    // Save CSV... writes the raw memory with the button's text as comment.
    const QString saved = f->dir.filePath("m2.csv");
    DialogSeen seen;
    answerFileDialog(saved, &seen);
    menuAction(m2, "Save CSV...")->trigger();
    // The title is built from the button's text, and answerFileDialog puts what it saw into the
    // same record again for each dialog.
    QCOMPARE(seen.title, m2->text() + " - save");
    QCOMPARE(fileBytes(saved), QByteArray("# " + m2->text().toUtf8() +
                                          "\nFrequency (Hz);Level (dBm)\n"
                                          "100000000;-50.25\n"
                                          "100500000;nan\n"
                                          "101000000;-61.00\n"));

    menuAction(m2, "Clear")->trigger();
    QVERIFY(!m2->isChecked());
    QVERIFY(f->session().traces().memory(1).isEmpty());
    // Clearing must empty the plot's copy too, not just the session's memory; otherwise the old
    // curve would stay in the plot.
    QVERIFY(spectrum->trace(2).levels.isEmpty());

    // Load CSV... fills the memory and checks the button; a cancelled dialog changes nothing.
    answerFileDialog(QString(), &seen);
    menuAction(m2, "Load CSV...")->trigger();
    QVERIFY(!m2->isChecked());
    // Loads the file saved above, whose memory has been cleared since, so the three levels can
    // only come from the file.
    answerFileDialog(saved, &seen);
    menuAction(m2, "Load CSV...")->trigger();
    QCOMPARE(seen.title, m2->text() + " - load");
    QVERIFY(m2->isChecked());
    QCOMPARE(f->session().traces().memory(1).levels.size(), 3);
    f->close();
}

// "during" is the M2 menu entry to trigger while the window is open, empty for none. The second
// column is what fileBytes returns for the M2 file after closing, with "<missing>" when the file
// is gone.
void TestWindowFiles::memoryFilesAtStart_data() {
    QTest::addColumn<QString>("during");
    QTest::addColumn<QByteArray>("m2AfterClose");
    const QByteArray broken = "not a trace\n";
    const QByteArray stored = "# M2\nFrequency (Hz);Level (dBm)\n100000000;-50.25\n"
                              "100500000;nan\n101000000;-61.00\n";
    // A file that could not be read leaves the memory empty, but closing must not delete or
    // overwrite it as long as the user has not touched that memory.
    QTest::newRow("unreadable file kept") << "" << broken;
    QTest::newRow("cleared memory loses it") << "Clear" << QByteArray("<missing>");
    QTest::newRow("stored memory replaces it") << "Store live trace" << stored;
}

void TestWindowFiles::memoryFilesAtStart() {
    QFETCH(QString, during);
    QFETCH(QByteArray, m2AfterClose);
    f = std::make_unique<WindowFixture>();
    const QString m1 = f->dir.filePath("Brelix-App.M1.csv");
    const QString m2 = f->dir.filePath("Brelix-App.M2.csv");
    const QString m3 = f->dir.filePath("Brelix-App.M3.csv");
    // Written before open(), since memories are read at start. It has commas and no comment line,
    // so the text compared after closing shows that the file was rewritten in the standard form,
    // with -10 becoming -10.00.
    writeFile(m1, "Frequency (Hz),Level (dBm)\n1000,-10\n2000,-20\n");
    writeFile(m2, "not a trace\n");
    f->open();

    QCOMPARE(f->session().traces().memory(0).levels, (QList<double>{-10, -20}));
    QVERIFY(f->session().traces().memory(1).isEmpty());
    QVERIFY(
        f->probe().messageLog().contains("Cannot load " + m2 + ": no frequency/level rows found"));
    // A memory without a file stays empty at start, and neither starting nor closing creates a
    // file for it.
    QVERIFY(!QFile::exists(m3));

    feedThree();
    if (!during.isEmpty())
        menuAction(memoryButton(1), during)->trigger();
    f->close();
    QCOMPARE(fileBytes(m1),
             QByteArray("# M1\nFrequency (Hz);Level (dBm)\n1000;-10.00\n2000;-20.00\n"));
    QCOMPARE(fileBytes(m2), m2AfterClose);
    QVERIFY(!QFile::exists(m3));
}

void TestWindowFiles::memoryFileThatCannotBeWritten() {
    f = std::make_unique<WindowFixture>();
    // A folder where the M2 file should go: the write fails and says so on the console.
    QVERIFY(QDir(f->dir.path()).mkdir("Brelix-App.M2.csv"));
    f->open();
    feedThree();
    menuAction(memoryButton(1), "Store live trace")->trigger();
    QCOMPARE(f->session().traces().memory(1).levels.size(), 3);
    // Must be registered before close(), where the write is tried. Qt Test also fails the test if
    // the message never comes, so this line checks the warning as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Cannot save .*Brelix-App\\.M2\\.csv: .+"));
    f->close();
    QVERIFY(QFileInfo(f->dir.filePath("Brelix-App.M2.csv")).isDir());
}

void TestWindowFiles::images_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("tolerance");
    // PNG and BMP keep colours exactly, so no deviation is allowed. JPEG is lossy and shifts
    // colours, above all along thin lines and text.
    QTest::newRow("png") << "png" << 0;
    QTest::newRow("jpeg") << "jpg" << 60;
    QTest::newRow("bmp") << "bmp" << 0;
}

void TestWindowFiles::images() {
    QFETCH(QString, suffix);
    QFETCH(int, tolerance);
    f = std::make_unique<WindowFixture>();
    f->open();
    // The levels jump up and down by 40 dB and more, which draws long steep lines and gives enough
    // pixels in the trace colour to count.
    f->feed(100e6, 1e6, {-60, -20, -80, -30, -70, -25, -65});
    auto* spectrum = f->child<SpectrumView>("spectrum");
    const Theme theme = spectrum->currentTheme();

    const QString path = f->dir.filePath("graph." + suffix);
    QVERIFY(f->window->saveImage(path));
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), spectrum->width());
    QVERIFY(image.height() > spectrum->height()); // the caption line above the plot
    const QColor corner = image.pixelColor(1, 1);
    QVERIFY(std::abs(corner.red() - theme.background.red()) <= tolerance);
    QVERIFY(std::abs(corner.blue() - theme.background.blue()) <= tolerance);
    // The caption's text and the live trace are drawn.
    const QImage captionBand = image.copy(0, 0, image.width(), image.height() - spectrum->height());
    // The band is what the image has above the plot's own height, so text found there belongs to
    // the caption and not to the axis labels.
    QVERIFY(pixelsLike(captionBand, theme.text, tolerance) > 20);
    QVERIFY(pixelsLike(image, theme.live, tolerance) > 50);

    f->child<QToolButton>("liveButton")->setChecked(false);
    QVERIFY(f->window->saveImage(path));
    // The limit is tighter than when looking for the trace: 60 / 3 = 20 for JPEG and 0 for the
    // others. Other colours blurred by JPEG are then less likely to be taken for the hidden trace.
    QCOMPARE(pixelsLike(QImage(path), theme.live, tolerance / 3), 0);

    const QString bad = f->dir.filePath("graph.unknownformat");
    QVERIFY(!f->window->saveImage(bad));
    QCOMPARE(status(), "Cannot save " + bad + ": unsupported image format \"unknownformat\"");
    QVERIFY(!QFile::exists(bad));
    f->close();
}

void TestWindowFiles::clipboard() {
    f = std::make_unique<WindowFixture>();
    f->open();
    feedThree();
    QClipboard* cb = QGuiApplication::clipboard();
    // Emptied first, so an image left from before cannot make the check pass.
    cb->clear();

    QVERIFY(f->window->saveImage("clipboard:"));
    QCOMPARE(status(), QString("Graph copied to the clipboard"));
    // The confirmation is for the status bar alone and must not be added to the message log.
    QVERIFY(!f->probe().messageLog().contains("Graph copied to the clipboard"));
    const QImage copied = cb->image();
    QVERIFY(!copied.isNull());
    QCOMPARE(copied.width(), f->child<SpectrumView>("spectrum")->width());

    // Only the exact spelling means the clipboard.
    cb->clear();
    // Taken as an ordinary file name, which has no suffix to choose a format by. The double colon
    // in the message is the name's own colon followed by the separator.
    QVERIFY(!f->window->saveImage("Clipboard:"));
    QCOMPARE(status(),
             QString("Cannot save Clipboard:: the file name has no image suffix such as .png"));
    QVERIFY(cb->image().isNull());
    f->close();
}

void TestWindowFiles::imageDialogDefaults() {
    f = std::make_unique<WindowFixture>();
    const QString records = f->dir.filePath("shots");
    f->writeIni("[file]\nrecord_folder=\"" + records.toUtf8() + "\"\n");
    f->open();
    feedThree();

    // The dialog proposes a PNG in the record folder; a name typed without suffix gets ".png".
    DialogSeen seen;
    answerFileDialog(QDir(records).filePath("typed"), &seen);
    f->child<QAction>("actionSaveImage")->trigger();
    QCOMPARE(seen.title, QString("Save image"));
    QVERIFY2(QRegularExpression(R"(/shots/Brelix \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$)")
                 .match(seen.selected)
                 .hasMatch(),
             qPrintable(seen.selected));
    QVERIFY(!QImage(QDir(records).filePath("typed.png")).isNull());

    // The plot's own request opens the same dialog; cancelling saves nothing.
    answerFileDialog(QString(), &seen);
    emit f->child<SpectrumView>("spectrum")->saveImageRequested();
    QVERIFY(seen.seen);
    // Only the file from the first dialog is there, so the cancelled one left nothing behind, not
    // even an empty file.
    QCOMPARE(QDir(records).entryList(QDir::Files), QStringList{"typed.png"});
    f->close();
}

void TestWindowFiles::normalizationNeedsLiveTrace() {
    f = std::make_unique<WindowFixture>();
    f->open();
    auto* norm = f->child<QPushButton>("normButton");
    // Without a live trace there is no reference, so the button must spring back and neither the
    // session nor the plot may switch over.
    norm->click();
    QVERIFY(!norm->isChecked());
    QVERIFY(!f->session().traces().normalizing());
    QVERIFY(!f->child<SpectrumView>("spectrum")->isNormalized());

    feedThree();
    menuAction(memoryButton(2), "Store live trace")->trigger();
    f->feed(100e6, 500e3, {-40.25, -30, -61});
    norm->click();
    QVERIFY(norm->isChecked());
    // The memories are shown against the reference too, and stay raw themselves.
    auto* spectrum = f->child<SpectrumView>("spectrum");
    // The memory's -50.25 minus the reference -40.25 gives -10. The live trace is its own
    // reference here and so shows 0.
    QCOMPARE(spectrum->trace(3).levels[0], -10.0);
    QCOMPARE(f->session().traces().memory(2).levels[0], -50.25);
    QCOMPARE(spectrum->trace(0).levels[0], 0.0);
    norm->click();
    QCOMPARE(spectrum->trace(3).levels[0], -50.25);
    f->close();
}

void TestWindowFiles::averageLabel_data() {
    QTest::addColumn<int>("avgIndex");
    QTest::addColumn<int>("sweeps");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    // Index 3 of the box means an average over 8 sweeps. The count follows the sweeps fed and
    // stops at 8, as the row with 20 sweeps shows.
    QTest::newRow("3 of 8") << 3 << 3 << true << "Avg 3/8";
    QTest::newRow("20 of 8") << 3 << 20 << true << "Avg 8/8";
    QTest::newRow("off") << 0 << 5 << false << "";
}

void TestWindowFiles::averageLabel() {
    QFETCH(int, avgIndex);
    QFETCH(int, sweeps);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    f = std::make_unique<WindowFixture>();
    f->open();
    auto* combo = f->child<QComboBox>("avgCombo");
    combo->setCurrentIndex(avgIndex);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit combo->activated(avgIndex);
    for (int i = 0; i < sweeps; ++i)
        feedThree();
    auto* label = f->child<QLabel>("avgCountLabel");
    QCOMPARE(label->isVisible(), visible);
    if (visible)
        QCOMPARE(label->text(), text);

    // A restart empties the average.
    f->child<QToolButton>("avgRestartButton")->click();
    if (visible)
        QCOMPARE(label->text(), QString("Avg 0/8"));
    f->close();
}

QTEST_MAIN(TestWindowFiles)
#include "test_window_files.moc"
