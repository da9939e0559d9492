/*
 * Checks how ShellParser cuts a device's byte stream into typed messages: text lines, echoes,
 * prompts, sweep samples, captures and screen updates. The builders make the wire forms, expect
 * tells the parser which reply to await, and each message is rendered as a short string, so a row
 * can list its result as text. Rows marked splittable run a second time byte by byte, because the
 * result may not depend on where a read ends. The remaining tests feed megabytes to see how much
 * the parser keeps, and reset it in the middle of an update.
 */
#include "device/shell_parser.h"

#include <QTest>

namespace {

// The low byte comes first. Negative values come out in two's complement: -5 gives 0xfb 0xff.
QByteArray le16(int v) {
    QByteArray b(2, 0);
    b[0] = char(v & 0xff);
    b[1] = char((v >> 8) & 0xff);
    return b;
}

// Each sample is an 'x' followed by its 16-bit value, three bytes in all; -1 becomes 'x' 0xff
// 0xff.
QByteArray samplesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += 'x' + le16(v);
    return b;
}

// Nothing is checked here, so a test can build a rectangle that the parser has to refuse, such as
// one with x = -1.
QByteArray rectHeader(int x, int y, int w, int h) {
    return le16(x) + le16(y) + le16(w) + le16(h);
}

// The length goes in front as two bytes, so an empty block is still two zero bytes long.
QByteArray block(const QByteArray& bytes) {
    return le16(int(bytes.size())) + bytes;
}

// The header is eight bytes long, and the capture sizes expected in the rows include it.
QByteArray bmHeader(int w, int h) {
    return "BM" + le16(w) + le16(h) + QByteArray("\x08\x01", 2);
}

// Texts longer than 60 bytes are shown by their size alone, as are captures and update payloads.
// For those a row proves the length and not the content.
QString render(const ShellMessage& m) {
    const auto text = [](const QByteArray& d) {
        return d.size() <= 60 ? QString::fromLatin1(d) : QStringLiteral("[%1]").arg(d.size());
    };
    switch (m.kind) {
    case ShellMessage::Line:
        return "L:" + text(m.data);
    case ShellMessage::Echo:
        return "E:" + text(m.data);
    case ShellMessage::Prompt:
        return "P";
    case ShellMessage::Samples: {
        QStringList values;
        for (qint16 s : m.samples)
            values << QString::number(s);
        return "S:" + values.join(',');
    }
    case ShellMessage::BlockEnd:
        return "B:" + QString::number(m.count);
    case ShellMessage::CaptureData:
        return QStringLiteral("C:%1:%2").arg(m.rle ? "rle" : "raw").arg(m.data.size());
    case ShellMessage::ScreenUpdate: {
        const char* form = m.scroll ? "scrl" : m.fill ? "fill" : m.rle ? "rle8" : "bulk";
        const QRect r = m.rect;
        return QStringLiteral("U:%1:%2,%3,%4,%5:%6")
            .arg(form)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(m.data.size());
    }
    }
    return "?";
}

// Feeds the chunks in order and renders every message; adjacent Samples merge when asked,
// because how samples group depends on where the reads end.
QStringList run(const QList<QByteArray>& chunks, const QByteArray& echo, int kind, int capture,
                bool mergeSamples) {
    ShellParser parser;
    parser.expect(echo, ReplyKind(kind), capture);
    QStringList out;
    for (const QByteArray& chunk : chunks) {
        for (const ShellMessage& m : parser.feed(chunk)) {
            const QString r = render(m);
            // Both strings start with "S:", so the second loses its first two characters: "S:1"
            // and "S:261" become "S:1,261".
            if (mergeSamples && r.startsWith("S:") && !out.isEmpty() && out.last().startsWith("S:"))
                out.last() += ',' + r.mid(2);
            else
                out << r;
        }
    }
    return out;
}

} // namespace

class TestShellParser : public QObject {
    Q_OBJECT
private slots:
    void stream_data();
    void stream();
    void boundsHoldInEveryState_data();
    void boundsHoldInEveryState();
    void resetForgetsEverything();
};

void TestShellParser::stream_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("echo");
    // The number is cast to ReplyKind: the rows use 0 for plain text, 1 for a sweep block and 2
    // for a capture.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("captureBytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("splittable"); // same result when fed one byte at a time

    using L = QList<QByteArray>;
    QTest::newRow("prompt split over two reads")
        << L{"ch", "> "} << QByteArray() << 0 << 0 << QStringList{"P"} << true;
    QTest::newRow("echo, answer lines, prompt")
        << L{"version\r\nBrelix4_v1.4-341\r\nHW Version:V0.5\nch> "} << QByteArray("version") << 0
        << 0 << QStringList{"E:version", "L:Brelix4_v1.4-341", "L:HW Version:V0.5", "P"} << true;
    QTest::newRow("text in front of the echo stays in it")
        << L{"noise vbat\r\n4101 mV\r\nch> "} << QByteArray("vbat") << 0 << 0
        << QStringList{"E:noise vbat", "L:4101 mV", "P"} << true;
    QTest::newRow("prompt before the echo")
        << L{"ch> info\r\n"} << QByteArray("info") << 0 << 0 << QStringList{"P", "E:info"} << true;
    QTest::newRow("without an awaited echo a command is a Line")
        << L{"version\r\nch> "} << QByteArray() << 0 << 0 << QStringList{"L:version", "P"} << true;
    QTest::newRow("only the first matching line is the echo")
        << L{"info\r\ninfo\r\n"} << QByteArray("info") << 0 << 0 << QStringList{"E:info", "L:info"}
        << true;
    QTest::newRow("sweep block: samples before block end")
        << L{"scanraw 1 2 3\r\n\r\n{" + samplesOf({1, 2, -1}) + "}ch> "}
        << QByteArray("scanraw 1 2 3") << 1 << 0
        << QStringList{"E:scanraw 1 2 3", "S:1,2,-1", "B:3", "P"} << true;
    // The first read ends between the two bytes of a value. The 0x05 must be kept until 0x01
    // arrives, giving 0x0105 = 261. Each feed hands out the samples it has completed, hence two
    // messages.
    QTest::newRow("sample cut after one byte of its value")
        << L{"scanraw 1 2 2\r\n{" + samplesOf({1}) + "x\x05", QByteArray("\x01}ch> ")}
        << QByteArray("scanraw 1 2 2") << 1 << 0
        << QStringList{"E:scanraw 1 2 2", "S:1", "S:261", "B:2", "P"} << false;
    // A prompt inside a block is swallowed without a P, and the samples around it stay together.
    // The text line does get out, trimmed, and the final count still covers all three samples.
    QTest::newRow("prompt and a text line inside a block")
        << L{"s\r\n{" + samplesOf({7}) + "ch> " + samplesOf({8}) + "  busy \r\n" +
             samplesOf({-32768}) + "}"}
        << QByteArray("s") << 1 << 0 << QStringList{"E:s", "S:7,8", "L:busy", "S:-32768", "B:3"}
        << true;
    QTest::newRow("error text instead of a block")
        << L{"scanraw 0 0 0\r\nfrequency range is invalid\r\nch> "} << QByteArray("scanraw 0 0 0")
        << 1 << 0 << QStringList{"E:scanraw 0 0 0", "L:frequency range is invalid", "P"} << true;
    // The "ch> " right behind the update is taken along with it and gives no P, so "abc" and "def"
    // meet as one line. Only the last prompt is reported.
    QTest::newRow("update in a line: held text joins the next line")
        << L{"abcbulk\r\n" + rectHeader(1, 2, 1, 1) + "\x12\x34" + "ch> def\r\nch> "}
        << QByteArray() << 0 << 0 << QStringList{"U:bulk:1,2,1,1:2", "L:abcdef", "P"} << true;
    // "vb" and "at" stand on either side of the update and must be joined before the line is
    // compared with the awaited echo. The fill has two payload bytes for all its 16 pixels.
    QTest::newRow("held text completes the echo")
        << L{"vbfill\n" + rectHeader(0, 0, 4, 4) + QByteArray("\xf8\x00", 2) +
             "ch> at\r\n4101 mV\r\nch> "}
        << QByteArray("vbat") << 0 << 0
        << QStringList{"U:fill:0,0,4,4:2", "E:vbat", "L:4101 mV", "P"} << true;
    // A scroll carries only a signed 16-bit distance, so its payload is two bytes however large
    // the rectangle is.
    QTest::newRow("scroll update")
        << L{"scrl\r\n" + rectHeader(0, 10, 480, 300) + le16(-5) + "ch> "} << QByteArray() << 0 << 0
        << QStringList{"U:scrl:0,10,480,300:2"} << true;
    // 1000 + 25 = 1025 goes past the limit of 1024. No payload is skipped after a refused header,
    // so the bytes that follow are read as text at once.
    QTest::newRow("rectangle out of bounds is dropped at its header")
        << L{"bulk\r\n" + rectHeader(1000, 0, 25, 1) + "hi\r\n"} << QByteArray() << 0 << 0
        << QStringList{"L:hi"} << true;
    QTest::newRow("rectangle touching 1024 is taken")
        << L{"fill\r\n" + rectHeader(1000, 0, 24, 1) + QByteArray(2, 0)} << QByteArray() << 0 << 0
        << QStringList{"U:fill:1000,0,24,1:2"} << true;
    // The palette block takes 2 + 4 bytes and the items 7, making 13. Count byte 0xfd repeats
    // entry 1 four times, and 0x03 announces four single entries: eight pixels, just what 4 x 2
    // needs.
    QTest::newRow("rle8 update") << L{"rle8\r\n" + rectHeader(0, 0, 4, 2) +
                                      block(QByteArray("\x00\x00\xff\xff", 4)) +
                                      QByteArray("\xfd\x01\x03\x00\x01\x00\x01", 7) + "ch> ok\r\n"}
                                 << QByteArray() << 0 << 0
                                 << QStringList{"U:rle8:0,0,4,2:13", "L:ok"} << true;
    // Count byte 0x05 announces six entries where three pixels are wanted. The item is still read
    // to its end, 2 + 7 = 9 bytes, so that its tail does not turn up as text in front of "ok".
    QTest::newRow("rle8 update ends at the item that overshoots")
        << L{"rle8\r\n" + rectHeader(0, 0, 3, 1) + block("") +
             QByteArray("\x05"
                        "abcdef",
                        7) +
             "ok\r\n"}
        << QByteArray() << 0 << 0 << QStringList{"U:rle8:0,0,3,1:9", "L:ok"} << true;
    // A count byte of 0x80 yields no pixel, so an update made of them would not end. After five
    // the parser gives up, and the other 16 - 5 = 11 come out as text.
    QTest::newRow("rle8 update of no-op items only is given up")
        << L{"rle8\r\n" + rectHeader(0, 0, 1, 1) + block("") + QByteArray(16, '\x80') + "\nok\r\n"}
        << QByteArray() << 0 << 0 << QStringList{"L:" + QString(11, QChar(0x80)), "L:ok"} << true;
    // 4097 is 0x1001, sent as 0x01 0x10. The refused length bytes are handed back as the start of
    // the next line; the rectangle before them is not.
    QTest::newRow("block length above 4096 falls back to text")
        << L{"rle8\r\n" + rectHeader(0, 0, 1, 1) + le16(4097) + "ok\r\n"} << QByteArray() << 0 << 0
        << QStringList{"L:\x01\x10ok"} << true;
    QTest::newRow("raw capture") << L{"capture rle\r\n" + QByteArray(10, 'a'),
                                      QByteArray(6, 'b') + "ch> "}
                                 << QByteArray("capture rle") << 2 << 16
                                 << QStringList{"E:capture rle", "C:raw:16", "P"} << true;
    // A 2 x 2 picture needs 2 * 2 * 2 = 8 bytes, but 16 are awaited, so the header is not
    // believed. Its eight bytes count as pixels, and eight more complete the capture.
    QTest::newRow("header of another size: raw bytes, header included")
        << L{"capture rle\r\n" + bmHeader(2, 2) + "abcd", "efgh" + QByteArray("ch> ")}
        << QByteArray("capture rle") << 2 << 16 << QStringList{"E:capture rle", "C:raw:16", "P"}
        << true;
    // The awaited 8 bytes agree with the header, so this one is read as RLE8. Its size is the
    // encoded one: header 8, palette 6 and rows of 5 and 4 bytes give 23.
    QTest::newRow("rle8 capture") << L{"capture rle\r\n" + bmHeader(2, 2) +
                                       block(QByteArray("\x00\x00\xff\xff", 4)) +
                                       block(QByteArray("\x01\x00\x01", 3)) +
                                       block(QByteArray("\xff\x01", 2)) + "ch> "}
                                  << QByteArray("capture rle") << 2 << 8
                                  << QStringList{"E:capture rle", "C:rle:23", "P"} << true;
    // The prompt after the first row reads as a row length above 4096.
    QTest::newRow("rle8 capture cut short: what arrived, then text")
        << L{"capture rle\r\n" + bmHeader(2, 2) + block(QByteArray("\x00\x00\xff\xff", 4)) +
             block(QByteArray("\x01\x00\x01", 3)) + "ch> "}
        << QByteArray("capture rle") << 2 << 8 << QStringList{"E:capture rle", "C:rle:19", "P"}
        << true;
    // The capture ends with its eight header bytes, and the refused palette length is read again
    // as text.
    QTest::newRow("rle8 capture with an oversized palette")
        << L{"capture rle\r\n" + bmHeader(2, 2) + le16(4097) + "ok\r\n"}
        << QByteArray("capture rle") << 2 << 8
        << QStringList{"E:capture rle", "C:rle:8", "L:\x01\x10ok"} << true;
    // The awaited echo is looked for before the marker words; otherwise "fill" would start an
    // update and eat the answer.
    QTest::newRow("echo ending in a marker word is the echo")
        << L{"fill\r\nfill?\r\nch> "} << QByteArray("fill") << 0 << 0
        << QStringList{"E:fill", "L:fill?", "P"} << true;
    // Text without a line end is not collected forever: 70000 bytes leave as one line of 83, and
    // the rest is dropped.
    QTest::newRow("text overflow")
        << L{QByteArray(70000, 'q')} << QByteArray() << 0 << 0 << QStringList{"L:[83]"} << false;
    QTest::newRow("over-long complete line") << L{QByteArray(70000, 'q') + "\nok\n"} << QByteArray()
                                             << 0 << 0 << QStringList{"L:[83]", "L:ok"} << false;
    // The block outlives the flood: the newline in the next read ends an empty line, and the
    // closing brace still reports the one sample.
    QTest::newRow("over-long line inside a block")
        << L{"s\r\n{" + samplesOf({1}) + QByteArray(70000, 'q'), "\n}"} << QByteArray("s") << 1 << 0
        << QStringList{"E:s", "S:1", "L:[83]", "L:", "B:1"} << false;
    // Of the 5000 bytes in front of the refused update 4096 are kept, and the "z" after it makes
    // 4097.
    QTest::newRow("held text is capped")
        << L{QByteArray(5000, 'a') + "bulk\n" + rectHeader(-1, 0, 1, 1) + "z\n"} << QByteArray()
        << 0 << 0 << QStringList{"L:[4097]"} << true;
}

void TestShellParser::stream() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, echo);
    QFETCH(int, kind);
    QFETCH(int, captureBytes);
    QFETCH(QStringList, expected);
    QFETCH(bool, splittable);

    QCOMPARE(run(chunks, echo, kind, captureBytes, false), expected);
    if (!splittable)
        return;
    QList<QByteArray> bytes;
    for (const QByteArray& chunk : chunks)
        for (char c : chunk)
            bytes << QByteArray(1, c);
    // Fed byte by byte, each sample arrives in a read of its own, so the expected list is merged
    // the same way as the output.
    QStringList merged;
    for (const QString& m : expected) {
        if (m.startsWith("S:") && !merged.isEmpty() && merged.last().startsWith("S:"))
            merged.last() += ',' + m.mid(2);
        else
            merged << m;
    }
    QCOMPARE(run(bytes, echo, kind, captureBytes, true), merged);
}

void TestShellParser::boundsHoldInEveryState_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<int>("kind");
    QTest::newRow("text") << QByteArray() << QByteArray("q") << 0;
    QTest::newRow("sweep block text") << QByteArray("s\n{") << QByteArray("q") << 1;
    // The rectangle is refused each time, so each repeat adds one more "a" to the held text and
    // ends no line.
    QTest::newRow("held before markers")
        << QByteArray() << ("abulk\n" + rectHeader(-1, 0, 0, 0)) << 0;
    // The largest rectangle allowed, fed with items that yield no pixel, keeps the update open for
    // as long as the parser lets it.
    QTest::newRow("rle8 no-ops") << ("rle8\n" + rectHeader(0, 0, 1024, 1024) + block(""))
                                 << QByteArray("\x80") << 0;
    // 1 x 1024 pixels are 2048 bytes, the size given to expect, so the header is accepted. The
    // empty rows that follow never fill a line of the picture.
    QTest::newRow("capture rows") << ("s\n" + bmHeader(1, 1024) + block("")) << block("") << 2;
}

void TestShellParser::boundsHoldInEveryState() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, filler);
    QFETCH(int, kind);
    ShellParser parser;
    parser.expect("s", ReplyKind(kind), 2048);
    parser.feed(start);
    const QByteArray chunk = filler.repeated(int(4096 / filler.size()) + 1);
    qsizetype most = 0;
    for (int i = 0; i < 2000; ++i) { // 8 MB of input
        parser.feed(chunk);
        // The peak is taken after each feed, since a parser that piles up data and then drops it
        // would look small at the end.
        most = qMax(most, parser.retainedBytes());
    }
    // The limit is 4 MiB plus 8192 bytes, about half of what was fed, so a parser that keeps
    // everything fails.
    QVERIFY2(most <= 4 * 1024 * 1024 + 8192, qPrintable(QString::number(most)));
}

void TestShellParser::resetForgetsEverything() {
    ShellParser parser;
    parser.expect("scanraw 1 2 3", ReplyKind::SweepBlock, 0);
    // A 2 x 2 update needs eight payload bytes and gets one. At the reset the parser therefore
    // holds "ab", a rectangle, part of a payload and an awaited echo.
    parser.feed("abbulk\n" + rectHeader(0, 0, 2, 2) + "\x01");
    QCOMPARE(parser.currentState(), int(ShellParser::UpdatePayload));
    parser.reset();
    QCOMPARE(parser.currentState(), int(ShellParser::Text));
    QCOMPARE(parser.retainedBytes(), 0);
    QStringList out;
    for (const ShellMessage& m : parser.feed("scanraw 1 2 3\r\nch> "))
        out << render(m);
    // The command now comes out as a Line, so the awaited echo is forgotten, and no "ab" in front
    // of it means the held text is too.
    QCOMPARE(out, (QStringList{"L:scanraw 1 2 3", "P"}));
}

// The parser is called directly and needs neither event loop nor timers, so no application object
// is made.
QTEST_APPLESS_MAIN(TestShellParser)
#include "test_shell_parser.moc"
