// Feeds arbitrary text to the script reader as a script file, and every line's tokens to the
// argument readers of the commands: numbers, comparisons and keys.
#include "autotest/script_args.h"
#include "autotest/script_text.h"
#include "autotest/value_compare.h"

#include <QKeySequence>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Unlike assert, this also stops the run in builds with NDEBUG, so the fuzzer records the input.
void require(bool condition) {
    if (!condition)
        std::abort();
}

QString without(QString text, const QString& chars) {
    for (const QChar c : chars)
        text.remove(c);
    return text;
}

// Checks the operators against each other instead of against expected results, so it holds for
// arbitrary operands. A NaN operand takes neither branch below, leaving only the two negation
// checks.
void checkComparison(const QString& actual, const QString& expected, double tolerance) {
    const auto holds = [&](const char* op) {
        return compareValues(QLatin1String(op), actual, expected, tolerance);
    };
    // On two bools != is exclusive or: exactly one of the pair has to hold.
    require(holds("==") != holds("!="));
    require(holds("contains") != holds("!contains"));
    const std::optional<double> a = cNumber(actual);
    const std::optional<double> e = cNumber(expected);
    if (a && e && !std::isnan(*a) && !std::isnan(*e)) {
        require(holds("<") == !holds(">="));
        require(holds(">") == !holds("<="));
        require(holds("==") == (holds("<=") && holds(">=")));
    } else if (!a || !e) {
        // Without two numbers every numeric operator is false, so here < and >= are not opposites.
        require(!holds("<") && !holds("<=") && !holds(">") && !holds(">=") && !holds("~"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = scriptLines(text);
    for (const QString& line : lines) {
        require(!line.isEmpty() && line == line.trimmed() && !line.startsWith(QLatin1Char('#')) &&
                !line.contains(QLatin1Char('\n')));
        const QStringList tokens = scriptTokens(line);
        // Even a line of just two quotes has to give a token, an empty one.
        require(!tokens.isEmpty());
        // Quotes only group; outside them blanks only separate.
        const QString joined = tokens.join(QString());
        require(!joined.contains(QLatin1Char('"')));
        // For the line a "b c" the tokens a and b c join to ab c; without blanks and quotes both
        // sides are abc.
        require(without(joined, QStringLiteral(" ")) == without(line, QStringLiteral(" \"")));

        // What the commands read from their arguments.
        (void)scriptArg(tokens, 1).toInt(nullptr, 10); // wait, waitfor time-outs
        // Token 1 is the actual value, token 3 the expected one and token 4 the tolerance, which
        // is 0 when it is not a number.
        const double tolerance = cNumber(scriptArg(tokens, 4)).value_or(0);
        checkComparison(scriptArg(tokens, 1), scriptArg(tokens, 3), tolerance);
        // Repeats the check with the expected value taken by scriptArgsFrom instead of scriptArg.
        checkComparison(scriptArg(tokens, 1), scriptArgsFrom(tokens, 3), tolerance);
        const QKeySequence keys =
            QKeySequence::fromString(scriptArg(tokens, 2), QKeySequence::PortableText);
        // Text that names no key gives an empty sequence, which has no first key to read.
        if (!keys.isEmpty())
            (void)keys[0].keyboardModifiers();
    }
    return 0;
}
