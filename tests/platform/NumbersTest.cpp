/*
 * Checks the text conversions Str and CDbl from Numbers.h, and the stricter numberIn. Str must
 * write a double in a short form that CDbl reads back to the same value and sign. CDbl accepts
 * whitespace, one sign, exponents and infinities, and gives 0 for any other text. numberIn gives
 * no value where CDbl's 0 means "not a number". Parameterised suites feed the tricky values, and
 * the plain tests pin exact texts.
 */
#include "Numbers.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class DoubleRoundTrip : public testing::TestWithParam<double> {};

TEST_P(DoubleRoundTrip, StrThenCDblGivesTheSameBits)
{
    const double value = GetParam();
    const double back = CDbl(Str(value));
    // This is checked apart from the value because -0.0 == 0.0 compares equal, so only signbit
    // tells a lost minus sign from a kept one.
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << Str(value).toStdString();
    EXPECT_EQ(back, value) << Str(value).toStdString();
}

// The values cover sums and quotients with no short decimal form, the subnormal range, the
// extremes of the type and large integers that a double holds only rounded.
INSTANTIATE_TEST_SUITE_P(TrickyDoubles, DoubleRoundTrip,
                         testing::Values(0.1, 0.2 + 0.1, 1.0 / 3.0, -2.0 / 3.0, 1e-300, -0.0, 0.0,
                                         std::numeric_limits<double>::denorm_min(), 2.5e-310,
                                         std::numeric_limits<double>::min(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(), 9007199254740993.0,
                                         123456789012345678.0, 1e21, 100.0, -1.0, 3.141592653589793));

TEST(Numbers, StrWritesShortForms)
{
    EXPECT_EQ(Str(0.1), "0.1");
    // A whole value is written with no point or exponent: 100.0 gives "100".
    EXPECT_EQ(Str(100.0), "100");
    // The minus of negative zero stays in the text, which the round trip relies on.
    EXPECT_EQ(Str(-0.0), "-0");
    EXPECT_EQ(Str(1e-300), "1e-300");
    EXPECT_EQ(Str(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(Str(-1), "-1");
    EXPECT_EQ(Str(0), "0");
    EXPECT_EQ(Str(2147483647), "2147483647");
}

// Each case is one CDbl input and the double it must give. PrintTo escapes tabs and newlines so a
// failing case prints on one line.
struct TextCase {
    const char* text;
    double expected;
    friend void PrintTo(const TextCase& c, std::ostream* out)
    {
        *out << '"' << QString::fromLatin1(c.text).replace('\t', "\\t").replace('\n', "\\n").toStdString()
             << '"';
    }
};

class CDblText : public testing::TestWithParam<TextCase> {};

TEST_P(CDblText, ReadsNumbersAndGivesZeroForTheRest)
{
    EXPECT_EQ(CDbl(QString::fromLatin1(GetParam().text)), GetParam().expected) << GetParam().text;
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Accepted are surrounding whitespace, one sign, an exponent, and a point with digits on one side
// only. Trailing letters, inner spaces, doubled signs, hex and a comma decimal all give 0.
// Out-of-range exponents give a signed infinity or 0 rather than failing.
INSTANTIATE_TEST_SUITE_P(Texts, CDblText,
                         testing::Values(TextCase{"12.5", 12.5}, TextCase{"  -7  ", -7.0},
                                         TextCase{"\t+3e2\n", 300.0}, TextCase{"1E3", 1000.0},
                                         TextCase{".5", 0.5}, TextCase{"5.", 5.0}, TextCase{"", 0.0},
                                         TextCase{"   ", 0.0}, TextCase{"abc", 0.0}, TextCase{"12abc", 0.0},
                                         TextCase{"1 2", 0.0}, TextCase{"+-1", 0.0}, TextCase{"--1", 0.0},
                                         TextCase{"+", 0.0}, TextCase{"-", 0.0}, TextCase{"0x10", 0.0},
                                         TextCase{"1,5", 0.0}, TextCase{"inf", inf},
                                         TextCase{"-Infinity", -inf}, TextCase{"1e999", inf},
                                         TextCase{"-1e999", -inf}, TextCase{"1e-999", 0.0}));

// What CDbl reads as 0 because it is no number is told apart from a zero.
TEST(Numbers, NumberInTellsNoNumberFromZero)
{
    // Underflow such as 1e-999 is a real zero and gives 0.0, while text that is no number gives
    // nullopt.
    EXPECT_EQ(numberIn("0"), 0.0);
    EXPECT_EQ(numberIn(" 1e-999 "), 0.0);
    EXPECT_EQ(numberIn("-2.5"), -2.5);
    EXPECT_EQ(numberIn("inf"), std::numeric_limits<double>::infinity());
    // NaN never compares equal, so the value is taken with value_or and tested with isnan.
    EXPECT_TRUE(std::isnan(numberIn("nan").value_or(0.0)));
    for (const char* text : {"", "   ", "abc", "12abc", "+-1", "1,5", "3DMetafile ( 1 6 Normal )"})
        EXPECT_EQ(numberIn(text), std::nullopt) << text;
}

TEST(Numbers, CDblReadsNanAsNan)
{
    // Unlike other non-numbers, NaN text reads as NaN, with any case, a sign and whitespace around
    // it.
    EXPECT_TRUE(std::isnan(CDbl("nan")));
    EXPECT_TRUE(std::isnan(CDbl(" -NaN ")));
}

// -1e-999 underflows to zero but must come back as -0.0, which only signbit can see.
TEST(Numbers, TinyUnderflowKeepsItsSign) { EXPECT_TRUE(std::signbit(CDbl("-1e-999"))); }

}  // namespace
