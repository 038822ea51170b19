/*
 * Splits the text into object headers. next() warns about and passes over stray ')' and text that
 * is not an object, collects "name:" labels that stand alone on their line, and reads a type name
 * up to its '('. The caller then reads the fields through reader_, which shares cursor_, and
 * closes the body with finish(), skip() or enter() and leave(). depth_ counts the bodies entered,
 * so that at a depth above zero a ')' ends the list of children instead of being warned about.
 * lineMarks keeps the positions of '(' and '#' on the current line so that a long line is not
 * scanned once per word.
 */
#include "TextObjectSource.h"

#include "ObjectCodes.h"
#include "Warnings.h"

namespace tmf {

namespace {
std::string_view trimmed(std::string_view s)
{
    // Only spaces and tabs are trimmed, since the name comes from within one line.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
}  // namespace

TextObjectSource::TextObjectSource(const char* begin, const char* end, Warnings& warnings)
    : cursor_(begin, end), reader_(cursor_), warnings_(warnings)
{
}

void TextObjectSource::textEndsInside() { warnings_.add("the text ends inside an object (a ')' is missing)"); }

bool TextObjectSource::readTypeName(size_t start, std::string_view first, std::string_view& name)
{
    // skipBlanks also passes over newlines and comments, so the '(' may follow on a later line
    // when the name is a single word.
    cursor_.skipBlanks();
    if (cursor_.peek() == '(') {
        name = first;
        cursor_.advance();
        return true;
    }
    // A custom class name may hold blanks and commas: take the words on the
    // line up to the '('.
    cursor_.seek(start);
    const LineMarks& marks = lineMarks();
    // A '#' before the '(' means the '(' lies inside a comment, so no type name starts here.
    if (marks.paren == kNone || (marks.hash != kNone && marks.hash < marks.paren)) {
        // The cursor is left just past the first word, so next() warns about it and moves on
        // instead of reading the same word again.
        cursor_.seek(start + first.size());
        return false;
    }
    // Example: "My Thing, 2 (" starting at offset 10 with the '(' at 22 gives "My Thing, 2 " and
    // then "My Thing, 2" once trimmed.
    name = trimmed(std::string_view(cursor_.position(), marks.paren - start));
    cursor_.seek(marks.paren + 1);
    return true;
}

const TextObjectSource::LineMarks& TextObjectSource::lineMarks()
{
    // Words on one line are read left to right: what the line holds after the
    // first of them still holds after the others, until they pass a mark.
    // Keeping it reads a long line once rather than once per word.
    const size_t from = cursor_.offset();
    const auto ahead = [from](size_t mark) { return mark == kNone || mark >= from; };
    // Example: a cached line spanning offsets 100 to 140 with its '(' at 130 serves words read at
    // 105 and 112; a word read at 131 has passed the mark, so the line is scanned again.
    if (from >= marks_.from && from < marks_.lineEnd && ahead(marks_.paren) && ahead(marks_.hash))
        return marks_;
    const std::string_view line = cursor_.restOfLine();
    const size_t paren = line.find('('), hash = line.find('#');
    marks_ = {from, from + line.size(), paren == kNone ? kNone : from + paren, hash == kNone ? kNone : from + hash};
    return marks_;
}

bool TextObjectSource::next(ObjectHeader& header)
{
    header.labels.clear();
    size_t labelStart = 0;
    for (;;) {
        cursor_.skipBlanks();
        if (cursor_.atEnd()) {
            if (depth_ > 0)
                textEndsInside();
            return false;
        }
        const char c = cursor_.peek();
        if (c == ')') {
            // At a depth above zero this ')' closes the parent's body; it is left unread so that
            // leave() can consume it.
            if (depth_ > 0)
                return false;
            warnings_.add("ignored a ')' without its '('");
            cursor_.advance();
            continue;
        }
        const size_t start = cursor_.offset();
        std::string_view word;
        if (!cursor_.readWord(word)) {
            // '(', '"' or '|' where an object should start.
            warnings_.add("ignored text that is not an object");
            // Each branch consumes at least one character, so the loop always advances.
            if (c == '(')
                cursor_.skipBody();
            else if (c == '"') {
                std::string ignored;
                if (!cursor_.readString(ignored))
                    cursor_.advance();
            } else {
                cursor_.advance();
            }
            continue;
        }
        // A word such as "a:" counts as a label only when nothing but blanks or a comment follows
        // it on its line; in "a: Mesh (" the word "a:" is read as a type name instead.
        if (word.size() > 1 && word.back() == ':' && cursor_.lineIsBlankFrom(cursor_.position())) {
            if (header.labels.empty())
                labelStart = start;
            header.labels.push_back(word.substr(0, word.size() - 1));
            continue;
        }
        std::string_view name;
        if (!readTypeName(start, word, name)) {
            warnings_.add("ignored text that is not an object");
            continue;
        }
        header.name = name;
        header.type = codeForName(name);
        header.customType = 0;
        // An object with labels starts at its first label, which may be on an earlier line.
        header.offset = header.labels.empty() ? start : labelStart;
        // Resets the shared field reader before the caller reads this object's fields.
        reader_.restart();
        return true;
    }
}

void TextObjectSource::finish(std::string_view typeName)
{
    cursor_.skipBlanks();
    if (cursor_.peek() == ')') {
        cursor_.advance();
        return;
    }
    if (cursor_.atEnd()) {
        textEndsInside();
        return;
    }
    // Leftover data is warned about, and skip() then passes over it up to the ')' that closes the
    // body.
    warnings_.add("ignored data after the fields of a " + std::string(typeName));
    skip();
}

void TextObjectSource::skip()
{
    if (!cursor_.skipBody())
        textEndsInside();
}

void TextObjectSource::leave()
{
    // depth_ is lowered first; skip() then consumes the parent's closing ')', which next() left in
    // place, along with anything before it.
    --depth_;
    if (!cursor_.atEnd())
        skip();
}

}  // namespace tmf
