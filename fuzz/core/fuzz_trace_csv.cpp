// Feeds arbitrary bytes to the trace-file reader: a trace file comes from anywhere.
// A read trace must be drawable: its grid and its levels agree.
#include "core/trace_csv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<Trace> trace = parseTraceCsv(text, error);
    if (trace) {
        if (trace->points != trace->levels.size() || trace->points < 1)
            std::abort();
        if (!error.isEmpty())
            std::abort();
    } else if (error.isEmpty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
