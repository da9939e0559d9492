/*
 * Checks traces written to CSV, read back from it and saved in sequence by the recorder. Some
 * tests compare the exact bytes written; others make a round trip or feed foreign text to both the
 * file reader and the text parser. The recorder tests pass a fixed start time, so that folder
 * names and time comments are known beforehand. Files are written below temporary folders,
 * including the one that stands in for the home folder.
 */
#include "core/recorder.h"
#include "core/trace_csv.h"
#include "file_bytes.h"
#include "store_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QTest needs these to hold both types in table columns.
Q_DECLARE_METATYPE(Trace)
Q_DECLARE_METATYPE(CsvOptions)

namespace {

// Builds the options from the three settings that decide the form of the output; by default it is
// a decimal point and the form in Hz.
CsvOptions csvOptions(QChar separator, bool decimalComma = false, bool mhz = false) {
    CsvOptions o;
    o.separator = separator;
    o.decimalComma = decimalComma;
    o.mhzForm = mhz;
    return o;
}

// The milliseconds do not appear in the recorder's folder name, but they do in the time comment
// inside a recorded file.
const QDateTime kStart(QDate(2025, 3, 14), QTime(17, 5, 9, 42));

} // namespace

class TestTraceCsv : public QObject {
    Q_OBJECT
private slots:
    void writesBothForms_data() {
        QTest::addColumn<Trace>("trace");
        QTest::addColumn<CsvOptions>("options");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("bytes");
        const Trace t = makeTrace(88e6, 88.5e6, {-51.5, kNaN, 3.14159});
        // The comment is written as UTF-8, so "µ" takes the two bytes c2 b5.
        QTest::newRow("normal with comment")
            << t << csvOptions(';') << "Sweep µ"
            << QByteArray("# Sweep \xc2\xb5\nFrequency (Hz);Level (dBm)\n88000000;-51.50\n"
                          "88250000;nan\n88500000;3.14\n");
        // The decimal comma applies to levels; frequencies are whole Hz and "nan" stays as it is.
        QTest::newRow("decimal comma, tab, no comment")
            << t << csvOptions('\t', true) << ""
            << QByteArray("Frequency (Hz)\tLevel (dBm)\n88000000\t-51,50\n88250000\tnan\n"
                          "88500000\t3,14\n");
        // This form is fixed: comma, decimal point and no header, even though a tab and a decimal
        // comma are asked for.
        QTest::newRow("MHz form ignores comment and options")
            << t << csvOptions('\t', true, true) << "ignored"
            << QByteArray("88.000000,-51.50\n88.250000,nan\n88.500000,3.14\n");
        // The frequencies are 0.5, 1.5 and 2.5 Hz and must become 1, 2 and 3. Rounding halves to
        // even would give 0, 2 and 2.
        QTest::newRow("whole Hz, halves away from zero")
            << makeTrace(0.5, 2.5, {0, -0.005, 1e6}) << csvOptions(',') << ""
            << QByteArray("Frequency (Hz),Level (dBm)\n1,0.00\n2,-0.01\n3,1000000.00\n");
        QTest::newRow("infinity written as nan")
            << makeTrace(1, 2, {std::numeric_limits<double>::infinity(), 0}) << csvOptions(';')
            << "" << QByteArray("Frequency (Hz);Level (dBm)\n1;nan\n2;0.00\n");
        // CR and LF each become a blank. Left as a line break, the "5;5" would start a line of its
        // own and read as a row of data.
        QTest::newRow("line break in comment")
            << makeTrace(1, 2, {0, 0}) << csvOptions(';') << "a\n5;5\r\nb"
            << QByteArray("# a 5;5  b\nFrequency (Hz);Level (dBm)\n1;0.00\n2;0.00\n");
        QTest::newRow("empty trace")
            << Trace() << csvOptions(';') << "" << QByteArray("Frequency (Hz);Level (dBm)\n");
    }
    void writesBothForms() {
        QFETCH(Trace, trace);
        QFETCH(CsvOptions, options);
        QFETCH(QString, comment);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.csv");
        // The old content is longer than any expected output, so a write that did not truncate
        // would leave a tail of x.
        QVERIFY(putFile(path, QByteArray(4096, 'x'))); // truncated by the write
        QString error;
        QVERIFY(writeTraceCsv(path, trace, options, error, comment));
        QCOMPARE(fileBytes(path), bytes);
    }

    void writeFailureIsReported() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeTraceCsv(dir.filePath("missing/t.csv"), makeTrace(1, 2, {0, 0}), CsvOptions(),
                               error));
        QVERIFY(!error.isEmpty());
        // Cleared so that the next check cannot pass on the text of the first failure.
        error.clear();
        // The path is the folder itself, which cannot be opened as a file.
        QVERIFY(!writeTraceCsv(dir.path(), makeTrace(1, 2, {0, 0}), CsvOptions(), error));
        QVERIFY(!error.isEmpty());
    }

    // Every grid kind comes back in every form, with whole-Hz ends and two-decimal levels.
    void readsBackWhatItWrites_data() {
        QTest::addColumn<Trace>("trace");
        QTest::addColumn<CsvOptions>("options");
        QList<double> levels;
        // Gives levels from -20 to 6.696, so both signs occur, with a gap at point 7.
        for (int i = 0; i < 101; ++i)
            levels.append(i == 7 ? kNaN : (i % 9) * 3.337 - 20);
        // The stop lies at 350000000.4 Hz, so the end has to be rounded on its way through the
        // file.
        const Trace linear = makeTrace(10e6, 350.0000004e6, levels);
        const Trace pieces = makeTrace(1e6, 1e9, levels, true, logSegmentCount(101, 1e6, 1e9));
        const Trace plain = makeTrace(1e6, 1e9, levels, true, 0);
        // 100 Hz over 100 steps. Six decimals of a MHz value resolve just 1 Hz, so neighbouring
        // points stay distinct in the MHz form too.
        const Trace fine = makeTrace(100e6, 100.0001e6, levels); // 1 Hz apart
        const QList<std::pair<const char*, CsvOptions>> forms = {
            {"semicolon", csvOptions(';')},
            {"comma with decimal comma", csvOptions(',', true)},
            {"tab", csvOptions('\t')},
            {"blank with decimal comma", csvOptions(' ', true)},
            {"MHz form", csvOptions(';', false, true)},
        };
        for (const auto& form : forms) {
            QTest::addRow("linear, %s", form.first) << linear << form.second;
            QTest::addRow("log in pieces, %s", form.first) << pieces << form.second;
            QTest::addRow("plain log, %s", form.first) << plain << form.second;
            QTest::addRow("1 Hz grid, %s", form.first) << fine << form.second;
        }
    }
    void readsBackWhatItWrites() {
        QFETCH(Trace, trace);
        QFETCH(CsvOptions, options);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.csv");
        QString error;
        // The comment holds separators and numbers, which must not be taken for a row when read
        // back.
        QVERIFY(writeTraceCsv(path, trace, options, error, "comment, with; separators 1;2"));
        const std::optional<Trace> back = readTraceCsv(path, error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->log, trace.log);
        QCOMPARE(back->segments, trace.segments);
        QCOMPARE(back->points, trace.points);
        // The file holds whole Hz, so the ends can only match after rounding; the levels below are
        // rounded to two decimals for the same reason.
        QCOMPARE(back->startHz, std::round(trace.startHz));
        QCOMPARE(back->stopHz, std::round(trace.stopHz));
        QCOMPARE(back->levels.size(), trace.levels.size());
        for (qsizetype i = 0; i < trace.levels.size(); ++i)
            QVERIFY2(sameLevel(back->levels[i], std::round(trace.levels[i] * 100) / 100, 1e-9),
                     qPrintable(QString::number(i)));
    }

    void readsRows_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<double>>("frequencies");
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<bool>("log");
        // A frequency with a decimal point and no exponent is taken as MHz.
        QTest::newRow("MHz with point")
            << QByteArray("88.5;-40\n88.6;-41\n") << "" << QList<double>{88.5e6, 88.6e6}
            << QList<double>{-40, -41} << false;
        // Whole numbers and numbers with an exponent are taken as Hz, even where the exponent form
        // has a decimal point.
        QTest::newRow("Hz and exponent")
            << QByteArray("88500000;-40\n8.86e7;-41\n") << "" << QList<double>{88.5e6, 88.6e6}
            << QList<double>{-40, -41} << false;
        // The comma is both separator and decimal sign. Four parts pair up as 1,5 and -20,5, and
        // the decimals make the frequency MHz.
        QTest::newRow("MHz with decimal comma everywhere")
            << QByteArray("1,5,-20,5\n2,5,-21,5\n") << "" << QList<double>{1.5e6, 2.5e6}
            << QList<double>{-20.5, -21.5} << false;
        // Three parts are read as a whole frequency and a level with decimals: "100,5,50" is 100
        // Hz at 5.50, not 100.5 MHz at 50.
        QTest::newRow("comma separator, decimal comma, positive level")
            << QByteArray("100,5,50\n200,0,25\n") << "" << QList<double>{100, 200}
            << QList<double>{5.5, 0.25} << false;
        // The separator may differ from line to line, and lines that are no row are skipped
        // without an error.
        QTest::newRow("comment, header, blanks, nan in any case, CRLF")
            << QByteArray("# note\r\nFrequency (Hz);Level (dBm)\r\n\r\n 100 ; NaN \r\n"
                          "200\tnAn\r\nforeign line\r\n300 -3\r\n")
            << "" << QList<double>{100, 200, 300} << QList<double>{kNaN, kNaN, -3} << false;
        // Each frequency is twice the one before, so the grid is logarithmic.
        QTest::newRow("plain log spacing")
            << QByteArray("100;0\n200;0\n400;0\n") << "" << QList<double>{100, 200, 400}
            << QList<double>{0, 0, 0} << true;
        // An even grid from 1000 to 1003 has its middle at 1001.5 Hz. The row at 1001 is 0.5 Hz
        // away and is accepted.
        QTest::newRow("1 Hz off a fine grid")
            << QByteArray("1000;0\n1001;0\n1003;0\n") << "" << QList<double>{1000, 1001.5, 1003}
            << QList<double>{0, 0, 0} << false;
        QTest::newRow("no rows") << QByteArray("Frequency (Hz);Level (dBm)\n")
                                 << "no frequency/level rows found" << QList<double>{}
                                 << QList<double>{} << false;
        // A single row spans no range, so it is refused with the same text as no rows.
        QTest::newRow("one row") << QByteArray("100;0\n") << "no frequency/level rows found"
                                 << QList<double>{} << QList<double>{} << false;
        // Between 100 and 250 Hz the middle would be 175 on an even grid and about 158 on a
        // logarithmic one; 200 fits neither.
        QTest::newRow("irregular")
            << QByteArray("100;0\n200;0\n250;0\n")
            << "frequencies are neither evenly nor logarithmically spaced (row 2)"
            << QList<double>{} << QList<double>{} << false;
        // Here the middle row is 1.5 Hz from the expected 1001.5, which is too far.
        QTest::newRow("2 Hz off a fine grid")
            << QByteArray("1000;0\n1003;0\n1003;0\n")
            << "frequencies are neither evenly nor logarithmically spaced (row 2)"
            << QList<double>{} << QList<double>{} << false;
        // A logarithmic grid cannot start at 0 Hz, which leaves the even one with its middle at
        // 150, not 100.
        QTest::newRow("from 0 Hz only linear")
            << QByteArray("0;0\n100;0\n300;0\n")
            << "frequencies are neither evenly nor logarithmically spaced (row 2)"
            << QList<double>{} << QList<double>{} << false;
        // The misfit at 200 Hz stands on the fourth line but is the second row that holds data,
        // and that is the number reported.
        QTest::newRow("row number counts matched rows")
            << QByteArray("# x\n100;0\nskip\n200;0\n300;0\n450;0\n")
            << "frequencies are neither evenly nor logarithmically spaced (row 2)"
            << QList<double>{} << QList<double>{} << false;
        // If the CR were simply removed, the level would read as -33. The whole line is skipped
        // instead, so the trace starts at 200 Hz.
        QTest::newRow("a lone CR inside a line keeps its parts apart")
            << QByteArray("100;-3\r3\n200;0\n300;0\n") << "" << QList<double>{200, 300}
            << QList<double>{0, 0} << false;
        // The padded line and both lines with 1e999, which overflows a double, are dropped; two
        // rows remain.
        QTest::newRow("overlong and non-finite lines skipped")
            << (QByteArray(5000, ' ') + "5;5\n1e999;0\n7;1e999\n100;1\n200;2\n") << ""
            << QList<double>{100, 200} << QList<double>{1, 2} << false;
    }
    void readsRows() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QFETCH(QList<double>, frequencies);
        QFETCH(QList<double>, levels);
        QFETCH(bool, log);
        QTemporaryDir dir;
        const QString path = dir.filePath("in.csv");
        QVERIFY(putFile(path, text));
        // Separate texts, so that the file reader and the parser must each report the expected
        // error.
        QString fileError, textError;
        const std::optional<Trace> fromFile = readTraceCsv(path, fileError);
        const std::optional<Trace> fromText = parseTraceCsv(text, textError);
        QCOMPARE(fileError, error);
        QCOMPARE(textError, error);
        QCOMPARE(bool(fromFile), error.isEmpty());
        QCOMPARE(bool(fromText), error.isEmpty());
        // Input that is meant to be refused has no trace to compare.
        if (!fromFile)
            return;
        for (const Trace& t : {*fromFile, *fromText}) {
            QCOMPARE(t.points, int(frequencies.size()));
            QCOMPARE(t.log, log);
            QCOMPARE(t.startHz, frequencies.front());
            QCOMPARE(t.stopHz, frequencies.back());
            QVERIFY(sameLevels(t.levels, levels));
            // The trace computes its frequencies from the grid, so inner points may lie up to 1 Hz
            // from the rows that were read.
            for (int i = 0; i < t.points; ++i)
                QVERIFY(std::fabs(t.frequencyAt(i) - frequencies[i]) <= 1);
        }
    }

    // A file of ten million rows once blocked the start for half a minute.
    void rowLimit_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("the limit") << int(kMaxTraceRows) << "";
        QTest::newRow("one row more")
            << int(kMaxTraceRows) + 1 << "more than 1000000 frequency/level rows";
    }
    void rowLimit() {
        QFETCH(int, rows);
        QFETCH(QString, error);
        QByteArray text;
        // The longest row, "1000000;-1" with its line feed, has 11 bytes, so 12 per row avoid
        // growing the buffer.
        text.reserve(qsizetype(rows) * 12);
        // Frequencies count up from 0 in steps of 1 Hz, an even grid that ends at rows - 1.
        for (int i = 0; i < rows; ++i)
            text += QByteArray::number(i) + ";-1\n";
        QTemporaryDir dir;
        const QString path = dir.filePath("long.csv");
        QVERIFY(putFile(path, text));
        QString fileError;
        const std::optional<Trace> trace = readTraceCsv(path, fileError);
        QCOMPARE(fileError, error);
        QCOMPARE(bool(trace), error.isEmpty());
        if (trace) {
            QCOMPARE(trace->points, rows);
            QCOMPARE(trace->stopHz, double(rows - 1));
        }
    }

    void unreadableFileReportsOpenError() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!readTraceCsv(dir.filePath("none.csv"), error));
        QVERIFY(!error.isEmpty());
        // A file that cannot be opened must be told apart from one that opens but holds no rows.
        QVERIFY(error != "no frequency/level rows found");
    }

    void recorderNamesFoldersAndFiles_data() {
        QTest::addColumn<QString>("subfolder");
        QTest::newRow("plain") << "rec";
        // If the path were put into a pattern for QString::arg, a later call would replace the %1
        // in the folder name.
        QTest::newRow("percent signs in the name") << "100%1 %2";
    }
    void recorderNamesFoldersAndFiles() {
        QFETCH(QString, subfolder);
        QTemporaryDir dir;
        const QString parent = dir.filePath(subfolder); // created on start
        Recorder r;
        QString error;
        QVERIFY2(r.start(parent, csvOptions(';', true), error, kStart), qPrintable(error));
        QCOMPARE(r.folder, parent + "/2025-03-14 17-05-09");
        QVERIFY(QFileInfo(r.folder).isDir());
        QCOMPARE(r.counter, 0);

        const Trace t = makeTrace(1e6, 2e6, {-1.25, 2});
        // The time given here, not the start time, goes into the file's comment: 17:05:09.042 plus
        // 1000 ms is 17:05:10.042. The decimal comma comes from the options given to start.
        QVERIFY(r.write(t, error, kStart.addMSecs(1000)));
        QVERIFY(r.write(t, error, kStart));
        QCOMPARE(r.counter, 2);
        QCOMPARE(fileBytes(r.folder + "/00001.csv"),
                 QByteArray("# 2025-03-14T17:05:10.042\nFrequency (Hz);Level (dBm)\n"
                            "1000000;-1,25\n2000000;2,00\n"));
        QVERIFY(QFile::exists(r.folder + "/00002.csv"));

        // File numbers are padded to five digits but not cut there: the next one is 100000 and
        // simply gets longer.
        r.counter = 99999;
        QVERIFY(r.write(t, error, kStart));
        QVERIFY(QFile::exists(r.folder + "/100000.csv"));
        QCOMPARE(QDir(r.folder).entryList(QDir::Files).size(), 3);
    }

    void recorderNeverReusesAFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("2025-03-14 17-05-09"));
        // The second candidate name is taken by a plain file, which must count as taken just like
        // a folder. That leaves "(3)", and the next start in the same second gets "(4)".
        QVERIFY(putFile(dir.filePath("2025-03-14 17-05-09 (2)"), "a file"));
        Recorder r;
        QString error;
        QVERIFY(r.start(dir.path(), CsvOptions(), error, kStart));
        QCOMPARE(r.folder, dir.path() + "/2025-03-14 17-05-09 (3)");
        QVERIFY(r.start(dir.path(), CsvOptions(), error, kStart));
        QCOMPARE(r.folder, dir.path() + "/2025-03-14 17-05-09 (4)");
    }

    void recorderFailuresKeepState() {
        QTemporaryDir dir;
        Recorder r;
        QString error;
        // Without a start there is no folder to write to; this failure leaves the counter at 0.
        QVERIFY(!r.write(makeTrace(1, 2, {0, 0}), error));
        QCOMPARE(r.counter, 0);

        QVERIFY(r.start(dir.path(), csvOptions(','), error, kStart));
        const QString running = r.folder;
        QVERIFY(r.write(makeTrace(1, 2, {0, 0}), error));
        QVERIFY(putFile(dir.filePath("blocker"), "x"));
        // No folder can be created below a plain file. The failed start must keep the running
        // folder, counter and options, so that recording can go on.
        QVERIFY(!r.start(dir.filePath("blocker"), CsvOptions(), error, kStart));
        QVERIFY2(error.startsWith("cannot create " + dir.filePath("blocker")), qPrintable(error));
        QCOMPARE(r.folder, running);
        QCOMPARE(r.counter, 1);
        QCOMPARE(r.options.separator, QChar(','));

        // A failed write still moves the counter on.
        QVERIFY(QDir(running).removeRecursively());
        QVERIFY(!r.write(makeTrace(1, 2, {0, 0}), error));
        QCOMPARE(r.counter, 2);
    }

    void recorderFallsBackToDocuments() {
        QTemporaryDir home; // never touch a real documents folder
        // Both variables must be set before the default folder is first asked for. On Linux, Qt
        // looks up the documents folder in a user-dirs file below XDG_CONFIG_HOME, which could
        // still point to the real one.
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        // QVERIFY leaves the function on failure, so nothing is created unless the default folder
        // lies in the temporary home.
        QVERIFY(defaultRecordFolder().startsWith(home.path()));
        Recorder r;
        QString error;
        // An empty parent path selects the default folder.
        QVERIFY(r.start(QString(), CsvOptions(), error, kStart));
        QCOMPARE(r.folder, defaultRecordFolder() + "/2025-03-14 17-05-09");
        QVERIFY(QDir(r.folder).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(TestTraceCsv)
#include "test_trace_csv.moc"
