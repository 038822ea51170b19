#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tmf {

// Walks the tokens of a text file: blanks (commas count as blanks), comments,
// parentheses, numbers, words, strings and hexadecimal raw data.
class TextCursor {
public:
    TextCursor(const char* begin, const char* end) : begin_(begin), end_(end), p_(begin) {}

    size_t offset() const { return size_t(p_ - begin_); }
    void seek(size_t offset) { p_ = begin_ + offset; }
    size_t remaining() const { return size_t(end_ - p_); }

    // Skips blanks and comments; then the next token starts at peek().
    void skipBlanks()
    {
        while (p_ != end_) {
            const uint8_t c = uint8_t(*p_);
            if (kind(c) == Blank)
                ++p_;
            else if (c == '#')
                skipComment();
            else
                return;
        }
    }
    bool atEnd() const { return p_ == end_; }
    char peek() const { return p_ != end_ ? *p_ : '\0'; }
    void advance() { ++p_; }

    // Token readers; each starts at the current position (call skipBlanks
    // first) and returns false, consuming nothing, when the token is not of
    // its kind or is malformed.
    bool readFloat(float& out);
    bool readUnsigned(uint32_t& out);  // also -n (two's complement) and 0x...
    bool readWord(std::string_view& out);
    bool readString(std::string& out);
    // Appends the bytes of one 0x... token, at most `max` of them.
    bool readHex(uint8_t* out, size_t max, size_t& count);

    // The text from the current position up to the end of the line.
    std::string_view restOfLine() const;
    // Whether only blanks or a comment follow up to the end of the line.
    bool lineIsBlankFrom(const char* p) const;
    const char* position() const { return p_; }

    // Reads `n` numbers (floats, or whole numbers as readUnsigned), each after
    // blanks; long runs of plain numbers are parsed on several threads. False
    // when they are not all there or one is malformed.
    template <class T>
    bool readNumbers(T* out, size_t n);

    // Skips to just past the ')' that closes the body the cursor is in.
    // False when the text ends first.
    bool skipBody();

    static bool isWordChar(char c) { return kind(uint8_t(c)) == Word; }

private:
    enum Kind : uint8_t { Word, Blank, Delimiter };
    static constexpr std::array<uint8_t, 256> kKinds = [] {
        std::array<uint8_t, 256> k{};
        for (char c : {' ', '\t', '\r', '\n', '\v', '\f', ','})
            k[uint8_t(c)] = Blank;
        for (char c : {'(', ')', '"', '#', '|'})
            k[uint8_t(c)] = Delimiter;
        return k;
    }();
    static Kind kind(uint8_t c) { return Kind(kKinds[c]); }
    void skipComment();
    // The common short decimal forms, parsed exactly without from_chars.
    bool readShortFloat(float& out);
    // Any other float that from_chars reads (and one that only a double holds).
    bool readLongFloat(float& out);
    bool readNumber(float& out) { return readShortFloat(out) || readLongFloat(out); }
    // Up to nine decimal digits; the rest: signs, hexadecimal, whole floats.
    bool readShortUnsigned(uint32_t& out);
    bool readLongUnsigned(uint32_t& out);
    bool readNumber(uint32_t& out) { return readShortUnsigned(out) || readLongUnsigned(out); }
    enum class Bulk { Read, Malformed, NotPlain };
    // readNumbers over a stretch of numbers and blanks only, split between
    // threads; NotPlain when the numbers ahead are not such a stretch.
    template <class T>
    Bulk readPlainNumbers(T* out, size_t n);
    bool wordEndsAt(const char* p) const { return p == end_ || !isWordChar(*p); }

    const char* begin_;
    const char* end_;
    const char* p_;
};

}  // namespace tmf
