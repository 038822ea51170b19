/*
 * Writes doubles as the shortest round-trip text with std::to_chars and reads text back with
 * std::from_chars. numberIn wraps the reading with sign handling and a whole-text match, and CDbl
 * turns each refusal into 0.
 */
#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

QString Str(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Str(int value) { return QString::number(value); }

double CDbl(const QString& text) { return numberIn(text).value_or(0.0); }

std::optional<double> numberIn(const QString& text)
{
    QByteArray bytes = text.trimmed().toLatin1();
    bool negative = false;
    // from_chars takes no "+", and the "-" is taken off here as well, so a second sign, as in
    // "+-1" or "--1", is refused.
    if (bytes.startsWith('+')) {
        bytes.remove(0, 1);
        if (bytes.startsWith('-') || bytes.startsWith('+'))
            return std::nullopt;
    } else if (bytes.startsWith('-')) {
        negative = true;
        bytes.remove(0, 1);
        if (bytes.startsWith('-') || bytes.startsWith('+'))
            return std::nullopt;
    }
    double value = 0.0;
    const char* end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    // The whole text must be the number, so "1.5x" stops early and is refused.
    if (result.ptr != end || bytes.isEmpty())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Past the range of a double: a negative exponent made it too small.
        const qsizetype e = bytes.toLower().indexOf('e');
        // When the result is out of range, from_chars leaves the value unset, so it is set here:
        // "1e-400" gives 0, "1e400" gives infinity, and "-1e400" gives minus infinity once the
        // sign is applied.
        const bool tooSmall = e >= 0 && bytes.mid(e + 1).startsWith('-');
        value = tooSmall ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}
