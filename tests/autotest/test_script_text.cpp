/*
 * Checks, table by table, how a script text becomes lines, how a line becomes tokens, and how an
 * operator compares two texts. For each test Qt Test first runs the slot with the _data suffix,
 * which fills a table, and then runs the plain slot once per row. The plain slot fetches the
 * columns by name, calls one function under test and compares its result with the expected column.
 * Rows share no state, so a new row can go anywhere in its table.
 */
#include "autotest/script_text.h"
#include "autotest/value_compare.h"

#include <QTest>

// Qt Test finds tests through the moc data on private slots. A new test has to be declared in that
// section, and its table slot must have the same name plus _data.
class TestScriptText : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void tokens_data();
    void tokens();
    void compare_data();
    void compare();
};

void TestScriptText::lines_data() {
    // QFETCH finds a column by this name and type, and the values of a row must follow the order
    // of the addColumn calls.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList{};
    // The second comment starts with a tab, so blanks are stripped before the line is tested for a
    // leading hash. Lines left empty are dropped.
    QTest::newRow("comments and blanks only")
        << QStringLiteral("# one\n\n   \n\t# two\n") << QStringList{};
    // A carriage return left at the end of a line would become part of the last token, for example
    // "1\r" in place of "1".
    QTest::newRow("crlf like lf") << QStringLiteral("set a 1\r\ncheck b == 2\r\n")
                                  << QStringList{"set a 1", "check b == 2"};
    QTest::newRow("trimmed both ends") << QStringLiteral("  \tdo x  \n") << QStringList{"do x"};
    // A hash starts a comment only as the first character of a trimmed line, so values may contain
    // one.
    QTest::newRow("hash later in the line is kept")
        << QStringLiteral("set edit a # b\n#set edit c") << QStringList{"set edit a # b"};
    QTest::newRow("no final line feed") << QStringLiteral("quit") << QStringList{"quit"};
}

void TestScriptText::lines() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(scriptLines(text), expected);
}

void TestScriptText::tokens_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain words") << QStringLiteral("set  startEdit   100 MHz")
                                 << QStringList{"set", "startEdit", "100", "MHz"};
    QTest::newRow("quoted keeps blanks")
        << QStringLiteral("set edit \"a  b \"") << QStringList{"set", "edit", "a  b "};
    // The empty token must survive. Without it the line would have three tokens and == would have
    // no right-hand value.
    QTest::newRow("empty quotes give an empty token")
        << QStringLiteral("check name == \"\"") << QStringList{"check", "name", "==", ""};
    // A quote ends the current word even without a blank in front of it, so one run of characters
    // gives three tokens.
    QTest::newRow("quote inside a word cuts it")
        << QStringLiteral("ab\"cd\"ef") << QStringList{"ab", "cd", "ef"};
    // The missing quote is taken to stand at the end of the line, so both blanks between x and y
    // are kept.
    QTest::newRow("unpaired quote quotes the rest")
        << QStringLiteral("set e \"x  y") << QStringList{"set", "e", "x  y"};
    QTest::newRow("tabs do not separate") << QStringLiteral("do a\tb") << QStringList{"do", "a\tb"};
    // The quote opens a quoted text that ends at once, which gives one empty token and not an
    // empty list.
    QTest::newRow("lone quote") << QStringLiteral("\"") << QStringList{""};
}

void TestScriptText::tokens() {
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(scriptTokens(line), expected);
}

void TestScriptText::compare_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("result");
    // The texts differ but both read as the number 1, so numbers take precedence over text
    // comparison.
    QTest::newRow("== numbers") << "=="
                                << "1"
                                << "1.000" << 0.0 << true;
    QTest::newRow("== exponent and blanks") << "=="
                                            << " 1e3 "
                                            << "1000" << 0.0 << true;
    QTest::newRow("== texts exactly") << "=="
                                      << "Beta"
                                      << "beta" << 0.0 << false;
    // Both sides must read as numbers for a numeric comparison. "1.0x" does not, so the two are
    // compared as texts and differ.
    QTest::newRow("== one side text") << "=="
                                      << "1"
                                      << "1.0x" << 0.0 << false;
    QTest::newRow("== empty texts") << "=="
                                    << ""
                                    << "" << 0.0 << true;
    // The comma keeps "1,000" from being read as a number, so the texts are compared character by
    // character.
    QTest::newRow("== group separator is text") << "=="
                                                << "1,000"
                                                << "1000" << 0.0 << false;
    QTest::newRow("!= numbers") << "!="
                                << "2"
                                << "2.0" << 0.0 << false;
    QTest::newRow("!= texts") << "!="
                              << "a"
                              << "b" << 0.0 << true;
    QTest::newRow("contains") << "contains"
                              << "Brelix Torvi"
                              << "x T" << 0.0 << true;
    QTest::newRow("contains is case-sensitive") << "contains"
                                                << "Torvi"
                                                << "torvi" << 0.0 << false;
    QTest::newRow("!contains") << "!contains"
                               << "Torvi"
                               << "zz" << 0.0 << true;
    QTest::newRow("< numbers") << "<"
                               << "-42.5"
                               << "-40" << 0.0 << true;
    QTest::newRow("< text side") << "<"
                                 << "abc"
                                 << "5" << 0.0 << false;
    QTest::newRow("<= equal") << "<="
                              << "5"
                              << "5" << 0.0 << true;
    QTest::newRow("> false") << ">"
                             << "5"
                             << "5" << 0.0 << false;
    QTest::newRow(">= numbers") << ">="
                                << "6"
                                << "5" << 0.0 << true;
    // The tolerance is inclusive: |95 - 100| is exactly 5 and still matches, while 105.5 below is
    // 5.5 away and does not.
    QTest::newRow("~ lower edge") << "~"
                                  << "95"
                                  << "100" << 5.0 << true;
    QTest::newRow("~ upper edge") << "~"
                                  << "105"
                                  << "100" << 5.0 << true;
    QTest::newRow("~ outside") << "~"
                               << "105.5"
                               << "100" << 5.0 << false;
    QTest::newRow("~ zero tolerance") << "~"
                                      << "100"
                                      << "100" << 0.0 << true;
    // As texts the two sides would be equal. The false shows that "nan" is read as a number, and
    // NaN equals nothing, itself included.
    QTest::newRow("nan ==") << "=="
                            << "nan"
                            << "nan" << 0.0 << false;
    QTest::newRow("nan !=") << "!="
                            << "nan"
                            << "nan" << 0.0 << true;
    QTest::newRow("nan <=") << "<="
                            << "nan"
                            << "1" << 0.0 << false;
    // Even a huge tolerance must not let NaN through, because the distance to NaN is NaN and
    // compares false with 1e300.
    QTest::newRow("nan ~") << "~"
                           << "nan"
                           << "1" << 1e300 << false;
    // An operator that is not known gives false even for equal operands, so a mistyped check
    // cannot pass.
    QTest::newRow("unknown operator") << "="
                                      << "1"
                                      << "1" << 0.0 << false;
}

void TestScriptText::compare() {
    QFETCH(QString, op);
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QFETCH(double, tolerance);
    QFETCH(bool, result);
    QCOMPARE(compareValues(op, actual, expected, tolerance), result);
}

QTEST_GUILESS_MAIN(TestScriptText)
#include "test_script_text.moc"
