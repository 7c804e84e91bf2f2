/*
 * Turns the running app's state into one JSON document. dumpState returns it whole, while
 * writeState streams the same content as text and builds one object's JSON at a time, so a large
 * scene is not held in full. Both take the general part from documentWithoutObjects and each
 * object from objectState, so a change to either helper shows in both forms.
 */
#include "platform/app/state_dump.h"

#include <ostream>
#include <string>

#include "platform/ads/ad_dump.h"
#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/content/codec.h"
#include "platform/content/type_registry.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

Json objectState(const GameObject& o, DumpContext& dc) {
    Json j = Json::object();
    j["id"] = o.serial();
    j["name"] = o.name();
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    Transform* parent = o.transform().parent();
    // A root object gets null. Otherwise this is the serial that the parent's own entry shows as
    // "id".
    j["parent"] = parent ? Json(parent->gameObject().serial()) : Json();
    j["position"] = Codec<Vector3>::dump(o.transform().position(), dc);
    j["rotation"] = Codec<Quaternion>::dump(o.transform().rotation(), dc);
    Json components = Json::array();
    for (const auto& c : o.components()) {
        const TypeInfo* info = c->typeInfo();
        // Without type info there is no type name or field list to write, so the component is left
        // out.
        if (!info) continue;
        Json cj = Json::object();
        cj["type"] = info->name;
        auto* b = dynamic_cast<const Behaviour*>(c.get());
        // A component that is not a Behaviour has no such flag and is shown as enabled.
        cj["enabled"] = b ? b->enabled : true;
        cj["fields"] = dumpFields(*info, info->cast(c.get()), dc);
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    return j;
}

// Everything but the objects.
Json documentWithoutObjects(App& app, DumpContext& dc) {
    Json doc = Json::object();
    doc["frame"] = app.time().frameCount();
    doc["time"] = Codec<float>::dump(app.time().time(), dc);
    doc["timeScale"] = Codec<float>::dump(app.time().timeScale(), dc);
    doc["scene"] = app.scene().name();

    Json shared = Json::object();
    for (const auto& entry : app.types().sharedValues())
        if (const void* values = app.findShared(entry.type))
            shared[entry.owner] = dumpFields(*entry.info, values, dc);
    doc["shared"] = std::move(shared);

    Json prefs = Json::object();
    for (const auto& entry : app.prefs().entries())
        std::visit([&](const auto& v) { prefs[entry.first] = v; }, entry.second);
    doc["preferences"] = std::move(prefs);

    scenario_support::dumpInterface(app, doc);
    doc["ads"] = ads::dumpAds(app.adNetwork());
    doc["log"] = app.log().lines();
    return doc;
}

// A value's own pretty form, indented to sit `depth` levels deep.
void writeIndented(std::ostream& out, const Json& value, int depth) {
    const std::string pad(std::size_t(depth) * 2, ' ');
    std::string text = value.dump(2);
    std::size_t from = 0;
    // JSON escapes line breaks inside strings, so each newline found is layout and can be followed
    // by padding. The first line gets none, because the caller has already written what stands
    // before it.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        out.write(text.data() + from, std::streamsize(at + 1 - from));
        out << pad;
        from = at + 1;
    }
    out.write(text.data() + from, std::streamsize(text.size() - from));
}

}  // namespace

Json dumpState(App& app) {
    DumpContext dc{&app.types()};
    Json doc = documentWithoutObjects(app, dc);
    Json objects = Json::array();
    for (const auto& o : app.scene().objects()) objects.push_back(objectState(*o, dc));
    doc["objects"] = std::move(objects);
    return doc;
}

bool writeState(App& app, std::ostream& out) {
    DumpContext dc{&app.types()};
    Json doc = documentWithoutObjects(app, dc);
    out << "{\n";
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        out << "  " << Json(it.key()).dump() << ": ";
        writeIndented(out, it.value(), 1);
        // The comma is right even after the last member, because "objects" follows in any case.
        out << ",\n";
    }
    out << "  \"objects\": [";
    bool first = true;
    for (const auto& o : app.scene().objects()) {
        out << (first ? "\n    " : ",\n    ");
        first = false;
        writeIndented(out, objectState(*o, dc), 2);
        // Stops at the first failed write instead of building the remaining objects for nothing.
        if (!out) return false;
    }
    // With no objects the bracket closes on the same line, giving "objects": [].
    out << (first ? "]\n}\n" : "\n  ]\n}\n");
    // Flushed before the state is read, so an error held back by buffering counts in the result.
    out.flush();
    return bool(out);
}

}  // namespace platform
