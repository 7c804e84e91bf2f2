#pragma once

// Reading a headless run's dump: an object by path, and a component's fields by type.

#include <nlohmann/json.hpp>
#include <string>

namespace test {

// The object at `path`, or an empty JSON object when the dump has none.
const nlohmann::json& dumpObject(const nlohmann::json& dump, const std::string& path);

// The fields of the first component of `type` on `object`, or an empty JSON object.
const nlohmann::json& dumpFields(const nlohmann::json& object, const std::string& type);

// The same, as a pointer that is null when missing.
const nlohmann::json* findDumpObject(const nlohmann::json& dump, const std::string& path);
const nlohmann::json* findDumpFields(const nlohmann::json& object, const std::string& type);

}  // namespace test
