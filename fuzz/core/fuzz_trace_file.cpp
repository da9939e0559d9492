// Feeds arbitrary bytes as a file to the trace-file reader the program calls on a file (memory
// files at start, Load CSV...). It must agree with the reader of the same text in memory, and
// a trace it reads must be drawable: its grid and its levels agree.
#include "core/trace_csv.h"
#include "scratch_folder.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameGrid(const SweepGrid& a, const SweepGrid& b) {
    return a.startHz == b.startHz && a.stopHz == b.stopHz && a.points == b.points &&
           a.log == b.log && a.segments == b.segments;
}

bool sameLevels(const QList<double>& a, const QList<double>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QString path = scratchFolder() + QStringLiteral("/trace.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        std::abort();
    file.close();

    QString error;
    const std::optional<Trace> trace = readTraceCsv(path, error);
    QString textError;
    const std::optional<Trace> fromText = parseTraceCsv(text, textError);
    if (bool(trace) != bool(fromText) || error != textError)
        std::abort();
    if (!trace) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (!error.isEmpty() || trace->points < 2 || trace->points != trace->levels.size() ||
        trace->points > kMaxTraceRows)
        std::abort();
    if (!std::isfinite(trace->startHz) || !std::isfinite(trace->stopHz) ||
        (trace->log && !(trace->startHz > 0)))
        std::abort();
    for (const double level : trace->levels)
        if (std::isinf(level))
            std::abort();
    if (!sameGrid(*trace, *fromText) || !sameLevels(trace->levels, fromText->levels))
        std::abort();
    return 0;
}
