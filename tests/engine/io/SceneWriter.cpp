/*
 * Serialises a tree of fixture objects as a 3DMF file, either as text or as binary in either byte
 * order. Obj gathers typed fields and child objects through chained builder calls, and helpers
 * such as container and group arrange objects into the nesting the format uses. write hands each
 * top-level object to TextOut, which prints fields and indents children, or to BinaryOut, which
 * writes the code, a size placeholder, the fields and the children, then fills in the size. Labels
 * become byte offsets as objects are written. Location pointers are patched only after every
 * object is out, so a pointer may name a later object; the header's table-of-contents offset is
 * filled in last.
 */
#include "SceneWriter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace fixture {

const char* nameOf(Encoding e)
{
    return e == Encoding::Text ? "Text" : e == Encoding::BigEndian ? "BigEndian" : "LittleEndian";
}

namespace {
uint32_t codeOf(const char (&c)[5])
{
    // Packs the four characters with the first one highest, e.g. "abcd" gives 0x61626364; casting
    // through uint8_t keeps characters above 127 from sign-extending.
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}
}  // namespace

Obj::Obj(std::string name, const char (&c)[5]) : textName(std::move(name)), code(codeOf(c)) {}
// A negative custom code is kept as its two's-complement bits, e.g. -1 becomes 0xFFFFFFFF.
Obj::Obj(std::string name, int32_t customCode) : textName(std::move(name)), code(uint32_t(customCode)) {}

Obj::Field& Obj::push(Field::Kind kind)
{
    // The returned reference points into fields and may dangle after the next emplace_back
    // reallocates, so each builder finishes with it before pushing again.
    Field& f = fields.emplace_back();
    f.kind = kind;
    return f;
}
Obj& Obj::u32(uint32_t v)
{
    push(Field::U32).value = v;
    return *this;
}
// Only the bit pattern is kept: i32(-1) writes FF FF FF FF in binary but prints 4294967295 in
// text.
Obj& Obj::i32(int32_t v) { return u32(uint32_t(v)); }
Obj& Obj::floats(std::initializer_list<float> values) { return floats(std::vector<float>(values)); }
Obj& Obj::floats(const std::vector<float>& values)
{
    for (float f : values)
        push(Field::F32).number = f;
    return *this;
}
Obj& Obj::word(const std::string& text, uint32_t value)
{
    Field& f = push(Field::Word);
    f.text = text;
    f.value = value;
    return *this;
}
Obj& Obj::index(uint32_t v, unsigned width)
{
    Field& f = push(Field::Index);
    f.value = v;
    // Only BinaryOut uses the width; text prints the index as a plain number.
    f.width = width;
    return *this;
}
Obj& Obj::string(const std::string& s)
{
    push(Field::String).text = s;
    return *this;
}
Obj& Obj::raw(const std::vector<uint8_t>& bytes)
{
    push(Field::Raw).bytes = bytes;
    return *this;
}
Obj& Obj::location(const std::string& label)
{
    push(Field::Location).text = label;
    return *this;
}
Obj& Obj::label(const std::string& name)
{
    labelName = name;
    return *this;
}
Obj& Obj::add(Obj child)
{
    children.push_back(std::move(child));
    return *this;
}

Obj container(Obj root, std::vector<Obj> children)
{
    Obj c("Container", "cntr");
    c.add(std::move(root));
    for (Obj& o : children)
        c.add(std::move(o));
    return c;
}

std::vector<Obj> group(Obj groupObject, std::vector<Obj> members, std::vector<Obj> bodyParts)
{
    // A label of the group names the BeginGroup.
    Obj begin("BeginGroup", "bgng");
    // The label moves to the BeginGroup and is cleared on the group object, so it is printed once
    // and a location naming it resolves to the BeginGroup's offset.
    begin.labelName = std::move(groupObject.labelName);
    groupObject.labelName.clear();
    begin.add(std::move(groupObject));
    for (Obj& o : bodyParts)
        begin.add(std::move(o));
    std::vector<Obj> out;
    out.push_back(std::move(begin));
    for (Obj& o : members)
        out.push_back(std::move(o));
    out.push_back(Obj("EndGroup", "endg"));
    return out;
}

Obj displayGroup() { return Obj("DisplayGroup", "dspg"); }

Obj attributeSet(std::vector<Obj> attributes) { return container(Obj("AttributeSet", "attr"), std::move(attributes)); }

Obj diffuse(float r, float g, float b) { return Obj("DiffuseColor", "kdif").floats({r, g, b}); }

Obj translate(float x, float y, float z) { return Obj("Translate", "trns").floats({x, y, z}); }

Obj tableOfContents(const std::vector<std::pair<uint32_t, std::string>>& entries)
{
    Obj toc("TableOfContents", "toc ");
    // The leading empty location prints as none> in text and stays a zero pointer in binary,
    // because BinaryOut records no patch for an empty label.
    toc.location("").u32(uint32_t(entries.size() + 1)).i32(-1).u32(0).u32(12).u32(uint32_t(entries.size()));
    for (const auto& [id, label] : entries)
        toc.u32(id).location(label);
    return toc;
}

Obj reference(uint32_t id) { return Obj("Reference", "rfrn").u32(id); }

std::vector<Obj> join(std::initializer_list<std::vector<Obj>> parts)
{
    std::vector<Obj> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

namespace {

class TextOut {
public:
    // Every text file starts with the same header line; objects follow at depth 0.
    std::string text = "3DMetafile ( 1 6 Normal toc> )\n";
    void object(const Obj& o, int depth)
    {
        const std::string indent(size_t(depth) * 2, ' ');
        if (!o.labelName.empty())
            text += indent + o.labelName + ":\n";
        text += indent + o.textName + " (";
        for (const Obj::Field& f : o.fields) {
            text += ' ';
            char buffer[64];
            switch (f.kind) {
            case Obj::Field::U32:
            case Obj::Field::Index: text += std::to_string(f.value); break;
            case Obj::Field::F32:
                // %.9g gives enough significant digits for any float to convert back to the same
                // value.
                std::snprintf(buffer, sizeof buffer, "%.9g", double(f.number));
                text += buffer;
                break;
            case Obj::Field::Word: text += f.text; break;
            case Obj::Field::String: text += '"' + f.text + '"'; break;
            case Obj::Field::Raw:
                text += "0x";
                for (uint8_t b : f.bytes) {
                    // Each byte becomes two uppercase hex digits, e.g. {0x0A, 0xFF} prints as
                    // 0x0AFF.
                    std::snprintf(buffer, sizeof buffer, "%02X", b);
                    text += buffer;
                }
                break;
            case Obj::Field::Location: text += (f.text.empty() ? "none" : f.text) + ">"; break;
            }
        }
        // A childless object closes on its own line, as in Point ( 1 2 3 ).
        if (o.children.empty()) {
            text += " )\n";
            return;
        }
        text += '\n';
        for (const Obj& c : o.children)
            object(c, depth + 1);
        text += indent + ")\n";
    }
};

class BinaryOut {
public:
    explicit BinaryOut(bool little) : little_(little) {}

    std::vector<uint8_t> bytes;

    void put(uint64_t v, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i) {
            // Writes the low width bytes of v: put(0x0102, 2) gives 02 01 when little and 01 02
            // otherwise.
            const unsigned shift = little_ ? 8 * i : 8 * (width - 1 - i);
            bytes.push_back(uint8_t(v >> shift));
        }
    }
    // Writes the object; records labelled offsets; pointers to labels are
    // patched afterwards.
    void object(const Obj& o)
    {
        if (!o.labelName.empty())
            labels_[o.labelName] = bytes.size();
        put(o.code, 4);
        // sizeAt marks the size placeholder, which is filled in only after the fields and all
        // children are written.
        const size_t sizeAt = bytes.size();
        put(0, 4);
        for (const Obj::Field& f : o.fields) {
            switch (f.kind) {
            case Obj::Field::U32:
            case Obj::Field::Word: put(f.value, 4); break;
            case Obj::Field::Index: put(f.value, f.width); break;
            case Obj::Field::F32: {
                uint32_t u;
                std::memcpy(&u, &f.number, 4);
                put(u, 4);
                break;
            }
            case Obj::Field::String:
                bytes.insert(bytes.end(), f.text.begin(), f.text.end());
                bytes.push_back(0);
                // Pads the content, measured from just after the size field, to a multiple of
                // four: "ab" becomes a, b, the terminator and one pad byte.
                while ((bytes.size() - sizeAt - 4) % 4 != 0)
                    bytes.push_back(0);
                break;
            case Obj::Field::Raw:
                bytes.insert(bytes.end(), f.bytes.begin(), f.bytes.end());
                while ((bytes.size() - sizeAt - 4) % 4 != 0)
                    bytes.push_back(0);
                break;
            case Obj::Field::Location:
                // An empty label records no patch, so its pointer stays zero.
                if (!f.text.empty())
                    patches_.emplace_back(bytes.size(), f.text);
                put(0, 8);
                break;
            }
        }
        for (const Obj& c : o.children)
            object(c);
        // The size covers fields and nested children but not this object's own code and size
        // fields.
        const uint64_t size = bytes.size() - sizeAt - 4;
        for (unsigned i = 0; i < 4; ++i) {
            const unsigned shift = little_ ? 8 * i : 8 * (3 - i);
            bytes[sizeAt + i] = uint8_t(size >> shift);
        }
    }
    void patch()
    {
        for (const auto& [at, label] : patches_) {
            const auto it = labels_.find(label);
            if (it == labels_.end())
                throw std::runtime_error("undefined label " + label);
            for (unsigned i = 0; i < 8; ++i) {
                const unsigned shift = little_ ? 8 * i : 8 * (7 - i);
                bytes[at + i] = uint8_t(uint64_t(it->second) >> shift);
            }
        }
    }
    size_t offsetOf(const std::string& label) const { return labels_.at(label); }

private:
    bool little_;
    std::map<std::string, size_t> labels_;
    std::vector<std::pair<size_t, std::string>> patches_;
};

}  // namespace

std::vector<uint8_t> write(const std::vector<Obj>& objects, Encoding e)
{
    if (e == Encoding::Text) {
        TextOut out;
        for (const Obj& o : objects)
            out.object(o, 0);
        return std::vector<uint8_t>(out.text.begin(), out.text.end());
    }
    BinaryOut out(e == Encoding::LittleEndian);
    // The little-endian magic is the big-endian one reversed, the same bytes the code would give
    // when written little-endian.
    out.bytes = e == Encoding::BigEndian ? std::vector<uint8_t>{'3', 'D', 'M', 'F'} : std::vector<uint8_t>{'F', 'M', 'D', '3'};
    // The value 16 is the number of header bytes that follow it: 2 + 2 + 4 + 8.
    out.put(16, 4);
    out.put(1, 2);
    out.put(6, 2);
    out.put(0, 4);
    out.put(0, 8);  // the table of contents' offset, patched below
    // The offset stays 0 when no TableOfContents is written; with several, the last one wins.
    size_t toc = 0;
    for (const Obj& o : objects) {
        if (o.textName == "TableOfContents")
            toc = out.bytes.size();
        out.object(o);
    }
    out.patch();
    // Byte 16 is where the 8-byte placeholder starts: 4 magic bytes, then 4 + 2 + 2 + 4.
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned shift = e == Encoding::LittleEndian ? 8 * i : 8 * (7 - i);
        out.bytes[16 + i] = uint8_t(uint64_t(toc) >> shift);
    }
    return out.bytes;
}

}  // namespace fixture
