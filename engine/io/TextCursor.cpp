/*
 * Reads tokens from the characters between p_ and end_: floats, unsigned integers, words, quoted
 * strings, hex byte runs and comments, and skips parenthesised bodies. Each single-token read
 * either consumes a whole token, which must end at a word boundary, and moves p_ past it, or fails
 * with p_ unmoved. Numbers try a fast path first and fall back to a full parser. readNumbers reads
 * long runs of numbers on several threads by splitting the text into chunks that start at token
 * boundaries, counting the tokens of each chunk, and parsing each chunk with a cursor of its own.
 */
#include "TextCursor.h"

#include "Parallel.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tmf {

namespace {
// A quoted string longer than this makes readString fail.
constexpr size_t kMaxStringLength = 64 * 1024;

// Runs of numbers at least this long are parsed on several threads.
constexpr size_t kParallelNumbers = 1024 * 1024;
// The bytes of text each chunk of readPlainNumbers aims at.
constexpr size_t kBytesPerThread = 1 << 20;

// Powers of ten that a float holds exactly.
constexpr float kExactPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit.
    return -1;
}
}  // namespace

void TextCursor::skipComment()
{
    // Stops at the line ending and leaves it for the caller.
    while (p_ != end_ && *p_ != '\n' && *p_ != '\r')
        ++p_;
}

inline bool TextCursor::readShortFloat(float& out)
{
    // Digits that make a whole number of at most 2^24 and a power of ten of at
    // most 10 either way: both are exact floats, so one multiplication or
    // division rounds correctly.
    const char* q = p_;
    if (q == end_)
        return false;
    const bool negative = *q == '-';
    q += (negative || *q == '+');
    uint64_t digits = 0;
    int count = 0, exponent = 0;
    // The cap of 19 digits, integer and fraction together, keeps digits within uint64; a number
    // that reaches it fails here and goes to the full parser.
    for (; q != end_ && unsigned(*q - '0') < 10 && count < 19; ++q, ++count)
        digits = digits * 10 + uint64_t(*q - '0');
    if (q != end_ && *q == '.') {
        for (++q; q != end_ && unsigned(*q - '0') < 10 && count < 19; ++q, ++count, --exponent)
            digits = digits * 10 + uint64_t(*q - '0');
    }
    if (count == 0 || count == 19)
        return false;
    if (q != end_ && (*q == 'e' || *q == 'E')) {
        ++q;
        const bool negativeExponent = q != end_ && *q == '-';
        q += (q != end_ && (*q == '-' || *q == '+'));
        int e = 0;
        const char* first = q;
        // e < 100 stops the exponent growing; a larger one fails the range check below.
        for (; q != end_ && unsigned(*q - '0') < 10 && e < 100; ++q)
            e = e * 10 + (*q - '0');
        if (q == first)
            return false;
        // e.g. "-12.5e1": digits 125, exponent -1 + 1 = 0, giving -125; "0.25": digits 25, since
        // the leading 0 adds nothing, exponent -2, giving 25 / 100.
        exponent += negativeExponent ? -e : e;
    }
    // A token that goes on, or a value outside the exact range, leaves p_ unmoved for
    // readLongFloat.
    if (!wordEndsAt(q) || digits > (uint64_t(1) << 24) || exponent < -10 || exponent > 10)
        return false;
    float v = float(digits);
    v = exponent < 0 ? v / kExactPowers[-exponent] : v * kExactPowers[exponent];
    out = negative ? -v : v;
    p_ = q;
    return true;
}

bool TextCursor::readFloat(float& out) { return readShortFloat(out) || readLongFloat(out); }

bool TextCursor::readLongFloat(float& out)
{
    const char* q = p_;
    // from_chars rejects a leading '+', so it is skipped here.
    if (q != end_ && *q == '+')
        ++q;
    std::from_chars_result r = std::from_chars(q, end_, out);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a float (or too large: then not finite below).
        double d = 0;
        r = std::from_chars(q, end_, d);
        out = float(d);
    }
    if (r.ec != std::errc() || !wordEndsAt(r.ptr) || !std::isfinite(out))
        return false;
    p_ = r.ptr;
    return true;
}

inline bool TextCursor::readShortUnsigned(uint32_t& out)
{
    const char* q = p_;
    uint32_t quick = 0;
    int n = 0;
    // Nine digits at most, 999,999,999, fit a uint32; longer numbers, signs and hex go to
    // readLongUnsigned.
    for (; q != end_ && unsigned(*q - '0') < 10 && n < 9; ++q, ++n)
        quick = quick * 10 + uint32_t(*q - '0');
    if (n == 0 || !wordEndsAt(q))
        return false;
    out = quick;
    p_ = q;
    return true;
}

bool TextCursor::readUnsigned(uint32_t& out) { return readShortUnsigned(out) || readLongUnsigned(out); }

bool TextCursor::readLongUnsigned(uint32_t& out)
{
    const char* q = p_;
    bool negative = false;
    if (q != end_ && (*q == '-' || *q == '+'))
        negative = *q++ == '-';
    uint64_t v = 0;
    const char* digits = q;
    // A hex prefix needs at least one more character after it.
    if (end_ - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        q += 2;
        digits = q;
        // Accumulation stops once v passes 2^32 - 1, so it cannot overflow; the token then does
        // not end there and is handled below.
        for (int h; q != end_ && (h = hexValue(*q)) >= 0 && v <= 0xFFFFFFFFu; ++q)
            v = v * 16 + uint64_t(h);
    } else {
        for (; q != end_ && *q >= '0' && *q <= '9' && v <= 0xFFFFFFFFu; ++q)
            v = v * 10 + uint64_t(*q - '0');
    }
    if (q == digits)
        return false;
    if (!wordEndsAt(q)) {
        // A whole number written as a float ("3.0", "1e2").
        double d = 0;
        // e.g. "5000000000" stops early, parses as 5e9 and fails the range test; "3.0" gives 3.
        const auto [next, ec] = std::from_chars(p_ + (*p_ == '+'), end_, d);
        if (ec != std::errc() || !wordEndsAt(next) || d != std::floor(d) || std::fabs(d) > 4294967295.0)
            return false;
        // Negative values wrap: -3.0 gives 2^32 - 3.
        out = d < 0 ? uint32_t(-int64_t(-d)) : uint32_t(d);
        p_ = next;
        return true;
    }
    // Negative integers down to -2^31 are accepted and wrap, e.g. "-5" gives 2^32 - 5.
    if (v > (negative ? 0x80000000u : 0xFFFFFFFFu))
        return false;
    out = negative ? uint32_t(-int64_t(v)) : uint32_t(v);
    p_ = q;
    return true;
}

bool TextCursor::readWord(std::string_view& out)
{
    const char* q = p_;
    while (q != end_ && isWordChar(*q))
        ++q;
    if (q == p_)
        return false;
    // The view points into the text, so it is valid only while the text is.
    out = std::string_view(p_, size_t(q - p_));
    p_ = q;
    return true;
}

bool TextCursor::readString(std::string& out)
{
    if (p_ == end_ || *p_ != '"')
        return false;
    out.clear();
    for (const char* q = p_ + 1; q != end_; ++q) {
        char c = *q;
        if (c == '"') {
            p_ = q + 1;
            return true;
        }
        if (c == '\\' && q + 1 != end_) {
            switch (*++q) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'v': c = '\v'; break;
            default: c = *q; break;
            }
        }
        // Too long a string fails with p_ unmoved, though out holds what was read so far.
        if (out.size() >= kMaxStringLength)
            return false;
        out.push_back(c);
    }
    // An unterminated string fails without moving p_.
    return false;
}

bool TextCursor::readHex(uint8_t* out, size_t max, size_t& count)
{
    count = 0;
    if (end_ - p_ < 2 || p_[0] != '0' || (p_[1] != 'x' && p_[1] != 'X'))
        return false;
    const char* q = p_ + 2;
    // Digits are taken in pairs; bytes past max are parsed but not stored, so count stops at max.
    // An odd trailing digit leaves the word unfinished, and the read fails.
    while (q + 1 < end_) {
        const int hi = hexValue(q[0]);
        const int lo = hexValue(q[1]);
        if (hi < 0 || lo < 0)
            break;
        if (count < max)
            out[count++] = uint8_t(hi * 16 + lo);
        q += 2;
    }
    if (!wordEndsAt(q))
        return false;
    p_ = q;
    return true;
}

std::string_view TextCursor::restOfLine() const
{
    const char* q = p_;
    while (q != end_ && *q != '\n' && *q != '\r')
        ++q;
    return std::string_view(p_, size_t(q - p_));
}

bool TextCursor::lineIsBlankFrom(const char* p) const
{
    for (; p != end_ && *p != '\n' && *p != '\r'; ++p) {
        // A '#' starts a comment, so the rest of the line counts as blank.
        if (*p == '#')
            return true;
        if (*p != ' ' && *p != '\t')
            return false;
    }
    return true;
}

bool TextCursor::skipBody()
{
    // Called past the opening parenthesis: depth counts nested ones, and the closing one at depth
    // 0 ends the body with p_ just after it. Comments and strings are skipped whole so that
    // parentheses inside them do not count.
    size_t depth = 0;
    while (p_ != end_) {
        const char c = *p_;
        if (c == '#') {
            skipComment();
            continue;
        }
        if (c == '"') {
            const char* q = p_ + 1;
            while (q != end_ && *q != '"')
                q += (*q == '\\' && q + 1 != end_) ? 2 : 1;
            // An unterminated string runs to the end of the text.
            p_ = q == end_ ? q : q + 1;
            continue;
        }
        ++p_;
        if (c == '(')
            ++depth;
        else if (c == ')' && depth-- == 0)
            return true;
    }
    // The text ended before the body closed.
    return false;
}

template <class T>
bool TextCursor::readNumbers(T* out, size_t n)
{
    // NotPlain falls back to the loop below from the same position; Malformed fails the read.
    if (n >= kParallelNumbers) {
        const Bulk b = readPlainNumbers(out, n);
        if (b != Bulk::NotPlain)
            return b == Bulk::Read;
    }
    // On failure here, p_ is left after the numbers already read.
    for (size_t i = 0; i < n; ++i) {
        skipBlanks();
        if (!readNumber(out[i]))
            return false;
    }
    return true;
}

template <class T>
TextCursor::Bulk TextCursor::readPlainNumbers(T* out, size_t n)
{
    // A window ahead, in chunks that start at a token (or in blanks), grown
    // until its numbers before any comment, string, parenthesis or bar are n.
    const char* start = p_;
    // A first guess of 12 bytes per number plus slack, capped at the text left.
    size_t window = std::min(remaining(), n * 12 + 4096);
    for (;;) {
        const char* limit = start + window;
        const size_t chunks = std::max<size_t>(1, window / kBytesPerThread);
        std::vector<const char*> bounds(chunks + 1, limit);
        bounds[0] = start;
        for (size_t i = 1; i < chunks; ++i) {
            // Each inner boundary moves forward to just after a blank, so no chunk starts inside a
            // token; the max keeps bounds in order when one runs past the next.
            const char* b = start + i * window / chunks;
            while (b < limit && kind(uint8_t(b[-1])) != Blank)
                ++b;
            bounds[i] = std::max(b, bounds[i - 1]);
        }
        // Per chunk: its tokens up to the first special character, and where
        // that is.
        std::vector<size_t> counts(chunks + 1, 0);
        std::vector<const char*> special(chunks, nullptr);
        parallelFor(chunks, 1, [&](size_t first, size_t last) {
            for (size_t i = first; i < last; ++i) {
                size_t c = 0;
                bool inBlank = true;
                for (const char* q = bounds[i]; q != bounds[i + 1]; ++q) {
                    const Kind k = kind(uint8_t(*q));
                    if (k == Delimiter) {
                        special[i] = q;
                        break;
                    }
                    // A word is counted where it starts after a blank; a chunk start counts as
                    // after a blank, since chunks begin at token boundaries.
                    c += inBlank && k == Word;
                    inBlank = k == Blank;
                }
                // Stored one slot ahead, so after the prefix sums counts[i] holds the tokens
                // before chunk i.
                counts[i + 1] = c;
            }
        });
        size_t used = 0;  // chunks up to the first special character
        while (used < chunks && !special[used])
            ++used;
        const bool stopped = used < chunks;
        // The chunk holding the first special character is used up to that character.
        used += stopped ? 1 : 0;
        const char* stop = stopped ? special[used - 1] : limit;
        for (size_t i = 1; i <= used; ++i)
            counts[i] += counts[i - 1];
        // A window that ends inside the text may cut its last token.
        const size_t whole = counts[used] - (!stopped && limit != end_ && counts[used] > 0 ? 1 : 0);
        if (whole < n) {
            // Fewer than n before a special character, or with all the text in view, means the run
            // is not plain numbers; otherwise the window doubles and counting starts again.
            if (stopped || window == remaining())
                return Bulk::NotPlain;
            window = std::min(remaining(), window * 2);
            continue;
        }

        std::atomic<bool> malformed = false;
        const char* after = nullptr;  // just past the n-th number
        parallelFor(used, 1, [&](size_t first, size_t last) {
            // Chunks whose first index is n or more have nothing to read; each chunk writes only
            // its own range of out, so no two threads share an element.
            for (size_t i = first; i < last && counts[i] < n; ++i) {
                TextCursor c(bounds[i], i + 1 == used ? stop : bounds[i + 1]);
                for (size_t index = counts[i]; index < n && index < counts[i + 1]; ++index) {
                    c.skipBlanks();
                    if (!c.readNumber(out[index])) {
                        malformed = true;
                        return;
                    }
                    // Only the chunk holding the n-th number sets after.
                    if (index + 1 == n)
                        after = c.position();
                }
            }
        });
        // A counted token that does not parse as a number makes the run malformed, and p_ stays
        // where it was.
        if (malformed || !after)
            return Bulk::Malformed;
        p_ = after;
        return Bulk::Read;
    }
}

// The templates are defined in this file, so the two element types used elsewhere are instantiated
// here.
template bool TextCursor::readNumbers(float*, size_t);
template bool TextCursor::readNumbers(uint32_t*, size_t);

}  // namespace tmf
