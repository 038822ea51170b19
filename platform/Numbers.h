#pragma once

#include <QString>

#include <optional>

// Numbers as text, the forms in which the program writes and reads back its
// numbers (fields, scene documents, the preferences file).

// The shortest text that reads back as exactly the same double ("0.1", "1e-300",
// "-0", "inf", "nan").
QString Str(double value);
// Plain decimal, "-" before a negative number.
QString Str(int value);

// The double that a text stands for. Blanks around it and a leading "+" are
// accepted, as are the words "inf", "infinity" and "nan" (any case); a number
// too large for a double gives an infinity, one too small a zero. Any other
// text, empty text included, gives 0.
double CDbl(const QString& text);
// The double that a text stands for as CDbl reads it; none for a text that
// CDbl gives 0 for because it is no number.
std::optional<double> numberIn(const QString& text);
