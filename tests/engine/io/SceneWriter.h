#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Writes one scene of 3DMF objects in each encoding (text, and binary in both
// byte orders), so that a test states a scene once and reads it three ways.
namespace fixture {

enum class Encoding { Text, BigEndian, LittleEndian };
const char* nameOf(Encoding e);
inline constexpr Encoding kEncodings[] = {Encoding::Text, Encoding::BigEndian, Encoding::LittleEndian};

// One object: its type (a text name and a four-character code, or a negative
// custom code), its fields in order, and the objects inside it (a container's
// root and children, a group's body).
class Obj {
public:
    Obj(std::string textName, const char (&code)[5]);
    Obj(std::string textName, int32_t customCode);

    Obj& u32(uint32_t v);
    Obj& i32(int32_t v);
    Obj& floats(std::initializer_list<float> values);
    Obj& floats(const std::vector<float>& values);
    // An enumerated value: a word in text, a Uns32 in binary.
    Obj& word(const std::string& text, uint32_t value);
    // A point index of `width` bytes in binary, a number in text.
    Obj& index(uint32_t v, unsigned width);
    Obj& string(const std::string& s);
    // Raw bytes: 0x... in text, the bytes (padded to four) in binary.
    Obj& raw(const std::vector<uint8_t>& bytes);
    // A label reference in text, a file pointer in binary (filled in from the
    // labelled object's offset).
    Obj& location(const std::string& label);
    Obj& label(const std::string& name);
    Obj& add(Obj child);

    struct Field {
        enum Kind { U32, F32, Word, Index, String, Raw, Location } kind = U32;
        uint32_t value = 0;
        float number = 0;
        unsigned width = 4;
        std::string text;
        std::vector<uint8_t> bytes;
    };
    std::string textName;
    uint32_t code;
    std::string labelName;
    std::vector<Field> fields;
    std::vector<Obj> children;

private:
    Field& push(Field::Kind kind);
};

Obj container(Obj root, std::vector<Obj> children = {});
// BeginGroup ( group ... ) members... EndGroup ( ), as a flat list to splice.
std::vector<Obj> group(Obj groupObject, std::vector<Obj> members, std::vector<Obj> bodyParts = {});
Obj displayGroup();
Obj attributeSet(std::vector<Obj> attributes);  // a container with an AttributeSet root
Obj diffuse(float r, float g, float b);
Obj translate(float x, float y, float z);
// A table of contents: reference ID -> label of the object it names.
Obj tableOfContents(const std::vector<std::pair<uint32_t, std::string>>& entries);
Obj reference(uint32_t id);

// The file: the header, then the objects.
std::vector<uint8_t> write(const std::vector<Obj>& objects, Encoding e);

// Joins lists of objects.
std::vector<Obj> join(std::initializer_list<std::vector<Obj>> parts);

}  // namespace fixture
