/*
 * Turns the tokens of a TextCursor into typed field values. Each reader skips blanks, asks the
 * cursor for one token of its kind and calls fail() when the token is missing or malformed. While
 * ok_ is false, the readers return zero or empty values without reading a token. Enumerations and
 * flags take either a number or a word from a table, compared ignoring case, and flags joins
 * several of them with '|'. Runs of numbers go to the cursor's readNumbers, and raw bytes go to
 * its readHex.
 */
#include "TextFieldReader.h"

#include "ObjectCodes.h"

#include <algorithm>

namespace tmf {

namespace {
// wordValue tries readUnsigned before these words, so a plain number is also accepted here: "2"
// makes boolean() true, since only zero is false.
constexpr EnumWord kBooleanWords[] = {{"False", 0}, {"True", 1}, {"Off", 0}, {"On", 1}};
}

bool TextFieldReader::atEnd()
{
    c_.skipBlanks();
    // The ')' that closes the body ends the fields as well; it is left unread for the object
    // source to consume.
    return c_.atEnd() || c_.peek() == ')';
}

uint32_t TextFieldReader::u32()
{
    uint32_t v = 0;
    c_.skipBlanks();
    // After an earlier failure the token is not read at all, so the cursor stays where the failure
    // left it.
    if (ok_ && !c_.readUnsigned(v))
        fail();
    return ok_ ? v : 0;
}

float TextFieldReader::f32()
{
    float v = 0;
    c_.skipBlanks();
    if (ok_ && !c_.readFloat(v))
        fail();
    return ok_ ? v : 0.0f;
}

bool TextFieldReader::wordValue(EnumWords words, uint32_t& value)
{
    c_.skipBlanks();
    // A number wins even when it is not in the table, so "7" yields 7.
    if (c_.readUnsigned(value))
        return true;
    std::string_view w;
    if (!c_.readWord(w))
        return false;
    for (const EnumWord& e : words)
        if (equalsIgnoringCase(w, e.word)) {
            value = e.value;
            return true;
        }
    return false;
}

uint32_t TextFieldReader::enumeration(EnumWords words)
{
    uint32_t v = 0;
    if (ok_ && !wordValue(words, v))
        fail();
    return ok_ ? v : 0;
}

uint32_t TextFieldReader::flags(EnumWords words)
{
    uint32_t all = 0;
    for (;;) {
        uint32_t v = 0;
        // Any failure returns 0 rather than the bits gathered so far. Example: "A | 4" with A
        // worth 1 gives 1 | 4 = 5.
        if (!ok_ || !wordValue(words, v)) {
            fail();
            return 0;
        }
        all |= v;
        c_.skipBlanks();
        if (c_.peek() != '|')
            return all;
        c_.advance();
    }
}

bool TextFieldReader::boolean() { return enumeration(kBooleanWords) != 0; }

std::string TextFieldReader::string()
{
    std::string s;
    c_.skipBlanks();
    if (ok_ && !c_.readString(s))
        fail();
    return s;
}

Location TextFieldReader::location()
{
    // A label reference "name>"; anything else (NULL, a number) names nothing.
    Location l;
    std::string_view w;
    c_.skipBlanks();
    if (!ok_ || !c_.readWord(w)) {
        fail();
        return l;
    }
    // "Red>" gives the label "Red"; a lone ">" has size 1 and names nothing.
    if (w.size() > 1 && w.back() == '>')
        l.label = std::string(w.substr(0, w.size() - 1));
    return l;
}

uint32_t TextFieldReader::typeCode()
{
    std::string_view w;
    c_.skipBlanks();
    if (!ok_ || !c_.readWord(w)) {
        fail();
        return 0;
    }
    return codeForName(w);
}

void TextFieldReader::floats(float* out, size_t n)
{
    if (ok_ && !c_.readNumbers(out, n))
        fail();
}

void TextFieldReader::floatArray(size_t n, FloatArray& out)
{
    out.values.resize(n);
    floats(out.values.data(), n);
}

void TextFieldReader::uints(uint32_t* out, size_t n, unsigned)
{
    if (ok_ && !c_.readNumbers(out, n))
        fail();
}

void TextFieldReader::raw(uint8_t* out, size_t n)
{
    size_t have = 0;
    while (ok_ && have < n) {
        size_t got = 0;
        c_.skipBlanks();
        // A token that yields no bytes counts as a failure; without that check the loop would
        // never advance. Several 0x tokens may together fill the n bytes.
        if (!c_.readHex(out + have, n - have, got) || got == 0)
            fail();
        have += got;
    }
}

void TextFieldReader::rawArray(size_t n, ByteArray& out)
{
    out.values.resize(n);
    raw(out.values.data(), n);
}

bool TextFieldReader::fits(uint64_t count, unsigned, unsigned numbersEach) const
{
    // Every number takes at least one character and a separator.
    const uint64_t most = c_.remaining() / 2 + 1;
    // Example: with 9 characters left, at most 5 numbers fit, so a count of 2 passes when
    // numbersEach is 2. The max guards against dividing by a numbersEach of 0.
    return count <= most / std::max(numbersEach, 1u);
}

}  // namespace tmf
