/*
 * Runs a script as a chain of single-shot timers, so the application's event loop keeps working
 * between lines. start() arms the first timer; step() takes the line at index, handles quit, bail
 * and wait itself and passes the rest to execute(), whose result says whether to advance or to try
 * the same line again. Trouble goes through fail(), which counts and logs it and lets the script
 * go on. finish() writes the verdict.
 */
#include "autotest/auto_test.h"

#include "autotest/script_args.h"
#include "autotest/script_text.h"
#include "autotest/test_host.h"
#include "autotest/value_compare.h"
#include "core/whole_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kFirstLineDelayMs = 300;
constexpr int kNextLineDelayMs = 30;
constexpr int kRetryDelayMs = 50;
const QString kUnknownQuery = QStringLiteral("<unknown query>");

// Time-outs must not jump with the wall clock.
qint64 monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The output folder must exist and the old log be gone before the script is opened, because a
// failed open already logs through fail().
AutoTest::AutoTest(TestHost* host, const QString& scriptPath, const QString& outDir,
                   QObject* parent)
    : QObject(parent), host(host), outDir(outDir) {
    if (host)
        window = host->hostWindow();

    QDir().mkpath(outDir);
    QFile::remove(outDir + QStringLiteral("/log.txt"));

    QFile script(scriptPath);
    if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        lines = scriptLines(QString::fromUtf8(script.readAll()));
    } else {
        // The run still takes place, with quit alone, so it logs RESULT: FAIL and exits with a
        // failure count above 0.
        fail(QStringLiteral("cannot open script ") + scriptPath);
        lines = QStringList{QStringLiteral("quit")};
    }

    // When the event loop ends under a running script (its window closed, the application
    // quit), the log still gets its verdict; the loop is over, so it is not told again.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // finished is checked because the exit() in finish() leads here too and must not log a
        // second verdict.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (this->started && !this->finished)
                finish(false);
        });
    }
}

void AutoTest::start() {
    if (started)
        return;
    started = true;
    schedule(kFirstLineDelayMs);
}

void AutoTest::schedule(int ms) {
    // With this as context the timer dies with the runner; a negative wait from the script becomes
    // 0.
    QTimer::singleShot(std::max(ms, 0), this, [this] { step(); });
}

void AutoTest::step() {
    if (finished)
        return;
    // Checked before each command, since the commands use window and host without a check of their
    // own.
    if (!window) {
        finish(true); // the host is gone: nothing of it is touched
        return;
    }
    // Running off the end counts as quit, so a script needs no closing line.
    if (index >= lines.size())
        lines.append(QStringLiteral("quit"));

    const QString line = lines.at(index);
    const QStringList tokens = scriptTokens(line);
    const QString command = tokens.value(0);

    if (command == QLatin1String("quit")) {
        finish(true);
        return;
    }
    if (command == QLatin1String("bail") && failures != 0) {
        log(QStringLiteral("bail: stopped after a failure"));
        finish(true);
        return;
    }
    if (command == QLatin1String("wait")) {
        log(line);
        ++index;
        schedule(scriptArg(tokens, 1).toInt(nullptr, 10)); // missing or bad: 0
        return;
    }

    // A retried waitfor has waitStart set already, so its line is logged once, not at each poll.
    if (waitStart == -1)
        log(line);
    if (execute(tokens)) {
        waitStart = -1;
        ++index;
        schedule(kNextLineDelayMs);
    } else {
        schedule(kRetryDelayMs);
    }
}

// finished is set first, so whatever the closing window sets off finds the run over. The log comes
// before exitCode() is read, so a verdict line that cannot be written still counts as a failure.
void AutoTest::finish(bool endLoop) {
    finished = true;
    log(failures != 0 ? QStringLiteral("RESULT: FAIL") : QStringLiteral("RESULT: PASS"));
    if (!endLoop)
        return;
    if (window)
        window->close(); // the window's own close handling runs
    QCoreApplication::exit(exitCode());
}

// Only runWaitfor() can return false here; the other commands are done in one call, failed or not,
// and an unknown word is failed and skipped so it cannot hang the run.
bool AutoTest::execute(const QStringList& tokens) {
    const QString command = tokens.value(0);
    if (command == QLatin1String("set"))
        return runSet(tokens);
    if (command == QLatin1String("click"))
        return runClick(tokens);
    if (command == QLatin1String("key"))
        return runKey(tokens);
    if (command == QLatin1String("waitfor"))
        return runWaitfor(tokens);
    if (command == QLatin1String("check"))
        return runCheck(tokens);
    if (command == QLatin1String("do"))
        return runDo(tokens);
    if (command == QLatin1String("shot"))
        return runShot(tokens);
    if (command == QLatin1String("shotw"))
        return runShotw(tokens);
    if (command == QLatin1String("dump"))
        return runDump(tokens);
    if (command == QLatin1String("bail"))
        return true; // no failure yet: nothing to do
    fail(QStringLiteral("unknown command: ") + command);
    return true;
}

// A leading @ reads a widget's value, else the host is asked. actual is filled in either case, for
// the failure message; a query without a value is false under every operator, even !=.
bool AutoTest::evaluate(const QString& query, const QString& op, const QString& expected,
                        QString* actual, double tolerance) {
    const std::optional<QString> value =
        query.startsWith(QLatin1Char('@')) ? widgetValue(query.mid(1)) : host->query(query);
    if (!value) {
        *actual = kUnknownQuery;
        return false;
    }
    *actual = *value;
    return compareValues(op, *value, expected, tolerance);
}

// Tries at least once, even with a time-out of 0 or one that is no number. With 100 it tries at
// about 0, 50 and 100 ms and fails at the first attempt that finds 100 ms gone.
bool AutoTest::runWaitfor(const QStringList& tokens) {
    const QString query = scriptArg(tokens, 1);
    const QString op = scriptArg(tokens, 2);
    const QString expected = scriptArg(tokens, 3);
    const QString timeoutText = tokens.size() > 4 ? tokens.at(4) : QStringLiteral("5000");
    const qint64 timeoutMs = timeoutText.toInt(nullptr, 10);

    if (waitStart == -1)
        waitStart = monotonicMs();
    QString actual;
    if (evaluate(query, op, expected, &actual, 0))
        return true;
    if (monotonicMs() - waitStart >= timeoutMs) {
        fail(QStringLiteral("waitfor %1 %2 %3: timed out, got '%4'")
                 .arg(query, op, expected, actual));
        return true;
    }
    return false;
}

bool AutoTest::runCheck(const QStringList& tokens) {
    const QString op = scriptArg(tokens, 2);
    const bool textOperator = op == QLatin1String("==") || op == QLatin1String("!=") ||
                              op.endsWith(QLatin1String("contains"));
    const QString expected = textOperator ? scriptArgsFrom(tokens, 3) : scriptArg(tokens, 3);
    const double tolerance = cNumber(scriptArg(tokens, 4)).value_or(0);

    QString actual;
    if (!evaluate(scriptArg(tokens, 1), op, expected, &actual, tolerance))
        fail(QStringLiteral("%1: got '%2'").arg(tokens.join(QLatin1Char(' ')), actual));
    return true;
}

bool AutoTest::runDo(const QStringList& tokens) {
    if (host->perform(scriptArg(tokens, 1), tokens.mid(2)))
        return true;
    QString message = QStringLiteral("action failed: ") + scriptArgsFrom(tokens, 1);
    if (const QString why = host->actionError(); !why.isEmpty())
        message += QStringLiteral(": ") + why;
    fail(message);
    return true;
}

bool AutoTest::runDump(const QStringList& tokens) {
    const QString key = scriptArg(tokens, 1);
    const QString what = QStringLiteral("dump ") + key;
    const std::optional<QString> value = host->query(key);
    if (!value) {
        fail(what + QStringLiteral(" failed"));
        return true;
    }
    // The value's bytes exactly, line ends included; a failed write keeps the old file.
    const QString path = outputPath(scriptArg(tokens, 2));
    QString error;
    if (!writeWholeFile(path, value->toUtf8(), error))
        failWrite(what, path, error);
    return true;
}

QString AutoTest::outputPath(const QString& name) const {
    return outDir + QLatin1Char('/') + name;
}

void AutoTest::failWrite(const QString& what, const QString& path, const QString& error) {
    fail(QStringLiteral("%1 failed: cannot write %2: %3").arg(what, path, error));
}

void AutoTest::fail(const QString& message) {
    ++failures;
    log(QStringLiteral("FAIL: ") + message);
}

void AutoTest::log(const QString& line) {
    QFile file(outDir + QStringLiteral("/log.txt"));
    bool written = false;
    // Opened anew for each line and unbuffered, so the lines so far are in the file even if the
    // program dies on the next command.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text |
                  QIODevice::Unbuffered))
        written = writeAllBytes(file, (line + QLatin1Char('\n')).toUtf8());
    // A run whose log is lost has not passed; told once, on the console, since the log is gone.
    if (!written && !logLost) {
        logLost = true;
        // Counted here rather than by fail(), which would call log() again.
        ++failures;
        qWarning().noquote()
            << QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    }
}
