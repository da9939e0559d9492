/*
 * Drives a digit-by-digit number editor with simulated key, mouse and wheel events and checks what
 * it shows and what it reports. Layout tests read layoutCells() from a bare editor, while input
 * tests put the editor in a Host, an active window that gives it the focus and collects the keys
 * it passes on. The usual order is format, range, value and then a QSignalSpy on valueEdited, so
 * that the spy counts user edits and not the setup.
 */
#include "panels/digit_edit.h"

#include "panel_fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The row shows a negative sign as U+2212, while text() gives the ASCII hyphen, so each must be
// compared with its own character.
const QString kMinus = QString(QChar(0x2212));

// The value is in Hz and the display in MHz: 433920000 / 1000000 shows as 433.920000. Digit 0 is
// the 1 Hz place and digit 6 the 1 MHz place.
void makeFrequencyEditor(DigitEdit& e) {
    e.setFormat(6, QStringLiteral("MHz"), true, true, 1000000);
    e.setRange(0, 1e9);
}

void makeLevelEditor(DigitEdit& e) {
    e.setFormat(1, QStringLiteral("dBm"), false, false, 1);
    e.setRange(-130, 20);
}

// The row as "|text|..." with "_" for a hidden cell and "~" before a dimmed one.
QString rowText(const QList<DigitCell>& cells) {
    QString s;
    for (const DigitCell& c : cells) {
        // A bar goes before each cell and none after the last, so an empty sign cell makes the row
        // start with two bars, as in ||~0|4.
        s += QLatin1Char('|');
        if (c.hidden)
            s += QLatin1Char('_');
        else
            s += (c.dim ? QStringLiteral("~") : QString()) + c.text;
    }
    return s;
}

QList<int> rowDigits(const QList<DigitCell>& cells) {
    QList<int> d;
    for (const DigitCell& c : cells)
        d.append(c.digit);
    return d;
}

// Searches the current layout, so call it after format, range and value are set. A digit without a
// cell gives (0, 0). A digit of -1 would match the sign cell, so wheel() checks for digit >= 0
// first.
QPointF centreOfDigit(const DigitEdit& e, int digit) {
    for (const DigitCell& c : e.layoutCells()) {
        if (c.digit == digit)
            return c.rect.center();
    }
    return {};
}

// Types text as key presses; QTest's key clicks cover ASCII only.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // The text alone tells the receiver what was typed. sendEvent() runs the handler
            // before it returns and takes no ownership, so the event can live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
}

// A shown, active window holding one editor, so that focus moves as for a user.
struct Host {
    // Declared before editor, whose initialiser takes its address as parent; as the parent it also
    // deletes the editor.
    KeySink window;
    DigitEdit* editor = new DigitEdit(&window);

    Host() {
        editor->setObjectName(QStringLiteral("freqDisplay"));
        window.resize(440, 110);
        QVERIFY(showActive(window, editor));
        editor->setFocus();
    }

    // Found by type, even before an entry has been opened, as entryNameAndEscape() needs.
    QLineEdit* entry() const { return editor->findChild<QLineEdit*>(); }
};

} // namespace

// Qt Test uses a slot named x_data as the row table for slot x and runs x once per row, so the
// names must stay paired.
class TestDigitEdit : public QObject {
    Q_OBJECT
private slots:
    void cellRow_data();
    void cellRow();
    void signCellKeepsRowInPlace();
    void keySteps_data();
    void keySteps();
    void clickSelectsDigit();
    void wheel_data();
    void wheel();
    void wheelOverflowEndsAtBound();
    void typedEntry_data();
    void typedEntry();
    void entryNameAndEscape();
    void setTextAndDisabled();
    void nonFiniteShowsQuestionMark_data();
    void nonFiniteShowsQuestionMark();
};

void TestDigitEdit::cellRow_data() {
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<QString>("text");

    // A range up to 1e9 Hz needs ten places, 9 to 0. 433920000 fills nine of them, so place 9 is a
    // dimmed zero. The point and the gap stand for no place and carry -1.
    QTest::newRow("433.92 MHz") << true << 433920000.0 << "||~0|4|3|3|.|9|2|0| |0|0|0"
                                << QList<int>{-1, 9, 8, 7, 6, -1, 5, 4, 3, -1, 2, 1, 0}
                                << "433.920000";
    QTest::newRow("negative, leading zeros shown")
        << true << -5e6 << "|" + kMinus + "|~0|~0|~0|5|.|0|0|0| |0|0|0"
        << QList<int>{-1, 9, 8, 7, 6, -1, 5, 4, 3, -1, 2, 1, 0} << "-5.000000";
    // 12345000000 has eleven digits, one more than the range needs, so place 10 is added and no
    // zero is left to dim.
    QTest::newRow("above the range grows")
        << true << 12345e6 << "||1|2|3|4|5|.|0|0|0| |0|0|0"
        << QList<int>{-1, 10, 9, 8, 7, 6, -1, 5, 4, 3, -1, 2, 1, 0} << "12345.000000";
    // Without leading zeros the minus stands just before the first digit: in place 3 for -40.0,
    // and in place 2 for -5.0 with place 3 hidden. The cells keep their places, so the digit list
    // stays the same.
    QTest::newRow("-40 dBm") << false << -40.0 << "||" + kMinus + "|4|0|.|0"
                             << QList<int>{-1, 3, 2, 1, -1, 0} << "-40.0";
    QTest::newRow("-5 dBm") << false << -5.0 << "||_|" + kMinus + "|5|.|0"
                            << QList<int>{-1, 3, 2, 1, -1, 0} << "-5.0";
    // 120.0 takes all four places, so the minus falls back to the sign cell.
    QTest::newRow("-120 dBm: minus in the sign cell")
        << false << -120.0 << "|" + kMinus + "|1|2|0|.|0" << QList<int>{-1, 3, 2, 1, -1, 0}
        << "-120.0";
    QTest::newRow("units digit zero stays")
        << false << 0.0 << "||_|_|0|.|0" << QList<int>{-1, 3, 2, 1, -1, 0} << "0.0";
}

void TestDigitEdit::cellRow() {
    QFETCH(bool, frequency);
    QFETCH(double, value);
    DigitEdit e;
    e.resize(420, 90);
    if (frequency)
        makeFrequencyEditor(e);
    else
        makeLevelEditor(e);
    // A negative frequency lies outside 0 to 1e9. The mirrored range has the same largest
    // magnitude, so places 9 to 0 still hold.
    if (value < 0 && frequency)
        e.setRange(-1e9, 1e9);
    e.setValue(value);
    const QList<DigitCell> cells = e.layoutCells();
    QTEST(rowText(cells), "row");
    QTEST(rowDigits(cells), "digits");
    QTEST(e.text(), "text");
    // The row is centred and fits the widget.
    QVERIFY(cells.front().rect.left() > 0);
    QVERIFY(cells.back().rect.right() < e.width());
}

// The sign cell keeps its room when empty, so a change of sign must not shift the digits. Cell 0
// is the sign and cell 1 the top digit.
void TestDigitEdit::signCellKeepsRowInPlace() {
    DigitEdit e;
    e.resize(420, 90);
    makeFrequencyEditor(e);
    e.setRange(-1e9, 1e9);
    e.setValue(5e6);
    const QRectF positive = e.layoutCells().at(1).rect;
    e.setValue(-5e6);
    QCOMPARE(e.layoutCells().at(1).rect, positive);
}

// Rows start on the units digit, which is selected by default: place 6 for the frequency, place 1
// for the level.
void TestDigitEdit::keySteps_data() {
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<QString>("keys"); // L, R, U, D for the arrow keys
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("signals");

    QTest::newRow("Up on the 1 MHz digit")
        << true << 1e9 << 433.92e6 << false << "U" << 434.92e6 << 1;
    // Six presses go from place 6 to place 0, where adding 1 Hz has to carry through eight nines.
    QTest::newRow("1 Hz digit carries")
        << true << 1e9 << 99999999.0 << false << "RRRRRRU" << 100000000.0 << 1;
    QTest::newRow("borrow across digits")
        << true << 1e9 << 100000000.0 << false << "RRRRRRD" << 99999999.0 << 1;
    QTest::newRow("Right stops at digit 0")
        << true << 1e9 << 5e6 << false << "RRRRRRRRRRU" << 5000001.0 << 1;
    // The maximum 9e9 has ten digits, so the selection stops at place 9 after three presses and Up
    // adds 1000 MHz.
    QTest::newRow("Left stops at the top digit")
        << true << 9e9 << 1000e6 << false << "LLLLLLLLLLU" << 2000e6 << 1;
    // 999.5 MHz plus 1 MHz would be 1000.5 MHz; the result is cut to 1000 MHz and still reported.
    QTest::newRow("step clamps to the maximum")
        << true << 1e9 << 999.5e6 << false << "U" << 1e9 << 1;
    QTest::newRow("at the maximum nothing happens")
        << true << 1e9 << 1e9 << false << "U" << 1e9 << 0;
    // The number stays 1e9, but the step makes an unknown value known, so it counts as an edit.
    QTest::newRow("unknown at the maximum stores it")
        << true << 1e9 << 1e9 << true << "U" << 1e9 << 1;
    QTest::newRow("at the minimum nothing happens")
        << false << 20.0 << -130.0 << false << "D" << -130.0 << 0;
    QTest::newRow("level tenths") << false << 20.0 << -40.0 << false << "RDD" << -40.2 << 2;
    QTest::newRow("level crosses zero") << false << 20.0 << -0.5 << false << "UU" << 1.5 << 2;
}

void TestDigitEdit::keySteps() {
    QFETCH(bool, frequency);
    QFETCH(double, maximum);
    QFETCH(double, start);
    QFETCH(bool, unknown);
    QFETCH(QString, keys);
    Host host;
    DigitEdit& e = *host.editor;
    if (frequency) {
        makeFrequencyEditor(e);
        e.setRange(0, maximum);
    } else {
        // The maximum column is not applied here: level rows rely on the bound of 20 from
        // makeLevelEditor().
        makeLevelEditor(e);
    }
    e.setValue(start);
    e.setUnknown(unknown);
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    for (QChar k : keys) {
        const Qt::Key key = k == QLatin1Char('L')   ? Qt::Key_Left
                            : k == QLatin1Char('R') ? Qt::Key_Right
                            : k == QLatin1Char('U') ? Qt::Key_Up
                                                    : Qt::Key_Down;
        QTest::keyClick(&e, key);
    }
    QFETCH(double, expected);
    QTEST(int(spy.count()), "signals");
    if (!spy.isEmpty()) {
        QCOMPARE(spy.last().at(0).toDouble(), expected);
        QCOMPARE(e.text(),
                 QString::number(expected / (frequency ? 1e6 : 1), 'f', frequency ? 6 : 1));
    }
    QVERIFY(e.text() != QLatin1String("?"));
}

void TestDigitEdit::clickSelectsDigit() {
    Host host;
    DigitEdit& e = *host.editor;
    makeFrequencyEditor(e);
    e.setValue(433.92e6);
    // Place 3 is the 1 kHz digit, so Up turns 433.920 MHz into 433.921 MHz.
    QTest::mouseClick(&e, Qt::LeftButton, Qt::NoModifier, centreOfDigit(e, 3).toPoint());
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    QTest::keyClick(&e, Qt::Key_Up);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 433.921e6);
    // A click beside the digits keeps the selection.
    QTest::mouseClick(&e, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::keyClick(&e, Qt::Key_Up);
    QCOMPARE(spy.last().at(0).toDouble(), 433.922e6);
}

// One notch is a delta of 120. Smaller deltas add up until a notch is complete, and an event
// holding several notches gives a single report.
void TestDigitEdit::wheel_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("digit"); // under the pointer, -1 for none
    QTest::addColumn<QList<double>>("values");

    QTest::newRow("two half notches step once")
        << QList<int>{60, 60} << -1 << QList<double>{434.92e6};
    QTest::newRow("two notches at once") << QList<int>{240} << -1 << QList<double>{435.92e6};
    QTest::newRow("carry back down") << QList<int>{120, -60} << -1 << QList<double>{434.92e6};
    // 120 steps up to 434.92 MHz, the first -60 leaves half a notch, and the second completes it
    // and steps back to 433.92 MHz.
    QTest::newRow("negative carry completes")
        << QList<int>{120, -60, -60} << -1 << QList<double>{434.92e6, 433.92e6};
    QTest::newRow("quarter notches down")
        << QList<int>{-30, -30, -30, -30} << -1 << QList<double>{432.92e6};
    QTest::newRow("over the 1 kHz digit") << QList<int>{120} << 3 << QList<double>{433.921e6};
    QTest::newRow("over the 100 MHz digit") << QList<int>{-120} << 8 << QList<double>{333.92e6};
}

void TestDigitEdit::wheel() {
    QFETCH(QList<int>, deltas);
    QFETCH(int, digit);
    QFETCH(QList<double>, values);
    Host host;
    DigitEdit& e = *host.editor;
    makeFrequencyEditor(e);
    e.setValue(433.92e6);
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    // (1, 1) lies beside the digits, so the wheel then steps the selected 1 MHz digit.
    const QPointF at = digit >= 0 ? centreOfDigit(e, digit) : QPointF(1, 1);
    for (int delta : deltas)
        sendWheel(&e, at, delta);
    QList<double> seen;
    for (const QList<QVariant>& s : spy)
        seen.append(s.at(0).toDouble());
    QCOMPARE(seen, values);
}

// A huge step must neither overflow 64 bits nor wrap around: it ends at the bound.
void TestDigitEdit::wheelOverflowEndsAtBound() {
    Host host;
    DigitEdit& e = *host.editor;
    // With no decimals and scale 1, place n stands for 10^n. 5e17 has 18 digits, and twenty Left
    // presses end at place 17.
    e.setFormat(0, QString(), false, false, 1);
    e.setRange(-1e300, 1e300);
    e.setValue(5e17);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&e, Qt::Key_Left);
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    // 273 * 10^17 is 2.73e19, above the signed 64-bit limit of about 9.22e18.
    sendWheel(&e, QPointF(1, 1), 32760); // 273 notches on the 10^17 digit
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 1e300);
    // 1e300 has more than the 18 digits that can be shown, so it appears as a question mark
    // although it was reported.
    QCOMPARE(e.text(), QStringLiteral("?"));
    sendWheel(&e, QPointF(1, 1), -120); // too large to step
    QCOMPARE(spy.count(), 1);
}

// An entry is read as a plain number and multiplied by the scale, unless a parser is set. In rows
// where changes is false, expected is not read.
void TestDigitEdit::typedEntry_data() {
    QTest::addColumn<bool>("withParser");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("opener"); // "key", "return" or "double-click"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("expected");

    QTest::newRow("decimal comma") << false << 1000.0 << "key"
                                   << "1,5" << true << 1500.0;
    QTest::newRow("minus sign U+2212")
        << false << 1000.0 << "return" << kMinus + "3" << true << -3000.0;
    QTest::newRow("hyphen minus") << false << 1.0 << "key"
                                  << "-7.25" << true << -7.25;
    QTest::newRow("clamped to the maximum") << false << 1.0 << "key"
                                            << "5000" << true << 1000.0;
    QTest::newRow("letters") << false << 1.0 << "return"
                             << "abc" << false << 0.0;
    QTest::newRow("exponent is no plain number") << false << 1.0 << "key"
                                                 << "1e2" << false << 0.0;
    QTest::newRow("unit is no plain number") << false << 1.0 << "key"
                                             << "12 Hz" << false << 0.0;
    QTest::newRow("parser result is used unscaled") << true << 1000.0 << "double-click"
                                                    << "12M" << true << 12e6;
    QTest::newRow("parser refuses") << true << 1000.0 << "key"
                                    << "12" << false << 0.0;
    QTest::newRow("parser gives NaN") << true << 1000.0 << "return"
                                      << "nanM" << false << 0.0;
}

void TestDigitEdit::typedEntry() {
    QFETCH(bool, withParser);
    QFETCH(double, scale);
    QFETCH(QString, opener);
    QFETCH(QString, typed);
    Host host;
    DigitEdit& e = *host.editor;
    e.setFormat(2, QString(), false, false, scale);
    // The bounds are in stored units, so they are scaled too: with scale 1000 the maximum is
    // 1000000.
    e.setRange(-1e6 * scale, 1000 * scale);
    if (withParser) {
        // 12M gives 12e6, which the maximum of 1e6 set above would cut, so the parser rows need a
        // wider range.
        e.setRange(-1e9, 1e9);
        e.setParser([](const QString& t) -> std::optional<double> {
            if (!t.endsWith(QLatin1Char('M')))
                return std::nullopt;
            // An optional that holds NaN is not empty, so this row tests the check on the number
            // and not a refusal by the parser.
            if (t.startsWith(QLatin1String("nan")))
                return std::numeric_limits<double>::quiet_NaN();
            return t.chopped(1).toDouble() * 1e6;
        });
    }
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    QString rest = typed;
    if (opener == QLatin1String("key")) {
        typeText(&e, typed.left(1)); // the first character opens the entry
        rest = typed.mid(1);
    } else if (opener == QLatin1String("return")) {
        QTest::keyClick(&e, Qt::Key_Return);
    } else {
        QTest::mouseDClick(&e, Qt::LeftButton);
    }
    QVERIFY(e.isEditing());
    QLineEdit* entry = host.entry();
    QVERIFY(entry->hasFocus());
    if (opener != QLatin1String("key"))
        QCOMPARE(entry->selectedText(), e.text()); // typing replaces the shown value
    typeText(entry, rest);
    QTest::keyClick(entry, Qt::Key_Return);
    // Return closes the entry and gives the focus back even when the text was refused.
    QVERIFY(!e.isEditing());
    QVERIFY(e.hasFocus());
    QFETCH(bool, changes);
    QCOMPARE(spy.count(), changes ? 1 : 0);
    if (changes) {
        QTEST(spy.at(0).at(0).toDouble(), "expected");
    } else {
        // No value was set, so a refused entry leaves the starting zero with its two decimals.
        QCOMPARE(e.text(), QStringLiteral("0.00"));
    }
}

// An abandoned entry must report nothing, whether it ends by Escape or by loss of focus, so one
// spy watches the whole sequence.
void TestDigitEdit::entryNameAndEscape() {
    Host host;
    DigitEdit& e = *host.editor;
    makeLevelEditor(e);
    e.setValue(-40);
    QCOMPARE(host.entry()->objectName(), QStringLiteral("entry"));
    QSignalSpy spy(&e, &DigitEdit::valueEdited);

    QTest::keyClick(&e, Qt::Key_Return);
    // Opening the entry derives its name from the editor's: freqDisplay gives freqDisplayEntry.
    QCOMPARE(host.entry()->objectName(), QStringLiteral("freqDisplayEntry"));
    QTest::keyClicks(host.entry(), QStringLiteral("12"));
    QTest::keyClick(host.entry(), Qt::Key_Escape);
    QVERIFY(!e.isEditing());
    QCOMPARE(e.text(), QStringLiteral("-40.0"));
    QVERIFY(host.window.keys.isEmpty()); // Escape in the entry stays there

    // Losing the focus cancels as well.
    QTest::keyClick(&e, Qt::Key_5);
    auto* other = new QLineEdit(&host.window);
    other->show();
    other->setFocus();
    QVERIFY(!e.isEditing());

    QTest::keyClick(&e, Qt::Key_Escape); // entry closed: the parent gets it
    QCOMPARE(host.window.keys, QList<int>{Qt::Key_Escape});
    QCOMPARE(spy.count(), 0);
}

void TestDigitEdit::setTextAndDisabled() {
    Host host;
    DigitEdit& e = *host.editor;
    makeLevelEditor(e);
    e.setValue(-40);
    e.setUnknown(true);
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    // The question mark that text() gives for an unknown value is refused as input, so the value
    // stays unknown.
    QVERIFY(!e.setText(QStringLiteral("?")));
    QCOMPARE(e.text(), QStringLiteral("?"));

    e.setEnabled(false);
    QTest::keyClick(&e, Qt::Key_Up);
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::mouseDClick(&e, Qt::LeftButton);
    sendWheel(&e, QPointF(1, 1), 120);
    QVERIFY(!e.isEditing());
    QCOMPARE(spy.count(), 0);

    QVERIFY(e.setText(QStringLiteral("-200"))); // clamped, still works while disabled
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), -130.0);
    QCOMPARE(e.text(), QStringLiteral("-130.0"));

    // Code never clamps and never emits.
    e.setValue(55);
    // 55 lies above both the old maximum of 20 and this one, yet stays as it is.
    e.setRange(0, 1);
    e.setFormat(1, QString(), false, false, 1);
    e.setUnknown(false);
    QCOMPARE(e.text(), QStringLiteral("55.0"));
    QCOMPARE(spy.count(), 1);
}

void TestDigitEdit::nonFiniteShowsQuestionMark_data() {
    QTest::addColumn<double>("value");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("beyond 18 digits") << 1e30;
}

void TestDigitEdit::nonFiniteShowsQuestionMark() {
    QFETCH(double, value);
    Host host;
    DigitEdit& e = *host.editor;
    makeFrequencyEditor(e);
    e.setValue(value);
    QCOMPARE(e.text(), QStringLiteral("?"));
    QSignalSpy spy(&e, &DigitEdit::valueEdited);
    // There are no digits to step from, so neither the key nor the wheel may report a value.
    QTest::keyClick(&e, Qt::Key_Up);
    sendWheel(&e, QPointF(1, 1), -120);
    QCOMPARE(spy.count(), 0);
    e.grab(); // paints without digits

    // A typed value replaces it; the entry starts empty.
    QTest::keyClick(&e, Qt::Key_Return);
    QCOMPARE(host.entry()->text(), QString());
    QTest::keyClicks(host.entry(), QStringLiteral("12.5"));
    // Key_Enter is the keypad key and must commit just as Return does.
    QTest::keyClick(host.entry(), Qt::Key_Enter);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e.text(), QStringLiteral("12.500000"));
}

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included below it.
// The macro adds a main() with the QApplication that widgets need.
QTEST_MAIN(TestDigitEdit)
#include "test_digit_edit.moc"
