/*
 * Searches a dump's JSON from front to back for an object or a component's fields; the first match
 * wins. The results point into the JSON passed in, which must outlive them.
 */
#include "support/dump_reading.h"

namespace test {
namespace {

// Static, so the reference stays valid, and a missing object can be passed on to dumpFields, which
// then yields this empty one again.
const nlohmann::json& none() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

}  // namespace

const nlohmann::json* findDumpObject(const nlohmann::json& dump, const std::string& path) {
    if (!dump.is_object() || !dump.contains("objects")) return nullptr;
    // contains comes first because operator[] on a const object requires the key to exist.
    for (const auto& o : dump["objects"])
        if (o.contains("path") && o["path"] == path) return &o;
    return nullptr;
}

const nlohmann::json* findDumpFields(const nlohmann::json& object, const std::string& type) {
    if (!object.is_object() || !object.contains("components")) return nullptr;
    for (const auto& c : object["components"])
        if (c.contains("type") && c["type"] == type && c.contains("fields")) return &c["fields"];
    return nullptr;
}

const nlohmann::json& dumpObject(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = findDumpObject(dump, path);
    return o ? *o : none();
}

const nlohmann::json& dumpFields(const nlohmann::json& object, const std::string& type) {
    const nlohmann::json* f = findDumpFields(object, type);
    return f ? *f : none();
}

}  // namespace test
