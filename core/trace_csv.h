#pragma once

#include "core/app_settings.h"
#include "core/value_records.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Rows of one trace file at most: far more than any sweep has, and few enough to read in
// seconds; a longer file is refused as soon as the row after the limit is read.
inline constexpr qsizetype kMaxTraceRows = 1000000;

// Text of a trace file: "# comment" (normal form, when not empty), header, one row per level.
QString traceCsvText(const Trace& trace, const CsvOptions& options, const QString& comment = {});

// Writes the trace file as a whole; a failed write keeps the old file. False with the reason
// in error.
bool writeTraceCsv(const QString& path, const Trace& trace, const CsvOptions& options,
                   QString& error, const QString& comment = {});

// The text of a trace file read as readTraceCsv reads the file: rows back into a trace with
// its grid rebuilt from the frequencies; empty with the reason in error.
std::optional<Trace> parseTraceCsv(const QByteArray& text, QString& error);

// Reads a trace file; empty with the reason in error.
std::optional<Trace> readTraceCsv(const QString& path, QString& error);
