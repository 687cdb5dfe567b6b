// A component's scene fields, listed once (KESTRA_FIELDS) and read by everything that must know
// them: the copy Instantiate makes, the remapping of references into the copied template, the
// check that a built scene set every reference, and the picture of a scene's objects.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"

namespace kestra::engine {

class ReferenceMap;

// What a component shows of its fields, one call per value it holds: plain values as text,
// pointers as they are (the reader knows what they point at). Lists and records give one call
// per element, named "list[2]" or "spot.posWait".
class FieldWriter {
  public:
    virtual ~FieldWriter() = default;
    virtual void Value(const std::string& name, const std::string& text) = 0;
    virtual void Pointer(const std::string& name, const void* pointer) = 0;
};

namespace fields {

// Records (plain structs held in a field) list their members with KESTRA_RECORD_FIELDS.
template <class T>
concept Record = requires(T& t) {
    T::VisitFields([](const char*, auto&...) {}, t);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
constexpr bool kIsRecordVector = false;
template <class T, class A>
constexpr bool kIsRecordVector<std::vector<T, A>> = Record<T>;

template <class T>
constexpr bool kIsList = IsVector<T>::value || IsStdArray<T>::value || std::is_array_v<T>;

// A pointer a scene may hold to one of its objects or components (not a text, not a function).
template <class T>
struct IsClassPointer : std::false_type {};
template <class T>
struct IsClassPointer<T*> : std::is_class<T> {};
template <class T>
constexpr bool kIsReference = IsClassPointer<T>::value;

// Copy: records field by field (their unlisted members stay as a new record has them), lists
// element by element, everything else by assignment.
struct Copy {
    template <class T>
    void operator()(const char*, T& to, const T& from) const {
        if constexpr (Record<T>) {
            T::VisitFields(*this, to, from);
        } else if constexpr (kIsRecordVector<T>) {
            to.clear();
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i)
                (*this)("", to[i], from[i]);
        } else if constexpr (std::is_array_v<T>) {
            for (size_t i = 0; i < std::extent_v<T>; ++i)
                (*this)("", to[i], from[i]);
        } else {
            to = from;
        }
    }
};

// Remap: every reference, in lists and records too.
template <class Map>
struct Remap {
    const Map& map;
    template <class T>
    void operator()(const char*, T& value) const {
        if constexpr (kIsReference<T>) {
            map(value);
        } else if constexpr (Record<T>) {
            T::VisitFields(*this, value);
        } else if constexpr (kIsList<T>) {
            for (auto& element : value)
                (*this)("", element);
        }
    }
};

// Collecting: the same walk, naming each reference it shows.
template <class Map>
struct NamedRemap {
    const Map& map;
    std::string prefix;
    template <class T>
    void operator()(const char* name, T& value) const {
        Walk(prefix + name, value);
    }
    template <class T>
    void Walk(const std::string& name, T& value) const {
        if constexpr (kIsReference<T>) {
            map.Named(name, value);
        } else if constexpr (Record<T>) {
            T::VisitFields(NamedRemap{map, name + "."}, value);
        } else if constexpr (kIsList<T>) {
            size_t i = 0;
            for (auto& element : value)
                Walk(name + "[" + std::to_string(i++) + "]", element);
        }
    }
};

std::string Text(float v);
std::string Text(const Color& c);
std::string Text(const Vector2& v);
std::string Text(const Vector3& v);
std::string Text(const Quaternion& q);

struct Describe {
    FieldWriter& out;
    std::string prefix;

    template <class T>
    void operator()(const char* name, const T& value) const {
        Write(prefix + name, value);
    }

    template <class T>
    void Write(const std::string& name, const T& value) const {
        if constexpr (kIsReference<T>) {
            out.Pointer(name, value);
        } else if constexpr (std::is_same_v<T, bool>) {
            out.Value(name, value ? "true" : "false");
        } else if constexpr (std::is_enum_v<T>) {
            out.Value(name, std::to_string(static_cast<long long>(value)));
        } else if constexpr (std::is_integral_v<T>) {
            out.Value(name, std::to_string(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            out.Value(name, Text(static_cast<float>(value)));
        } else if constexpr (std::is_same_v<T, std::string>) {
            out.Value(name, "\"" + value + "\"");
        } else if constexpr (std::is_same_v<T, Color> || std::is_same_v<T, Vector2> ||
                             std::is_same_v<T, Vector3> || std::is_same_v<T, Quaternion>) {
            out.Value(name, Text(value));
        } else if constexpr (Record<T>) {
            T::VisitFields(Describe{out, name + "."}, value);
        } else if constexpr (kIsList<T>) {
            size_t i = 0;
            for (const auto& element : value)
                Write(name + "[" + std::to_string(i++) + "]", element);
            if (i == 0) out.Value(name, "[]");
        } else if constexpr (requires { value.Describe(); }) {
            out.Value(name, value.Describe());
        } else if constexpr (requires { static_cast<bool>(value); }) {
            out.Value(name, static_cast<bool>(value) ? "set" : "empty");
        } else {
            out.Value(name, "<" + std::string(typeid(T).name()) + ">");
        }
    }
};

}  // namespace fields
}  // namespace kestra::engine

// --- the list macros ---------------------------------------------------------------------------
// KESTRA_FOR_EACH(m, a, b, c) gives m(a) m(b) m(c), for up to 256 names.
#define KESTRA_PARENS ()
#define KESTRA_EXPAND(...) \
    KESTRA_EXPAND4(KESTRA_EXPAND4(KESTRA_EXPAND4(KESTRA_EXPAND4(__VA_ARGS__))))
#define KESTRA_EXPAND4(...) \
    KESTRA_EXPAND3(KESTRA_EXPAND3(KESTRA_EXPAND3(KESTRA_EXPAND3(__VA_ARGS__))))
#define KESTRA_EXPAND3(...) \
    KESTRA_EXPAND2(KESTRA_EXPAND2(KESTRA_EXPAND2(KESTRA_EXPAND2(__VA_ARGS__))))
#define KESTRA_EXPAND2(...) \
    KESTRA_EXPAND1(KESTRA_EXPAND1(KESTRA_EXPAND1(KESTRA_EXPAND1(__VA_ARGS__))))
#define KESTRA_EXPAND1(...) __VA_ARGS__
#define KESTRA_FOR_EACH(macro, ...) \
    __VA_OPT__(KESTRA_EXPAND(KESTRA_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define KESTRA_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(KESTRA_FOR_EACH_AGAIN KESTRA_PARENS(macro, __VA_ARGS__))
#define KESTRA_FOR_EACH_AGAIN() KESTRA_FOR_EACH_HELPER

#define KESTRA_VISIT_FIELD(f) visit(#f, self.f...);

// The members of a record held in a component's field (a waiting spot, a production slot).
#define KESTRA_RECORD_FIELDS(...)                                                             \
    template <class Visit, class... Self>                                                     \
    static void VisitFields([[maybe_unused]] Visit&& visit, [[maybe_unused]] Self&... self) { \
        KESTRA_FOR_EACH(KESTRA_VISIT_FIELD, __VA_ARGS__)                                      \
    }

// Put in the body of a component class, after KESTRA_COMPONENT: the fields the scene sets, each
// named once. A copy made by Instantiate gets these and nothing else (runtime state starts
// fresh); every pointer among them is remapped into the copy and shown to reference checks.
#define KESTRA_FIELDS(...) KESTRA_FIELDS_AFTER(::kestra::engine::NoFields, __VA_ARGS__)

// The same for a class whose base class lists fields of its own: the base's come first.
#define KESTRA_FIELDS_AFTER(Base, ...)                                              \
  public:                                                                           \
    template <class Visit, class... Self>                                           \
    static void VisitFields(Visit&& visit, Self&... self) {                         \
        Base::VisitFields(visit, self...);                                          \
        KESTRA_FOR_EACH(KESTRA_VISIT_FIELD, __VA_ARGS__)                            \
    }                                                                               \
    void RemapReferences(const ::kestra::engine::ReferenceMap& map) override {      \
        using Map = ::kestra::engine::ReferenceMap;                                 \
        if (map.collecting())                                                       \
            VisitFields(::kestra::engine::fields::NamedRemap<Map>{map, ""}, *this); \
        else {                                                                      \
            VisitFields(::kestra::engine::fields::Remap<Map>{map}, *this);          \
            OnReferencesRemapped();                                                 \
        }                                                                           \
    }                                                                               \
    void DescribeFields(::kestra::engine::FieldWriter& out) const override {        \
        VisitFields(::kestra::engine::fields::Describe{out, ""}, *this);            \
    }                                                                               \
    auto KestraFieldsOwner() const->std::remove_cvref_t<decltype(*this)>*;          \
                                                                                    \
  private:
