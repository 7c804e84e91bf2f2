#pragma once

// Reading a headless run's dump: an object by path, and a component's fields by type.

#include <nlohmann/json.hpp>
#include <string>

namespace battle::test {

inline const nlohmann::json& dumpObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o;
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

inline const nlohmann::json& dumpFields(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return c["fields"];
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

}  // namespace battle::test
