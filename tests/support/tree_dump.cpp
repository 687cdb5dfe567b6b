/*
 * Turns the loaded scenes into text in two passes. The first gives every object, transform and
 * component a name based on its path; the second walks the same trees and prints them, looking
 * references up in those names. Both passes recurse from the root objects through the children, so
 * a parent is printed before what hangs under it. No raw addresses are printed, which keeps
 * pictures from separate runs comparable.
 */
#include "support/tree_dump.h"

#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "scenes/scene_query.h"

namespace kestra::testing {
namespace {

// Four significant digits, so 1234.5678 prints as 1235. Negative zero equals zero and is replaced
// by it, otherwise "-0" and "0" would show up as a difference.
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

// Names every object, transform and component of the loaded scenes, so a reference can be
// shown as where it points.
class Names {
  public:
    void Add(engine::GameObject& obj) {
        const std::string path = scenes::PathOf(obj);
        names_[&obj] = path;
        names_[&obj.transform()] = path + ".transform";
        // Components of the same type on one object get the same label.
        for (const auto& c : obj.components())
            names_[c.get()] = path + ":" + c->TypeName();
        for (engine::Transform* child : obj.transform().children())
            Add(child->gameObject());
    }
    std::string Of(const void* p) const {
        if (p == nullptr) return "null";
        auto it = names_.find(p);
        // A pointer the first pass did not meet gets this fixed text in place of an address.
        return it == names_.end() ? "<outside the scenes>" : it->second;
    }

  private:
    std::unordered_map<const void*, std::string> names_;
};

// A component's listed fields, one line each, references as the paths they point at.
class FieldLines : public engine::FieldWriter {
  public:
    FieldLines(const Names& names, std::ostream& out) : names_(names), out_(out) {}
    void Value(const std::string& name, const std::string& text) override {
        out_ << "    " << name << " = " << text << "\n";
    }
    void Pointer(const std::string& name, const void* pointer) override {
        out_ << "    " << name << " -> " << names_.Of(pointer) << "\n";
    }

  private:
    const Names& names_;
    std::ostream& out_;
};

// The two flags differ for an object that is on under a parent that is off: it prints " active
// (hidden)".
void Object(engine::GameObject& obj, const Names& names, std::ostream& out) {
    const engine::Transform& t = obj.transform();
    out << scenes::PathOf(obj) << (obj.activeSelf() ? " active" : " inactive")
        << (obj.activeInHierarchy() ? "" : " (hidden)") << " tag=" << obj.tag()
        << " pos=" << Vec(t.localPosition(), 3) << " rot=" << Vec(t.localRotation(), 4)
        << " scale=" << Vec(t.localScale(), 3) << "\n";
    for (const auto& c : obj.components()) {
        out << "  " << c->TypeName() << (c->enabled() ? "" : " disabled") << "\n";
        FieldLines lines(names, out);
        c->DescribeFields(lines);
    }
    for (engine::Transform* child : t.children())
        Object(child->gameObject(), names, out);
}

}  // namespace

std::string DumpTree() {
    std::ostringstream out;
    // Filled for all scenes before printing starts, because a field may refer to an object further
    // down or in a later scene.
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
