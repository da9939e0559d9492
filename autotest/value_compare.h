#pragma once

#include <QString>

#include <optional>

// A text read as a C-locale floating-point number (surrounding blanks ignored); empty when
// it is not one.
std::optional<double> cNumber(const QString& text);

// Compares a value read from the application with the expected one by a script operator:
// "==", "!=", "contains", "!contains", "<", "<=", ">", ">=" and "~" (within tolerance).
// "==" and "!=" compare numbers when both sides are numbers, else texts; ordering and "~"
// need numbers; any other operator is never true.
bool compareValues(const QString& op, const QString& actual, const QString& expected,
                   double tolerance);
