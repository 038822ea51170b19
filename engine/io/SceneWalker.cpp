/*
 * Walks the parsed object tree depth first, carrying a DrawState that transforms, styles,
 * attribute sets and shaders change. Groups change a copy of it, or the caller's own state when
 * flagged Inline. Each geometry met goes to a ShapeBuilder with the state at that point, and its
 * shapes go through the ShapeEmitter into the ModelAssembler. References are followed to their
 * targets, and the active_ stack refuses cycles. visit caps the objects visited and the nesting
 * depth, and walk sets the bounds only after everything is drawn.
 */
#include "SceneWalker.h"

#include "ObjectCodes.h"
#include "Objects.h"
#include "ShapeBuilder.h"
#include "Warnings.h"

#include <algorithm>

namespace tmf {

namespace {
// Deepest depth visit accepts: the top level is depth 0, so 257 levels in all, each group or
// reference adding one.
constexpr int kMaxDepth = 256;

// Bits of a group's Setting value: Inline lets the group change the caller's state instead of a
// copy, and DoNotDraw skips the group with all it holds.
enum GroupState : uint32_t { Inline = 1, DoNotDraw = 2 };

// Null nodes and types typeByCode does not know count as Other, which member ignores.
Category categoryOf(const Node* n)
{
    const TypeInfo* info = n ? typeByCode(n->type) : nullptr;
    return info ? info->category : Category::Other;
}
}  // namespace

SceneWalker::SceneWalker(model::Model& model, Warnings& warnings, size_t vertexBudget, size_t visitBudget)
    : warnings_(warnings), assembler_(model), textures_(model, warnings),
      emitter_(assembler_, textures_, warnings, vertexBudget), visitBudget_(visitBudget)
{
}

void SceneWalker::walk(const std::vector<Node*>& topLevel)
{
    DrawState state;
    members(topLevel, state, 0);
    assembler_.setBounds();
}

void SceneWalker::members(const std::vector<Node*>& list, DrawState& state, int depth)
{
    // The states saved by Push within this group. Pushes with no change of
    // state between them share one copy: `mark` is the count of changes when
    // the copy was last known to equal the state.
    struct Saved {
        DrawState state;
        uint64_t mark;
        size_t pushes;
    };
    std::vector<Saved> saved;
    for (Node* n : list) {
        // Push and Pop act on this list's saved states, so they are handled here rather than in
        // member, but they still count as visits.
        if (n->type != code::Push && n->type != code::Pop) {
            member(n, state, depth, nullptr);
        } else if (!visit(depth)) {
            continue;
        } else if (n->type == code::Push) {
            // Example: Push, Push with no change between gives one entry with pushes 2; the first
            // Pop restores it and leaves 1, the second restores it again and removes it.
            if (!saved.empty() && saved.back().mark == changes_)
                ++saved.back().pushes;
            else
                saved.push_back({state, changes_, 1});
        } else if (!saved.empty()) {
            Saved& top = saved.back();
            state = top.state;
            // Right after restoring, the state equals the copy again, so a later Push with no
            // change in between can share it.
            top.mark = changes_;
            if (--top.pushes == 0)
                saved.pop_back();
        }
    }
}

bool SceneWalker::visit(int depth)
{
    // visits_ grows even on refusal, so once past the budget every later object is refused too,
    // each adding a warning.
    if (++visits_ > visitBudget_ || depth > kMaxDepth) {
        warnings_.add("the file nests or instances its objects too deeply; some were left out");
        return false;
    }
    return true;
}

bool SceneWalker::enterShared(const Node* node)
{
    // active_ holds only the chain being drawn, since each caller pops what it pushed.
    if (std::find(active_.begin(), active_.end(), node) != active_.end()) {
        warnings_.add("ignored a reference that leads back to itself");
        return false;
    }
    active_.push_back(node);
    return true;
}

void SceneWalker::member(Node* node, DrawState& state, int depth, const std::vector<Node*>* extra)
{
    if (!visit(depth))
        return;
    if (node->type == code::Reference) {
        Node* target = resolved(node);
        // A group guards against cycles as it is entered; a reference may
        // draw it again wherever it is not already being drawn.
        const bool group = categoryOf(target) == Category::Group;
        if (!target || (!group && !enterShared(target)))
            return;
        // The reference's children go along as extra parts, used only when the target is geometry.
        member(target, state, depth + 1, &node->children);
        if (!group)
            active_.pop_back();
        return;
    }
    const Category category = categoryOf(node);
    // Counted before applying, so a Push after this no longer shares the previous copy.
    if (category == Category::Transform || category == Category::Style || category == Category::AttributeSet ||
        category == Category::Shader)
        ++changes_;
    switch (category) {
    case Category::Transform:
        if (const auto* m = node->as<Matrix4>())
            state.transform = node->type == code::Reset ? Matrix4{} : state.transform * *m;
        break;
    case Category::Style: applyStyle(*node, state); break;
    case Category::AttributeSet: {
        Attributes a;
        a.addSet(node);
        state.attributes.overlay(a);
        break;
    }
    case Category::Shader:
        if (node->type == code::TextureShader) {
            state.attributes.add(*node);
        } else {
            // NullIllumination turns lighting off, Phong selects phong, and any other illumination
            // shader Lambert.
            state.lit = node->type != code::NullIllumination;
            state.phong = node->type == code::PhongIllumination;
            state.lambert = !state.phong && state.lit;
        }
        break;
    case Category::Geometry: {
        std::vector<Node*> parts = node->children;
        if (extra)
            parts.insert(parts.end(), extra->begin(), extra->end());
        // True only when no shared group is open and the node itself is not shared; it reaches the
        // builder as mayTakeData.
        const bool drawnOnce = sharedGroups_ == 0 && !node->shared;
        ShapeBuilder builder(state, *node, parts, drawnOnce);
        // Geometry whose estimated tessellation does not fit the vertex budget is skipped whole.
        if (!emitter_.hasRoomFor(builder.tessellatedSize()))
            break;
        for (Shape& s : builder.build())
            emitter_.emit(s, state);
        break;
    }
    case Category::Group: group(*node, state, depth); break;
    default: break;
    }
}

void SceneWalker::group(Node& g, DrawState& state, int depth)
{
    const auto* setting = g.as<Setting>();
    const uint32_t flags = setting ? setting->value : 0;
    // enterShared pushes the group onto active_; the pop at the end matches it.
    if ((flags & DoNotDraw) || g.type == code::LightGroup || g.type == code::InfoGroup || !enterShared(&g))
        return;
    sharedGroups_ += g.shared ? 1 : 0;
    DrawState inner = state;
    // A non-inline group works on a copy, so its changes end with it.
    DrawState& used = (flags & Inline) ? state : inner;
    if (g.type == code::IOProxyDisplayGroup) {
        // Alternative forms of one thing: the first that draws anything.
        for (Node* m : g.children) {
            const size_t before = assembler_.vertexCount();
            member(m, used, depth + 1, nullptr);
            if (assembler_.vertexCount() > before)
                break;
        }
    } else if (g.type == code::OrderedDisplayGroup) {
        std::vector<Node*> ordered = g.children;
        // Stable sort by Category order, following references; members of one category keep their
        // file order.
        std::stable_sort(ordered.begin(), ordered.end(), [](const Node* a, const Node* b) {
            return categoryOf(resolved(a)) < categoryOf(resolved(b));
        });
        members(ordered, used, depth + 1);
    } else {
        members(g.children, used, depth + 1);
    }
    sharedGroups_ -= g.shared ? 1 : 0;
    active_.pop_back();
}

void SceneWalker::applyStyle(const Node& style, DrawState& state) const
{
    if (style.type == code::HighlightStyle) {
        // Reset first, so a HighlightStyle without an AttributeSet child turns highlighting off;
        // with several, the last wins.
        state.highlight = nullptr;
        for (const Node* child : style.children)
            if (const Node* set = resolved(child); set && set->type == code::AttributeSet)
                state.highlight = set;
        return;
    }
    const auto* s = style.as<Setting>();
    if (!s)
        return;
    switch (style.type) {
    case code::BackfacingStyle:
        // Values 0 to 3 pick a mode; any other keeps the current one.
        state.backfacing = s->value == 0   ? DrawState::BothSides
                           : s->value == 1 ? DrawState::CullBack
                           : s->value == 2 ? DrawState::FlipBack
                           : s->value == 3 ? DrawState::CullFront
                                           : state.backfacing;
        break;
    case code::FillStyle:
        if (s->value <= 2)
            state.fill = DrawState::Fill(s->value);
        break;
    case code::InterpolationStyle: state.flat = s->value == 0; break;
    case code::OrientationStyle: state.clockwise = s->value == 1; break;
    case code::SubdivisionStyle:
        // Mode 0 sets fixed counts, each clamped to 3..256, and clears worldEdge so they are used;
        // mode 1 sets an edge length that ShapeBuilder turns into counts; other modes and
        // non-positive lengths change nothing.
        if (s->value == 0) {
            state.subdivision = {int(std::clamp(s->amounts[0], 3.0f, 256.0f)), int(std::clamp(s->amounts[1], 3.0f, 256.0f))};
            state.worldEdge = 0;
        } else if (s->value == 1 && s->amounts[0] > 0) {
            state.worldEdge = s->amounts[0];
        }
        break;
    default: break;
    }
}

}  // namespace tmf
