/*
 * Reads templates and scenes from JSON and builds live objects from them. Files become
 * TemplateNode trees first; templates named on the way are queued in `pending`, and
 * compilePending() must read them before anything is built. build() then creates objects but only
 * collects their field values, and applyFields() sets these afterwards, since a field may refer to
 * an object made later. Waking comes last. A fault makes loadScene() throw before the running
 * scene is cleared, while instantiate() logs a field that cannot be resolved and goes on.
 */
#include "platform/content/content.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/content/json_text.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_names.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"

namespace platform {

// Accepts 1 to 128 ASCII letters, digits, spaces, '_', '-' and '.', without a leading dot.
// Separators and colons are refused, so a name stays a single file name: "Knight 2" and "a.b"
// pass, "../a" and ".a" do not.
bool isPlainContentName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// A scene's object trees as read, before anything is built: a variant's base trees with the
// variant's additions and overrides applied.
struct Content::SceneDraft {
    std::vector<TemplateNode> nodes;
};

namespace {

// The name a node's object will carry.
std::string nodeName(const TemplateNode& n) {
    // The order matches build(), where a name set on the instance replaces its template's. The
    // template must be compiled, or its root has no name yet.
    if (n.name) return *n.name;
    if (n.instanceOf && n.instanceOf->root().name) return *n.instanceOf->root().name;
    return {};
}

// A node of `list` by its path of names (ObjectNames: a '/' inside a name is escaped).
TemplateNode* findNode(std::vector<TemplateNode>& list, std::string_view path) {
    // Goes down one level per name and takes the first match among siblings. Children that an
    // instance gets from its template are not in this tree, so a path to one gives null. The
    // pointer holds only until a vector along the path changes.
    std::vector<TemplateNode>* level = &list;
    TemplateNode* found = nullptr;
    for (const std::string& name : ObjectNames::split(path)) {
        found = nullptr;
        for (auto& n : *level)
            if (nodeName(n) == name) {
                found = &n;
                break;
            }
        if (!found) return nullptr;
        level = &found->children;
    }
    return found;
}

// Where a placed object goes in `list`: before the sibling named by "before", or at the end.
std::vector<TemplateNode>::iterator placeIn(std::vector<TemplateNode>& list, const JsonCursor& entry) {
    if (!entry.has("before")) return list.end();
    std::string sibling = entry["before"].text();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (nodeName(*it) == sibling) return it;
    entry["before"].fail("no object \"" + sibling + "\" to place this before");
}

}  // namespace

// What a build leaves to be done afterwards. `setter` points into the node that was built, so the
// nodes must outlive applyFields(). `target` is a Ref because the component may be gone by then,
// and a null `contextRoot` means that paths are not relative to a copy.
struct Content::Built {
    struct Pending {
        Ref<Component> target;
        const FieldInfo* field;
        const FieldSetter* setter;
        GameObject* contextRoot;
    };
    std::vector<Pending> fields;
    std::vector<Ref<GameObject>> roots;
    // Set while a scene is loaded: its paths stay within its own objects and the persistent ones.
    bool sceneLoad = false;
    // Serial of the first object built, so that a failed build can take back all it made.
    std::uint64_t firstSerial = 0;
};

Content::Content(Scene& scene, TypeRegistry& types, Log& log, std::filesystem::path root)
    : scene(scene), types(types), log(log), folder(std::move(root)) {}
Content::~Content() = default;

std::string Content::displayName(const std::filesystem::path& relative) const {
    // With a folder of "data/content", "scenes/a.json" is shown as "content/scenes/a.json".
    return (folder.filename() / relative).generic_string();
}

Json Content::readJson(const std::filesystem::path& relative) const {
    std::string shown = displayName(relative);
    std::ifstream in(folder / relative, std::ios::binary);
    if (!in) throw ContentError(shown, "", "cannot open the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parseJsonText(buffer.str(), shown);
}

bool Content::hasTemplate(std::string_view name) const {
    return isPlainContentName(name) &&
           std::filesystem::is_regular_file(folder / "templates" / (std::string(name) + ".json"));
}

bool Content::hasScene(std::string_view name) const {
    return isPlainContentName(name) &&
           std::filesystem::is_regular_file(folder / "scenes" / (std::string(name) + ".json"));
}

// Gives the one Template object for a name, creating and queueing it on first mention without
// reading its file. Two templates that name each other therefore do not recurse here. The map owns
// each one through a unique_ptr, so the raw pointers held by nodes survive later insertions.
TemplateRef Content::templateFor(const JsonCursor& where) {
    std::string name = where.text();
    if (!isPlainContentName(name)) where.fail("not a template name: \"" + name + "\"");
    if (auto it = templates.find(name); it != templates.end()) {
        // One that failed before is read again, so that its fault is reported again rather than built.
        Template* known = it->second.get();
        if (!known->ready() && std::find(pending.begin(), pending.end(), known) == pending.end())
            pending.push_back(known);
        return TemplateRef(known);
    }
    if (!hasTemplate(name)) where.fail("no template \"" + name + "\" (content/templates/" + name + ".json)");
    auto t =
        std::make_unique<Template>(name, displayName(std::filesystem::path("templates") / (name + ".json")));
    Template* raw = t.get();
    templates.emplace(name, std::move(t));
    pending.push_back(raw);
    return TemplateRef(raw);
}

TemplateRef Content::findTemplate(std::string_view name) {
    if (!isPlainContentName(name))
        throw ContentError("templates", "", "not a template name: \"" + std::string(name) + "\"");
    if (auto it = templates.find(name); it != templates.end() && it->second->ready())
        return TemplateRef(it->second.get());
    // templateFor() reports faults through a cursor, so a name that comes from code is wrapped as
    // a JSON value. The template is only queued by that call and has to be compiled before it is
    // handed out.
    Json probe = std::string(name);
    TemplateRef ref = templateFor(JsonCursor(probe, "templates"));
    compilePending();
    return ref;
}

// Compiling one template can queue others, so the loop runs until the queue is empty: if A
// instances B, reading A queues B. Cycles are looked for only afterwards, when the instance links
// lead to trees that have been read.
void Content::compilePending() {
    std::vector<Template*> compiledNow;
    try {
        while (!pending.empty()) {
            Template* t = pending.back();
            pending.pop_back();
            if (t->compiled) continue;
            compile(*t);
            compiledNow.push_back(t);
        }
        std::vector<const Template*> chain, acyclic;
        for (const Template* t : compiledNow) refuseInstanceCycle(*t, chain, acyclic);
    } catch (...) {
        // This load fails as a whole; what it read is read again next time, and fails again.
        pending.clear();
        // Those that did compile are undone as well, since one of them may instance the template
        // that failed.
        for (Template* t : compiledNow) t->compiled = false;
        throw;
    }
}

// Walks depth first along instance links. `chain` holds the templates being walked, so meeting one
// of them again is a cycle; `acyclic` holds the finished ones, which need no second walk when
// several templates share them. If A instances B and B instances A, the message shows "A" -> "B"
// -> "A".
void Content::refuseInstanceCycle(const Template& t, std::vector<const Template*>& chain,
                                  std::vector<const Template*>& acyclic) const {
    if (std::find(acyclic.begin(), acyclic.end(), &t) != acyclic.end()) return;
    if (auto at = std::find(chain.begin(), chain.end(), &t); at != chain.end()) {
        std::string names;
        for (; at != chain.end(); ++at) names += "\"" + (*at)->name() + "\" -> ";
        throw ContentError(chain.back()->file(), "",
                           "templates instance each other in a cycle: " + names + "\"" + t.name() + "\"");
    }
    chain.push_back(&t);
    std::vector<const TemplateNode*> open{&t.root()};
    while (!open.empty()) {
        const TemplateNode* node = open.back();
        open.pop_back();
        if (node->instanceOf) refuseInstanceCycle(*node->instanceOf, chain, acyclic);
        for (const auto& child : node->children) open.push_back(&child);
    }
    // Leaves the chain once its walk is done, so that a second instance of it on another branch is
    // not taken for a cycle.
    chain.pop_back();
    acyclic.push_back(&t);
}

// Reads the file into the node tree, then follows each recorded object path through it. `compiled`
// is set last, so a throw on the way leaves the template to be read again.
void Content::compile(Template& t) {
    Json doc = readJson(std::filesystem::path("templates") / (t.name() + ".json"));
    std::vector<std::pair<std::string, JsonCursor>> paths;
    ParseContext ctx{*this, types, true, &paths};
    JsonCursor root(doc, t.file());
    t.rootNode = parseNode(root, ctx, true);
    // Paths inside a template name objects of the template itself: check them now, so that a copy
    // can never meet a path that names nothing.
    for (auto& [path, where] : paths) {
        if (path == ".") continue;
        const TemplateNode* node = &t.rootNode;
        bool unchecked = false;
        for (const std::string& part : ObjectNames::split(path)) {
            if (!node) break;
            // Below a nested instance the children may come from another template, perhaps not
            // read yet, so the rest of the path is left unchecked. The root is excepted because
            // its own children are tried first.
            if (node->instanceOf && node != &t.rootNode) {
                unchecked = true;
                break;
            }
            const TemplateNode* next = nullptr;
            for (const auto& child : node->children)
                if (child.name && *child.name == part) next = &child;
            if (!next && node->instanceOf) {
                unchecked = true;  // may be a child of the instanced template
                break;
            }
            node = next;
        }
        if (!unchecked && !node) where.fail("no object \"" + path + "\" in this template");
    }
    t.compiled = true;
}

// Fills a node and, by recursion, its children without creating any object. Optional keys stay
// unset instead of taking defaults, so build() can tell what the file gave and leave the rest as
// the instanced template had it. An instance may change its components through "fields" but cannot
// declare "components".
TemplateNode Content::parseNode(const JsonCursor& c, ParseContext& ctx, bool allowInstance) {
    TemplateNode node;
    bool isInstance = c.has("instance");
    if (isInstance) {
        if (!allowInstance) c.fail("an instance is not allowed here");
        c.onlyKeys(
            {"instance", "name", "tag", "active", "position", "rotation", "scale", "fields", "children"});
        // The template may still be waiting in the queue, so only its address is used here, not
        // its tree.
        TemplateRef ref = templateFor(c["instance"]);
        node.instanceOf = ref.get();
    } else {
        c.onlyKeys({"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
        // Read without a has() test, as build() dereferences a plain object's name unchecked.
        node.name = c["name"].text();
    }
    if (isInstance && c.has("name")) node.name = c["name"].text();
    if (c.has("tag")) node.tag = c["tag"].text();
    if (c.has("active")) node.active = c["active"].boolean();
    if (c.has("position")) node.position = Codec<Vector3>::parse(c["position"], ctx);
    if (c.has("rotation")) node.rotation = Codec<Quaternion>::parse(c["rotation"], ctx);
    if (c.has("scale")) node.scale = Codec<Vector3>::parse(c["scale"], ctx);

    if (c.has("components")) {
        JsonCursor list = c["components"];
        for (std::size_t i = 0; i < list.array().size(); ++i) {
            JsonCursor entry = list[i];
            entry.onlyKeys({"type", "enabled", "fields"});
            std::string typeName = entry["type"].text();
            const TypeInfo* type = types.find(typeName);
            if (!type || !type->create) entry["type"].fail("unknown component type \"" + typeName + "\"");
            TemplateNode::ComponentEntry declared{type, true, {}};
            if (entry.has("enabled")) declared.enabled = entry["enabled"].boolean();
            if (entry.has("fields")) declared.fields = parseFields(*type, entry["fields"], ctx);
            node.components.push_back(std::move(declared));
        }
    }
    if (isInstance && c.has("fields")) {
        JsonCursor fields = c["fields"];
        for (auto it = fields.object().begin(); it != fields.json().end(); ++it) {
            JsonCursor fc = fields[it.key()];
            const TypeInfo* type = types.find(it.key());
            if (!type || !type->create) fc.fail("unknown component type \"" + it.key() + "\"");
            // The place in the file is kept because only build() can tell whether the instance has
            // such a component.
            node.overrides.push_back({type, parseFields(*type, fc, ctx), fc.file(), fc.pointer()});
        }
    }
    if (c.has("children")) {
        JsonCursor list = c["children"];
        for (std::size_t i = 0; i < list.array().size(); ++i)
            node.children.push_back(parseNode(list[i], ctx, true));
    }
    return node;
}

// Creates the object and, by recursion, its children, queueing field values instead of setting
// them. For an instance the template's root is built first and this node's settings are laid over
// it, so a name, tag or transform given here replaces the template's.
GameObject& Content::build(const TemplateNode& node, Transform* parent, BuildScope scope, Built& built) {
    GameObject* go;
    if (node.instanceOf) {
        // The instanced template's own paths are relative to the instance's root; what this file
        // sets on the instance resolves where this file's paths do.
        go = &build(node.instanceOf->root(), parent, BuildScope{false, nullptr}, built);
        if (node.name) go->setName(*node.name);
        for (const auto& o : node.overrides) {
            Component* target = nullptr;
            for (const auto& c : go->components())
                if (!target && c->typeInfo() == o.type) target = c.get();
            if (!target)
                throw ContentError(
                    o.file, o.pointer,
                    concat("the instance has no ", o.type->name, " (instance \"", go->path(), "\")"));
            // Queued after the template's own values. applyFields() keeps that order, so for the
            // same field the override is set last and wins.
            for (const auto& [field, setter] : o.fields)
                built.fields.push_back({target, field, &setter, scope.root});
        }
    } else {
        go = &scene.createObject(*node.name, parent);
        // Noted at once, so that a load which fails later on can find what it made.
        if (!built.firstSerial) built.firstSerial = go->serial();
        // The first plain object built in a template's scope becomes the root for its paths. In a
        // scene the root stays null and paths are looked up in the scene.
        if (!scope.inScene && !scope.root) scope.root = go;
        for (const auto& declared : node.components) {
            Component& c =
                scene.attachComponent(*go, declared.type->create(scene), declared.type->type, false);
            if (auto* b = dynamic_cast<Behaviour*>(&c)) b->enabled = declared.enabled;
            for (const auto& [field, setter] : declared.fields)
                built.fields.push_back({&c, field, &setter, scope.root});
        }
    }
    if (node.tag) go->setTag(*node.tag);
    Transform& t = go->transform();
    if (node.position) t.setLocalPosition(*node.position);
    if (node.rotation) t.setLocalRotation(*node.rotation);
    if (node.scale) t.setLocalScale(*node.scale);
    for (const auto& child : node.children) build(child, &t, scope, built);
    if (node.active) go->setActive(*node.active);
    return *go;
}

// Runs the setters in the order build() queued them. Strict mode, used for scene loads, stops at
// the first value that cannot be resolved; otherwise the fault is logged and the remaining fields
// are still set. Either way the message gains the field, component and object.
void Content::applyFields(Built& built, bool strict) {
    for (auto& p : built.fields) {
        Component* c = p.target.get();
        if (!c) continue;
        // The roots must all be listed by now, or a path into a later tree would not be found.
        ResolveContext rc{scene, p.contextRoot, built.sceneLoad ? &built.roots : nullptr};
        try {
            (*p.setter)(c->typeInfo()->cast(c), rc);
        } catch (const ContentError& e) {
            ContentError named(e.file(), e.pointer(),
                               concat(e.message(), " (field ", p.field->name, " of ", c->typeInfo()->name,
                                      " on \"", c->gameObject().path(), "\")"));
            if (strict) throw named;
            log.write(named.what());
        }
    }
}

// Fills the draft for one scene. With "extends" the base is read into the same draft first,
// through as many levels as there are, and this file's changes then go on top, so the scene asked
// for has the last word. `chain` holds the names being read, from that scene down to the current
// one.
void Content::readScene(std::string_view name, std::vector<std::string>& chain, SceneDraft& draft) {
    std::string file = "scenes/" + std::string(name) + ".json";
    if (!isPlainContentName(name)) throw ContentError(displayName(file), "", "not a scene name");
    Json doc = readJson(file);
    ParseContext ctx{*this, types, false, nullptr};
    JsonCursor root(doc, displayName(file));
    chain.emplace_back(name);
    if (root.has("extends")) {
        root.onlyKeys({"extends", "objects", "fields", "tags"});
        JsonCursor base = root["extends"];
        std::string baseName = base.text();
        if (!isPlainContentName(baseName)) base.fail("not a scene name: \"" + baseName + "\"");
        // The chain already includes this scene, so one that extends itself is caught too. If "a"
        // extends "b" and "b" extends "a", the message shows "a" -> "b" -> "a".
        if (std::find(chain.begin(), chain.end(), baseName) != chain.end()) {
            std::string cycle;
            for (const auto& n : chain) cycle += "\"" + n + "\" -> ";
            base.fail("scenes extend each other in a cycle: " + cycle + "\"" + baseName + "\"");
        }
        // Tested here so that the fault points at "extends" and not at a file that cannot be
        // opened.
        if (!hasScene(baseName))
            base.fail("no scene \"" + baseName + "\" (content/scenes/" + baseName + ".json)");
        readScene(baseName, chain, draft);
        readVariant(root, ctx, draft);
    } else {
        root.onlyKeys({"objects"});
        JsonCursor list = root["objects"];
        for (std::size_t i = 0; i < list.array().size(); ++i)
            draft.nodes.push_back(parseNode(list[i], ctx, true));
    }
    chain.pop_back();
}

// Changes the base's nodes in place: objects first, then tags, then fields, whatever their order
// in the file. Tags and fields can thus also address objects that this variant adds.
void Content::readVariant(const JsonCursor& root, ParseContext& ctx, SceneDraft& draft) {
    compilePending();  // an instance's name may come from its template
    auto nodeAt = [&](const JsonCursor& where, const std::string& path) {
        TemplateNode* n = findNode(draft.nodes, path);
        if (!n) where.fail("no object \"" + path + "\" in the scene this one extends");
        return n;
    };
    if (root.has("objects")) {
        JsonCursor list = root["objects"];
        for (std::size_t i = 0; i < list.array().size(); ++i) {
            JsonCursor entry = list[i];
            entry.object();
            // Placement keys are the variant's own; the rest is an ordinary object.
            Json object = entry.json();
            object.erase("parent");
            object.erase("before");
            TemplateNode node = parseNode(JsonCursor(object, entry.file(), entry.pointer()), ctx, true);
            // Looked up anew for each entry, since an insertion can move nodes and leave older
            // pointers dangling.
            std::vector<TemplateNode>* siblings = &draft.nodes;
            if (entry.has("parent")) siblings = &nodeAt(entry["parent"], entry["parent"].text())->children;
            siblings->insert(placeIn(*siblings, entry), std::move(node));
        }
    }
    if (root.has("tags")) {
        JsonCursor tags = root["tags"];
        for (auto it = tags.object().begin(); it != tags.json().end(); ++it) {
            JsonCursor entry = tags[it.key()];
            nodeAt(entry, it.key())->tag = entry.text();
        }
    }
    if (root.has("fields")) {
        JsonCursor byPath = root["fields"];
        for (auto it = byPath.object().begin(); it != byPath.json().end(); ++it) {
            JsonCursor entry = byPath[it.key()];
            TemplateNode* node = nodeAt(entry, it.key());
            for (auto t = entry.object().begin(); t != entry.json().end(); ++t) {
                JsonCursor fc = entry[t.key()];
                const TypeInfo* type = types.find(t.key());
                if (!type || !type->create) fc.fail("unknown component type \"" + t.key() + "\"");
                auto parsed = parseFields(*type, fc, ctx);
                if (node->instanceOf) {
                    // Set on the instance's root after the template's own values, as the instance's
                    // own "fields" are.
                    node->overrides.push_back({type, std::move(parsed), fc.file(), fc.pointer()});
                    continue;
                }
                TemplateNode::ComponentEntry* entry = nullptr;
                for (auto& c : node->components)
                    if (!entry && c.type == type) entry = &c;
                if (!entry) fc.fail("object \"" + it.key() + "\" has no " + type->name);
                // Appended after the values already declared, so these are set later and replace
                // them. Fields not mentioned keep the base's values.
                for (auto& value : parsed) entry->fields.push_back(std::move(value));
            }
        }
    }
}

// Reads everything, then builds, sets the fields, swaps the scenes and wakes the new one. `draft`
// has to live until the fields are applied, because the queued setters point into it.
void Content::loadScene(std::string_view name) {
    SceneDraft draft;
    std::vector<std::string> chain;
    readScene(name, chain, draft);
    const std::vector<TemplateNode>& nodes = draft.nodes;
    compilePending();

    // The new scene is built beside the running one, which goes only once the new one is sound.
    // Nothing of it is awoken before the swap, so no game code sees both.
    Built built;
    built.sceneLoad = true;
    try {
        for (const auto& n : nodes)
            built.roots.emplace_back(&build(n, nullptr, BuildScope{true, nullptr}, built));
        applyFields(built, true);
    } catch (...) {
        // Every tree this build began, including one it left half made.
        std::vector<Ref<GameObject>> made;
        // Searched by serial because `built.roots` lacks the tree whose build threw. If the first
        // object had serial 40, parentless objects from 40 on are taken. They are gathered first
        // so that nothing is destroyed while the scene's list is being walked.
        for (const auto& o : scene.objects())
            if (built.firstSerial && o->serial() >= built.firstSerial && !o->transform().parent())
                made.emplace_back(o.get());
        for (auto& r : made)
            if (r) scene.destroyNow(*r);
        throw;
    }
    scene.clearForLoad(std::string(name), built.roots);
    // Each Ref is tested when its turn comes, since waking one tree may have destroyed another.
    for (auto& r : built.roots)
        if (r) scene.awakeTree(*r);
}

// Gives the message of a ContentError and an empty string for any other exception. `fault` must
// hold an exception, as rethrowing a null pointer is undefined.
std::string Content::contentFault(const std::exception_ptr& fault) const {
    try {
        std::rethrow_exception(fault);
    } catch (const ContentError& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// Makes a copy of a template, which must be compiled already. A position or rotation that is
// passed replaces the one from the template, and null keeps it. Both are set before the tree is
// woken, so code run by waking sees the final placement.
GameObject& Content::instantiate(const Template& tmpl, const Vector3* position, const Quaternion* rotation,
                                 Transform* parent) {
    Built built;
    GameObject& go = build(tmpl.root(), parent, BuildScope{false, nullptr}, built);
    if (position) go.transform().setPosition(*position);
    if (rotation) go.transform().setRotation(*rotation);
    applyFields(built, false);
    scene.awakeTree(go);
    return go;
}

}  // namespace platform
