#include "platform/app/state_dump.h"

#include "platform/app/app.h"
#include "platform/content/codec.h"
#include "platform/content/type_registry.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/scenario_support.h"

namespace platform {

Json dumpState(App& app) {
    DumpContext dc{&app.types()};
    Json doc = Json::object();
    doc["frame"] = app.time().frameCount();
    doc["time"] = Codec<float>::dump(app.time().time(), dc);
    doc["timeScale"] = Codec<float>::dump(app.time().timeScale(), dc);
    doc["scene"] = app.scene().name();

    Json objects = Json::array();
    for (const auto& o : app.scene().objects()) {
        Json j = Json::object();
        j["id"] = o->serial();
        j["name"] = o->name();
        j["path"] = o->path();
        j["tag"] = o->tag();
        j["active"] = o->activeSelf();
        j["activeInHierarchy"] = o->activeInHierarchy();
        Transform* parent = o->transform().parent();
        j["parent"] = parent ? Json(parent->gameObject().serial()) : Json();
        j["position"] = Codec<Vector3>::dump(o->transform().position(), dc);
        j["rotation"] = Codec<Quaternion>::dump(o->transform().rotation(), dc);
        Json components = Json::array();
        for (const auto& c : o->components()) {
            const TypeInfo* info = c->typeInfo();
            if (!info) continue;
            Json cj = Json::object();
            cj["type"] = info->name;
            auto* b = dynamic_cast<const Behaviour*>(c.get());
            cj["enabled"] = b ? b->enabled : true;
            cj["fields"] = dumpFields(*info, info->cast(c.get()), dc);
            components.push_back(std::move(cj));
        }
        j["components"] = std::move(components);
        objects.push_back(std::move(j));
    }
    doc["objects"] = std::move(objects);

    Json shared = Json::object();
    for (const auto& entry : app.types().sharedValues())
        if (const void* values = app.findShared(entry.type))
            shared[entry.owner] = dumpFields(*entry.info, values, dc);
    doc["shared"] = std::move(shared);

    Json prefs = Json::object();
    for (const auto& [key, value] : app.prefs().entries())
        std::visit([&](const auto& v) { prefs[key] = v; }, value);
    doc["preferences"] = std::move(prefs);

    scenario_support::dumpInterface(app, doc);
    doc["log"] = app.log().lines();
    return doc;
}

}  // namespace platform
