#include "support/tree_dump.h"

#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/scene_query.h"

namespace kestra::testing {
namespace {

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v == 0.0f ? 0.0f : v);
    return buf;
}

template <class V>
std::string Vec(const V& v, int n) {
    std::string out = "(";
    for (int i = 0; i < n; ++i) {
        if (i) out += ",";
        out += Num(v[i]);
    }
    return out + ")";
}

std::string Col(const engine::Color& c) {
    return "rgba(" + Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a) + ")";
}

// Names every object, transform and component of the loaded scenes, so a reference can be
// shown as where it points.
class Names {
  public:
    void Add(engine::GameObject& obj) {
        const std::string path = scenes::PathOf(obj);
        names_[&obj] = path;
        names_[&obj.transform()] = path + ".transform";
        for (const auto& c : obj.components())
            names_[c.get()] = path + ":" + c->TypeName();
        for (engine::Transform* child : obj.transform().children())
            Add(child->gameObject());
    }
    std::string Of(const void* p) const {
        if (p == nullptr) return "null";
        auto it = names_.find(p);
        return it == names_.end() ? "<outside the scenes>" : it->second;
    }

  private:
    std::unordered_map<const void*, std::string> names_;
};

void Settings(const engine::Component& c, std::ostream& out) {
    if (auto* g = dynamic_cast<const engine::Graphic*>(&c)) out << " color=" << Col(g->color);
    if (auto* i = dynamic_cast<const engine::Image*>(&c))
        out << " sprite=" << i->sprite << " type=" << int(i->type) << " fill=" << Num(i->fillAmount());
    if (auto* t = dynamic_cast<const engine::Text*>(&c))
        out << " text=\"" << t->text << "\" size=" << t->fontSize << " align=" << int(t->alignment)
            << " bold=" << t->bold;
    if (auto* r = dynamic_cast<const engine::RectTransform*>(&c))
        out << " anchors=" << Vec(r->anchorMin, 2) << Vec(r->anchorMax, 2)
            << " pivot=" << Vec(r->pivot, 2) << " size=" << Vec(r->sizeDelta, 2);
    if (auto* m = dynamic_cast<const engine::MeshRenderer*>(&c)) {
        out << " tint=" << Col(m->tint) << " shadow=" << m->castShadow;
        for (const engine::MeshPart& p : m->parts)
            out << "\n      part " << int(p.shape) << " " << Col(p.color) << " at " << Vec(p.offset, 3)
                << " scale " << Vec(p.scale, 3) << " rot " << Vec(p.rotationEuler, 3);
    }
}

void Object(engine::GameObject& obj, const Names& names, std::ostream& out) {
    const engine::Transform& t = obj.transform();
    out << scenes::PathOf(obj) << (obj.activeSelf() ? " active" : " inactive")
        << (obj.activeInHierarchy() ? "" : " (hidden)") << " tag=" << obj.tag()
        << " pos=" << Vec(t.localPosition(), 3) << " rot=" << Vec(t.localRotation(), 4)
        << " scale=" << Vec(t.localScale(), 3) << "\n";
    for (const auto& c : obj.components()) {
        out << "  " << c->TypeName() << (c->enabled() ? "" : " disabled");
        Settings(*c, out);
        out << "\n";
        engine::ReferenceMap refs = engine::ReferenceMap::Collecting();
        refs.Collect(*c);
        for (const engine::ReferenceMap::Seen& s : refs.seen())
            out << "    ref " << s.index << " -> " << names.Of(s.pointer) << "\n";
    }
    for (engine::Transform* child : t.children())
        Object(child->gameObject(), names, out);
}

}  // namespace

std::string DumpTree() {
    std::ostringstream out;
    Names names;
    for (const auto& scene : engine::Runtime::Current().scenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects())
            names.Add(*root);
    }
    for (const auto& scene : engine::Runtime::Current().scenes()) {
        out << "== scene " << scene->name() << "\n";
        for (engine::GameObject* root : scene->GetRootGameObjects())
            Object(*root, names, out);
    }
    return out.str();
}

}  // namespace kestra::testing
