/*
 * Builds a Document by pulling headers from an ObjectSource and dispatching on type. Containers
 * are read recursively between enter and leave, with the first object as the root that takes the
 * rest as children. BeginGroup and EndGroup are matched with a stack in readSequence, and
 * unmatched EndGroups are passed up to the caller. Tables of contents are read where they appear,
 * and chained ones afterwards by seeking. References are resolved last, and depth, object count
 * and chained tables are capped.
 */
#include "DocumentParser.h"

#include "ObjectCodes.h"
#include "ObjectDecoder.h"
#include "Warnings.h"

namespace tmf {

namespace {
constexpr int kMaxDepth = 256;
constexpr size_t kMaxObjects = 10'000'000;
constexpr int kMaxChainedTocs = 64;

// Objects that, met after a bare AttributeSet in a container, belong to it.
bool belongsToBareSet(uint32_t type)
{
    switch (type) {
    case code::DiffuseColor: case code::SpecularColor: case code::SpecularControl: case code::TransparencyColor:
    case code::Normal: case code::SurfaceUV: case code::ShadingUV: case code::HighlightState:
    case code::TextureShader: case code::Reference:
        return true;
    default:
        return false;
    }
}

// A set with no container of its own takes the attributes that follow it.
void attachLooseAttributes(std::vector<Node*>& children)
{
    // For example, [Set (empty), Diffuse, Normal, Mesh] becomes [Set, Mesh], with Diffuse and
    // Normal moved into the set. Sets that already have children are left alone.
    for (size_t i = 0; i < children.size(); ++i) {
        Node* set = children[i];
        if (set->type != code::AttributeSet || !set->children.empty())
            continue;
        size_t j = i + 1;
        while (j < children.size() && belongsToBareSet(children[j]->type))
            set->children.push_back(children[j++]);
        children.erase(children.begin() + long(i) + 1, children.begin() + long(j));
    }
}

bool isAnnotation(std::string_view customName)
{
    // Compares the end of the name, ignoring case. Objects that match are skipped without a
    // warning.
    for (std::string_view known : {":NameElement", ":URLElement", ":WireElement"})
        if (customName.size() >= known.size() &&
            equalsIgnoringCase(customName.substr(customName.size() - known.size()), known))
            return true;
    return false;
}
}  // namespace

DocumentParser::DocumentParser(ObjectSource& source, Document& document, Warnings& warnings)
    : source_(source), doc_(document), warnings_(warnings)
{
}

bool DocumentParser::readTextHeader()
{
    ObjectHeader h;
    if (!source_.next(h) || h.type != code::Metafile)
        return false;
    FieldReader& r = source_.fields();
    const uint32_t major = r.u32();
    // Warns only when the version was actually read.
    if (r.ok() && major != 1)
        warnings_.add("the file is of version " + std::to_string(major) + ", not 1");
    source_.skip();
    return true;
}

void DocumentParser::readAll(uint64_t tocLocation)
{
    if (readSequence(doc_.topLevel, 0) > 0)
        warnings_.add("ignored an EndGroup without its BeginGroup");
    // Pending tables are taken from the back, so the header's table is read after any table met
    // while reading.
    pendingTocs_.insert(pendingTocs_.begin(), tocLocation);
    followTocChains();
    doc_.resolveReferences(warnings_);
}

unsigned DocumentParser::readSequence(std::vector<Node*>& out, int depth)
{
    std::vector<Node*> open;  // groups begun in this sequence and not yet ended
    unsigned unmatched = 0;
    // An EndGroup closes the innermost group begun here, and with none open it is counted for the
    // caller to close.
    const auto close = [&] {
        if (open.empty())
            ++unmatched;
        else
            open.pop_back();
    };
    ObjectHeader h;
    while (!stopped_ && source_.next(h)) {
        if (++objects_ > kMaxObjects) {
            warnings_.add("the file holds too many objects; the rest is not read");
            stopped_ = true;
            break;
        }
        if (h.type == code::EndGroup) {
            source_.finish("EndGroup");
            close();
            continue;
        }
        // Open groups count towards the nesting depth, as containers do.
        const Parsed p = readObject(h, depth + int(open.size()));
        if (p.node) {
            (open.empty() ? out : open.back()->children).push_back(p.node);
            if (p.opensGroup)
                open.push_back(p.node);
        }
        // EndGroups that a container met but could not match close groups of this sequence.
        for (unsigned i = 0; i < p.unmatchedEndGroups; ++i)
            close();
    }
    // Groups still open when the sequence ends are closed here.
    if (!open.empty())
        warnings_.add("a group without its EndGroup was closed");
    return unmatched;
}

DocumentParser::Parsed DocumentParser::readObject(const ObjectHeader& h, int depth)
{
    switch (h.type) {
    case code::Container: return readContainer(h, depth);
    case code::BeginGroup: {
        Node* group = readGroup(h, depth);
        return {group, group != nullptr, 0};
    }
    case code::Toc: {
        const Location next = readToc(h.offset);
        if (next.offset != 0)
            pendingTocs_.push_back(next.offset);
        return {};
    }
    case code::Type: {
        FieldReader& r = source_.fields();
        const int32_t id = r.i32();
        std::string name = r.string();
        // Only negative IDs are kept; skipOther uses the name in its warning.
        if (r.ok() && id < 0)
            customTypes_[id] = std::move(name);
        source_.skip();
        return {};
    }
    // Custom types, and objects with no known code, have nothing to decode.
    case 0: skipOther(h); return {};
    default: return {readData(h), false, 0};
    }
}

DocumentParser::Parsed DocumentParser::readContainer(const ObjectHeader& h, int depth)
{
    if (depth >= kMaxDepth) {
        warnings_.add("objects nested too deeply were skipped");
        source_.skip();
        return {};
    }
    source_.enter();
    ObjectHeader rootHeader;
    Parsed root;
    // An EndGroup first, or no object at all, leaves the container without a root.
    if (!stopped_ && source_.next(rootHeader) && rootHeader.type != code::EndGroup) {
        ++objects_;
        root = readObject(rootHeader, depth + 1);
    }
    if (!root.node) {
        // Without its root, a container's other objects mean nothing.
        source_.leave();
        return {nullptr, false, root.unmatchedEndGroups};
    }
    // Lets readData hand the innermost root's mesh to decodeFields.
    roots_.push_back(root.node);
    unsigned unmatched = readSequence(root.node->children, depth + 1);
    roots_.pop_back();
    source_.leave();
    // For example, a root BeginGroup with one EndGroup among the children gives unmatched 1, which
    // becomes 0. The group is then closed, and the container is returned as not open.
    if (root.opensGroup && unmatched > 0)
        --unmatched;  // the group's EndGroup came inside the container
    attachLooseAttributes(root.node->children);
    name(root.node, h);
    return {root.node, false, unmatched + root.unmatchedEndGroups};
}

Node* DocumentParser::readGroup(const ObjectHeader& h, int depth)
{
    if (depth >= kMaxDepth) {
        warnings_.add("objects nested too deeply were skipped");
        source_.skip();
        return nullptr;
    }
    uint32_t groupType = code::DisplayGroup;
    Setting state;
    source_.enter();
    ObjectHeader part;
    // Only the first part may choose the group's type; otherwise the group stays a DisplayGroup.
    // If several state objects appear, the last one that decodes wins.
    for (bool first = true; !stopped_ && source_.next(part); first = false) {
        ++objects_;
        const TypeInfo* info = typeByCode(part.type);
        if (first && info && info->category == Category::Group) {
            groupType = part.type;
            source_.finish(info->name);
        } else if (part.type == code::DisplayGroupState) {
            const auto fields = decodeFields(part.type, source_.fields(), nullptr);
            if (source_.fields().ok())
                state = std::get<Setting>(*fields);
            source_.skip();
        } else {
            source_.skip();  // names, bounding boxes, custom objects
        }
    }
    source_.leave();
    // The group's members follow in the enclosing sequence, because readObject marks it as opening
    // a group.
    Node* group = doc_.newNode(groupType);
    group->data = std::make_unique<Payload>(state);
    name(group, h);
    return group;
}

Node* DocumentParser::readData(const ObjectHeader& h)
{
    const TypeInfo* info = typeByCode(h.type);
    // A Metafile header met among the objects is skipped like an unknown type.
    if (!info || h.type == code::Metafile) {
        skipOther(h);
        return nullptr;
    }
    if (info->category == Category::Ignored) {
        if (h.type == fourCC("txcp"))
            warnings_.add("compressed textures are not supported");
        source_.skip();
        return nullptr;
    }
    Node* node = doc_.newNode(h.type);
    if (hasFields(h.type)) {
        FieldReader& r = source_.fields();
        const TriMeshData* mesh = roots_.empty() ? nullptr : roots_.back()->as<TriMeshData>();
        node->data = decodeFields(h.type, r, mesh);
        if (!r.ok() || !node->data) {
            warnings_.add("skipped a damaged " + std::string(info->name));
            source_.skip();
            // The node is still the last in the deque and nothing points at it yet, so it can be
            // dropped.
            doc_.nodes.pop_back();
            return nullptr;
        }
    }
    source_.finish(info->name);
    name(node, h);
    return node;
}

void DocumentParser::skipOther(const ObjectHeader& h)
{
    std::string name;
    if (h.customType != 0) {
        const auto it = customTypes_.find(h.customType);
        name = it != customTypes_.end() ? it->second : "custom type " + std::to_string(h.customType);
    } else if (h.type != 0) {
        char buffer[5];
        name = std::string(nameOfCode(h.type, buffer));
    } else {
        name = std::string(h.name);
    }
    if (!isAnnotation(name))
        warnings_.add("skipped an object of the unknown type '" + name.substr(0, 80) + "'");
    source_.skip();
}

Location DocumentParser::readToc(size_t offset)
{
    // Each offset is read once, which also breaks cycles in a chain. An empty Location has offset
    // 0 and ends the chain.
    if (!tocsRead_.insert(offset).second) {
        source_.skip();
        return {};
    }
    FieldReader& r = source_.fields();
    Location next = r.location();
    r.u32();  // the next reference ID and custom type code the writer would have used
    r.i32();
    const uint32_t entryType = r.u32();
    const uint32_t entrySize = r.u32();
    const uint32_t entries = r.u32();
    // A binary entry is a 4-byte ID and an 8-byte location (12 bytes), plus a 4-byte type code for
    // entry type 1 (16 bytes). In text the same entry has 2 or 3 numbers.
    const unsigned binarySize = entryType == 0 ? 12 : 16;
    if (entryType > 1 || (!source_.isText() && entrySize != binarySize) ||
        !r.fits(entries, binarySize, entryType == 0 ? 2 : 3))
        r.fail();
    for (uint32_t i = 0; i < entries && r.ok(); ++i) {
        const uint32_t id = r.u32();
        Location where = r.location();
        if (entryType == 1)
            r.typeCode();
        if (r.ok())
            doc_.toc.try_emplace(id, std::move(where));  // the first entry of an ID wins
    }
    if (!r.ok()) {
        warnings_.add("a damaged table of contents");
        source_.skip();
        return {};
    }
    source_.finish("TableOfContents");
    return next;
}

void DocumentParser::followTocChains()
{
    // Tables of contents that the header or another table points at, and that
    // reading the objects in order did not meet.
    for (int read = 0; !pendingTocs_.empty() && read < kMaxChainedTocs;) {
        const uint64_t offset = pendingTocs_.back();
        pendingTocs_.pop_back();
        if (offset == 0 || tocsRead_.count(offset) || !source_.seekTopLevel(offset))
            continue;
        ObjectHeader h;
        if (!source_.next(h) || h.type != code::Toc) {
            warnings_.add("a table of contents is not where the file says");
            continue;
        }
        ++read;
        const Location next = readToc(offset);
        if (next.offset != 0)
            pendingTocs_.push_back(next.offset);
    }
}

void DocumentParser::name(Node* node, const ObjectHeader& h)
{
    // The first node given an offset or label keeps it.
    if (!source_.isText())
        doc_.byOffset.try_emplace(h.offset, node);
    for (std::string_view label : h.labels)
        doc_.byLabel.try_emplace(toLower(label), node);
}

}  // namespace tmf
