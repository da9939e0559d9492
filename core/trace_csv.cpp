#include "core/trace_csv.h"

#include "core/whole_file.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace {

// Longer lines are never rows.
constexpr qsizetype kMaxLineBytes = 1024;

QString levelText(double dbm, bool decimalComma) {
    // The reader knows "nan" only, so every non-finite level is written as that.
    if (!std::isfinite(dbm))
        return QStringLiteral("nan");
    QString text = QString::number(dbm, 'f', 2);
    if (decimalComma)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString wholeHzText(double hz) {
    const double rounded = std::round(hz); // halves away from zero
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

// Collects the frequency/level rows of a trace file, one line at a time.
class RowReader {
public:
    // True once a row beyond the limit came: nothing more is read.
    bool full() const { return tooMany; }

    void addLine(QByteArrayView raw) {
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.size() > kMaxLineBytes || tooMany)
            return; // no row is that long
        const QString line = QString::fromUtf8(raw);
        if (readHzWithCommaLevel(line))
            return;
        static const QRegularExpression row(
            QStringLiteral("^\\s*([-+]?\\d+(?:[.,]\\d*)?(?:[eE][-+]?\\d+)?)\\s*[;,\\t ]\\s*"
                           "([-+]?(?:\\d+(?:[.,]\\d*)?(?:[eE][-+]?\\d+)?|nan))\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            return;
        const QString f = m.captured(1);
        const bool mhz = (f.contains(QLatin1Char('.')) || f.contains(QLatin1Char(','))) &&
                         !f.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        bool ok = false;
        double hz = QString(f).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return;
        if (mhz)
            hz = std::round(hz * 1000000.0);
        double level = 0;
        if (!readLevel(m.captured(2), level))
            return;
        append(hz, level);
    }

    std::optional<Trace> finish(QString& error) const {
        if (tooMany) {
            error = QStringLiteral("more than %1 frequency/level rows").arg(kMaxTraceRows);
            return std::nullopt;
        }
        const qsizetype m = hz.size();
        if (m < 2) {
            error = QStringLiteral("no frequency/level rows found");
            return std::nullopt;
        }
        Trace t;
        t.startHz = hz.front();
        t.stopHz = hz.back();
        t.points = int(m);
        int broken = firstMismatch(t);
        if (broken >= 0 && hz.front() > 0) {
            Trace pieces = t;
            pieces.log = true;
            pieces.segments = logSegmentCount(t.points, t.startHz, t.stopHz);
            Trace plain = t;
            plain.log = true;
            plain.segments = 0;
            if (firstMismatch(pieces) < 0)
                t = pieces;
            else if (firstMismatch(plain) < 0)
                t = plain;
        }
        if (broken >= 0 && !t.log) {
            error = QStringLiteral("frequencies are neither evenly nor logarithmically spaced "
                                   "(row %1)")
                        .arg(broken + 1);
            return std::nullopt;
        }
        t.levels = levels;
        return t;
    }

private:
    // With separator ',' and a decimal comma a row reads "88000000,-51,50", and with a
    // positive level "88000000,5,50": three digit groups are whole Hz, then the level.
    bool readHzWithCommaLevel(const QString& line) {
        static const QRegularExpression row(QStringLiteral("^\\s*(\\d+),(\\d+),(\\d+)\\s*$"));
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            return false;
        bool ok = false;
        const double f = m.captured(1).toDouble(&ok);
        double level = 0;
        if (ok && std::isfinite(f) &&
            readLevel(m.captured(2) + QLatin1Char('.') + m.captured(3), level))
            append(f, level);
        return true;
    }

    static bool readLevel(QString text, double& level) {
        if (text.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0) {
            level = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        bool ok = false;
        level = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && std::isfinite(level);
    }

    void append(double f, double level) {
        if (!std::isfinite(f))
            return;
        if (qsizetype(hz.size()) >= kMaxTraceRows) {
            tooMany = true;
            return;
        }
        hz.push_back(f);
        levels.append(level);
    }

    // Index of the first row off the candidate grid, -1 when every row fits.
    int firstMismatch(const SweepGrid& grid) const {
        const double tolerance = std::max(0.001 * grid.step(), 1.0);
        for (size_t i = 0; i < hz.size(); ++i)
            if (!(std::fabs(hz[i] - grid.frequencyAt(double(i))) <= tolerance))
                return int(i);
        return -1;
    }

    std::vector<double> hz;
    QList<double> levels;
    bool tooMany = false;
};

} // namespace

QString traceCsvText(const Trace& trace, const CsvOptions& options, const QString& comment) {
    QString out;
    const QLatin1Char end('\n');
    if (options.mhzForm) {
        for (qsizetype i = 0; i < trace.levels.size(); ++i) {
            out += QString::number(trace.frequencyAt(double(i)) / 1000000.0, 'f', 6);
            out += QLatin1Char(',');
            out += levelText(trace.levels[i], false);
            out += end;
        }
        return out;
    }
    if (!comment.isEmpty()) {
        // A line break would end the comment and could make its rest read as a row.
        QString line = comment;
        line.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += QStringLiteral("# ") + line + end;
    }
    out +=
        QStringLiteral("Frequency (Hz)") + options.separator + QStringLiteral("Level (dBm)") + end;
    for (qsizetype i = 0; i < trace.levels.size(); ++i) {
        out += wholeHzText(trace.frequencyAt(double(i)));
        out += options.separator;
        out += levelText(trace.levels[i], options.decimalComma);
        out += end;
    }
    return out;
}

bool writeTraceCsv(const QString& path, const Trace& trace, const CsvOptions& options,
                   QString& error, const QString& comment) {
    return writeWholeFile(path, traceCsvText(trace, options, comment).toUtf8(), error,
                          FileForm::Text);
}

namespace {

// Feeds the lines of a device to the rows, until the rows are full. Read as bytes: the rows
// take LF and CR LF line ends themselves, and Qt's text mode drops a lone CR inside a line in
// some devices only, which could join "-3<CR>3" into a row of -33.
void readLines(QIODevice& device, RowReader& rows) {
    QByteArray line;
    bool overlong = false;
    while (!device.atEnd() && !rows.full()) {
        const QByteArray piece = device.readLine(4096);
        if (piece.isEmpty())
            break;
        // A line longer than any row is dropped without holding it in memory.
        if (!overlong) {
            line += piece;
            if (line.size() > kMaxLineBytes + 2) {
                overlong = true;
                line.clear();
            }
        }
        if (piece.endsWith('\n')) {
            if (!overlong)
                rows.addLine(line);
            line.clear();
            overlong = false;
        }
    }
    if (!overlong && !line.isEmpty())
        rows.addLine(line);
}

} // namespace

std::optional<Trace> parseTraceCsv(const QByteArray& text, QString& error) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    RowReader rows;
    readLines(buffer, rows);
    return rows.finish(error);
}

std::optional<Trace> readTraceCsv(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    RowReader rows;
    readLines(file, rows);
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return rows.finish(error);
}
