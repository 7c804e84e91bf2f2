#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/json_cursor.h"
#include "platform/core/color.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"

namespace platform {

class Component;
class Content;
class GameObject;
class Log;
class Scene;
class TypeRegistry;
struct TypeInfo;

// Reading a content value: what the codecs may consult and where object paths are relative to.
struct ParseContext {
    Content& content;
    TypeRegistry& types;
    // Inside a template, object paths name objects of the copy, from its root.
    bool inTemplate = false;
    // Object paths met while parsing a template, checked against its tree once it is read.
    std::vector<std::pair<std::string, JsonCursor>>* templatePaths = nullptr;
};

// Turning parsed values into live ones once every object of a load or a copy exists.
struct ResolveContext {
    Scene& scene;
    GameObject* root = nullptr;  // the copy being made, for template-relative paths
    // A scene being loaded: scene-wide paths name only its own roots' trees and the persistent
    // objects, never the objects of the scene it replaces. Null: every object of the scene.
    const std::vector<Ref<GameObject>>* loadingRoots = nullptr;
    // A scene load fails on a path that names nothing; a copy of a checked template cannot.
    Ref<GameObject> object(const std::string& path, const std::string& file,
                           const std::string& pointer) const;
    Component* component(const TypeInfo& type, const std::string& path, const std::string& file,
                         const std::string& pointer) const;
};

struct DumpContext {
    const TypeRegistry* types = nullptr;
};

// How a field type is read from content, resolved after the objects exist, and written to the dump.
// Specialise it for a new field type:
//   using Parsed = ...;                                   what the file said, checked
//   static Parsed parse(const JsonCursor&, ParseContext&); throws ContentError
//   static void resolve(const Parsed&, T& out, const ResolveContext&);
//   static Json dump(const T&, DumpContext&);
template <class T, class Enable = void>
struct Codec;

// Named values of an enum for content files; specialise with a `table` of {name, value}.
template <class E>
struct EnumNames;

template <class T>
concept Described = requires(T t) {
    T::describe;
};

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
    EnumNames<T>::table;
};

template <>
struct Codec<bool> {
    using Parsed = bool;
    static Parsed parse(const JsonCursor& c, ParseContext&) { return c.boolean(); }
    static void resolve(const Parsed& p, bool& out, const ResolveContext&) { out = p; }
    static Json dump(bool v, DumpContext&) { return v; }
};

template <>
struct Codec<int> {
    using Parsed = int;
    static Parsed parse(const JsonCursor& c, ParseContext&) { return c.integer(); }
    static void resolve(const Parsed& p, int& out, const ResolveContext&) { out = p; }
    static Json dump(int v, DumpContext&) { return v; }
};

template <>
struct Codec<float> {
    using Parsed = float;
    static Parsed parse(const JsonCursor& c, ParseContext&) { return c.number(); }
    static void resolve(const Parsed& p, float& out, const ResolveContext&) { out = p; }
    static Json dump(float v, DumpContext&);
};

template <>
struct Codec<std::string> {
    using Parsed = std::string;
    static Parsed parse(const JsonCursor& c, ParseContext&) { return c.text(); }
    static void resolve(const Parsed& p, std::string& out, const ResolveContext&) { out = p; }
    static Json dump(const std::string& v, DumpContext&) { return v; }
};

// [x, y, z]
template <>
struct Codec<Vector3> {
    using Parsed = Vector3;
    static Parsed parse(const JsonCursor& c, ParseContext&);
    static void resolve(const Parsed& p, Vector3& out, const ResolveContext&) { out = p; }
    static Json dump(Vector3 v, DumpContext&);
};

// Euler angles in degrees [pitch, yaw, roll], or a quaternion {"x":..,"y":..,"z":..,"w":..}.
template <>
struct Codec<Quaternion> {
    using Parsed = Quaternion;
    static Parsed parse(const JsonCursor& c, ParseContext&);
    static void resolve(const Parsed& p, Quaternion& out, const ResolveContext&) { out = p; }
    static Json dump(Quaternion q, DumpContext&);
};

// [r, g, b] or [r, g, b, a], components in 0..1.
template <>
struct Codec<Color> {
    using Parsed = Color;
    static Parsed parse(const JsonCursor& c, ParseContext&);
    static void resolve(const Parsed& p, Color& out, const ResolveContext&) { out = p; }
    static Json dump(Color c, DumpContext&);
};

// { "template": "Knight" } or null.
template <>
struct Codec<TemplateRef> {
    using Parsed = TemplateRef;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx);
    static void resolve(const Parsed& p, TemplateRef& out, const ResolveContext&) { out = p; }
    static Json dump(const TemplateRef& t, DumpContext&);
};

struct ObjectPath {
    std::string path;      // empty: no reference
    std::string typeName;  // for component references: the registered type named in the file
    std::string file;
    std::string pointer;
};
ObjectPath parseObjectPath(const JsonCursor& c, ParseContext& ctx, bool component);
Json dumpObjectRef(const GameObject* object);

// { "object": "Path/To/Object" } or null.
template <>
struct Codec<Ref<GameObject>> {
    using Parsed = ObjectPath;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) { return parseObjectPath(c, ctx, false); }
    static void resolve(const Parsed& p, Ref<GameObject>& out, const ResolveContext& ctx) {
        out = p.path.empty() ? Ref<GameObject>() : ctx.object(p.path, p.file, p.pointer);
    }
    static Json dump(const Ref<GameObject>& r, DumpContext&) { return dumpObjectRef(r.get()); }
};

const GameObject* ownerOf(const Component* c);
Component* firstComponent(const GameObject& object, bool (*matches)(Component*));

// { "component": "Type", "object": "Path" }, { "object": "Path" } (the first component of the
// field's type on it), or null.
template <class T>
requires std::derived_from<T, Component>
struct Codec<Ref<T>> {
    struct Parsed {
        ObjectPath where;
        const TypeInfo* type = nullptr;
    };
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) {
        Parsed p{parseObjectPath(c, ctx, true)};
        if (p.where.path.empty()) return p;
        if (!p.where.typeName.empty()) p.type = findTypeChecked(c, ctx, p.where.typeName);
        return p;
    }
    static void resolve(const Parsed& p, Ref<T>& out, const ResolveContext& ctx) {
        out = nullptr;
        if (p.where.path.empty()) return;
        if (p.type) {
            out = dynamic_cast<T*>(ctx.component(*p.type, p.where.path, p.where.file, p.where.pointer));
        } else if (Ref<GameObject> go = ctx.object(p.where.path, p.where.file, p.where.pointer)) {
            out = static_cast<T*>(
                firstComponent(*go, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
        }
    }
    static Json dump(const Ref<T>& r, DumpContext&) { return dumpObjectRef(r ? ownerOf(r.get()) : nullptr); }

private:
    static const TypeInfo* findTypeChecked(const JsonCursor& c, ParseContext& ctx, const std::string& name);
};

const TypeInfo* findComponentType(const JsonCursor& c, ParseContext& ctx, const std::string& name);

template <class T>
requires std::derived_from<T, Component>
const TypeInfo* Codec<Ref<T>>::findTypeChecked(const JsonCursor& c, ParseContext& ctx,
                                               const std::string& name) {
    return findComponentType(c, ctx, name);
}

// A name from EnumNames<E>::table, or its number.
template <NamedEnum E>
struct Codec<E> {
    using Parsed = E;
    static Parsed parse(const JsonCursor& c, ParseContext&) {
        if (c.json().is_number_integer()) {
            int v = c.integer();
            for (const auto& [name, value] : EnumNames<E>::table)
                if (int(value) == v) return value;
            c.fail("no such value: " + std::to_string(v));
        }
        std::string s = c.text();
        for (const auto& [name, value] : EnumNames<E>::table)
            if (name == s) return value;
        c.fail("unknown value \"" + s + "\"");
    }
    static void resolve(const Parsed& p, E& out, const ResolveContext&) { out = p; }
    static Json dump(E v, DumpContext&) {
        for (const auto& [name, value] : EnumNames<E>::table)
            if (value == v) return std::string(name);
        return int(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    using Parsed = std::vector<typename Codec<T>::Parsed>;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) {
        Parsed out;
        std::size_t n = c.array().size();
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.push_back(Codec<T>::parse(c[i], ctx));
        return out;
    }
    static void resolve(const Parsed& p, std::vector<T>& out, const ResolveContext& ctx) {
        out.clear();
        out.resize(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            T item{};
            Codec<T>::resolve(p[i], item, ctx);
            out[i] = std::move(item);
        }
    }
    static Json dump(const std::vector<T>& v, DumpContext& ctx) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(Codec<T>::dump(item, ctx));
        return a;
    }
};

// std::vector<bool> has no references to its items; it goes through a plain copy instead.
template <>
struct Codec<std::vector<bool>> {
    using Parsed = std::vector<bool>;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) {
        Parsed out;
        for (std::size_t i = 0; i < c.array().size(); ++i) out.push_back(Codec<bool>::parse(c[i], ctx));
        return out;
    }
    static void resolve(const Parsed& p, std::vector<bool>& out, const ResolveContext&) { out = p; }
    static Json dump(const std::vector<bool>& v, DumpContext&) {
        Json a = Json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
};

}  // namespace platform
