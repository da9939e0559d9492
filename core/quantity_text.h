#pragma once

#include <QString>

#include <optional>

// Frequencies and times as text for the user, and back. Pure; safe in any thread.

// Value with Hz, kHz, MHz or GHz; decimals follow the resolution (at least 1 Hz).
QString formatFrequency(double hz, double resolutionHz);
// MHz without unit and without trailing zeros.
QString mhzText(double hz);
// Value with s, ms or µs, six significant digits.
QString formatTime(double seconds);
// Smallest 1-2-2.5-5 step not below x; 1 for x <= 0 or NaN.
double niceStep(double x);
// Frequency typed by the user; k, m/M (mega) and g prefixes, optional Hz. Without prefix
// and unit the number is multiplied by defaultFactor. Empty when the text is no frequency.
std::optional<double> parseFrequency(const QString& text, double defaultFactor);
// Time in seconds; lower-case m, u, µ, μ and n prefixes, optional s. Empty when no time.
std::optional<double> parseTime(const QString& text);
// Level typed by the user: a plain decimal number with point or comma and an optional sign
// (the minus sign U+2212 too), without exponent or unit. Empty when the text is no level.
std::optional<double> parseLevel(const QString& text);
// value moved to the nearest multiple of step (halves away from zero); unchanged for step <= 0.
double snapToStep(double value, double step);
