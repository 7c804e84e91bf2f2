/*
 * Converts field values between JSON and live types, and turns object paths into references.
 * Parsing checks the shape and throws at the cursor's place, but a path is only recorded, with its
 * file and pointer, because the object it names may not exist yet. ResolveContext looks it up once
 * the objects are built and reports a miss at the recorded place.
 */
#include "platform/content/codec.h"

#include <cstdlib>

#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_names.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {
float component(const JsonCursor& c, std::size_t i) { return c[i].number(); }
// The float 0.1 widened to double would print as 0.10000000149011612, while "0.1" read as a double
// prints as 0.1.
Json roundTripFloat(float v) {
    // Dump the shortest decimal that reads back as the same float, not the double expansion.
    return std::strtod(formatNumberForJson(v).c_str(), nullptr);
}
}  // namespace

Json Codec<float>::dump(float v, DumpContext&) { return roundTripFloat(v); }

Vector3 Codec<Vector3>::parse(const JsonCursor& c, ParseContext&) {
    if (c.array().size() != 3) c.fail("expected [x, y, z]");
    return {component(c, 0), component(c, 1), component(c, 2)};
}

Json Codec<Vector3>::dump(Vector3 v, DumpContext&) {
    return Json::array({roundTripFloat(v.x), roundTripFloat(v.y), roundTripFloat(v.z)});
}

Quaternion Codec<Quaternion>::parse(const JsonCursor& c, ParseContext&) {
    if (c.json().is_object()) {
        c.onlyKeys({"x", "y", "z", "w"});
        // Normalised, so the four numbers in the file need not have unit length.
        return Quaternion(c["x"].number(), c["y"].number(), c["z"].number(), c["w"].number()).normalized();
    }
    if (c.array().size() != 3) c.fail("expected Euler angles [x, y, z] in degrees");
    return Quaternion::euler(component(c, 0), component(c, 1), component(c, 2));
}

Json Codec<Quaternion>::dump(Quaternion q, DumpContext&) {
    return Json::array({roundTripFloat(q.x), roundTripFloat(q.y), roundTripFloat(q.z), roundTripFloat(q.w)});
}

Color Codec<Color>::parse(const JsonCursor& c, ParseContext&) {
    std::size_t n = c.array().size();
    if (n != 3 && n != 4) c.fail("expected [r, g, b] or [r, g, b, a]");
    return {component(c, 0), component(c, 1), component(c, 2), n == 4 ? component(c, 3) : 1.0f};
}

Json Codec<Color>::dump(Color v, DumpContext&) {
    return Json::array({roundTripFloat(v.r), roundTripFloat(v.g), roundTripFloat(v.b), roundTripFloat(v.a)});
}

TemplateRef Codec<TemplateRef>::parse(const JsonCursor& c, ParseContext& ctx) {
    if (c.json().is_null()) return {};
    c.onlyKeys({"template"});
    // This may only queue the template, so the reference can point at one that is not compiled
    // yet.
    return ctx.content.templateFor(c["template"]);
}

Json Codec<TemplateRef>::dump(const TemplateRef& t, DumpContext&) {
    if (!t) return nullptr;
    return t.name();
}

// Null gives an empty path, which resolves to no reference. An empty string in the file is
// refused, so the two cannot be confused.
ObjectPath parseObjectPath(const JsonCursor& c, ParseContext& ctx, bool component) {
    ObjectPath p;
    p.file = c.file();
    p.pointer = c.pointer();
    if (c.json().is_null()) return p;
    if (component)
        c.onlyKeys({"object", "component"});
    else
        c.onlyKeys({"object"});
    p.path = c["object"].text();
    if (p.path.empty()) c["object"].fail("empty object path");
    if (component && c.has("component")) p.typeName = c["component"].text();
    // Content::compile() checks these against the finished tree, since a path may name an object
    // further on in the file.
    if (ctx.inTemplate && ctx.templatePaths) ctx.templatePaths->emplace_back(p.path, c["object"]);
    return p;
}

Json dumpObjectRef(const GameObject* object) {
    if (!object) return nullptr;
    return object->path();
}

Ref<GameObject> ResolveContext::object(const std::string& path, const std::string& file,
                                       const std::string& pointer) const {
    // The copy's root takes precedence over loadingRoots, so a template placed in a scene still
    // resolves its paths within its own copy.
    if (root) {
        // Relative to the copy's root; "." is the root itself.
        if (path == ".") return root;
        Transform* t = &root->transform();
        for (const std::string& name : ObjectNames::split(path))
            if (t) t = t->find(name);
        if (t) return &t->gameObject();
    } else if (!loadingRoots) {
        if (Ref<GameObject> found = scene.findByPath(path)) return found;
    } else {
        // During a load the old scene's objects are still alive and may have the same paths, so a
        // match counts only under an accepted root.
        auto inLoad = [this](const GameObject& candidateRoot) {
            if (candidateRoot.persistent()) return true;
            for (const auto& r : *loadingRoots)
                if (r.get() == &candidateRoot) return true;
            return false;
        };
        if (Ref<GameObject> found = scene.findByPath(path, inLoad)) return found;
    }
    throw ContentError(file, pointer, "no object \"" + path + "\"");
}

Component* ResolveContext::component(const TypeInfo& type, const std::string& path, const std::string& file,
                                     const std::string& pointer) const {
    Ref<GameObject> go = object(path, file, pointer);
    for (const auto& c : go->components())
        if (c->typeInfo() == &type) return c.get();
    throw ContentError(file, pointer, "object \"" + path + "\" has no " + type.name);
}

}  // namespace platform
