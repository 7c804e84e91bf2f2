#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/content/content_error.h"
#include "platform/content/json_fwd.h"

namespace platform {

// A JSON value with the file it came from and its pointer inside it, so that every check can report
// exactly where a fault is.
class JsonCursor {
public:
    JsonCursor(const Json& value, std::string file, std::string pointer = "")
        : node(&value), fileName(std::move(file)), at(std::move(pointer)) {}

    const Json& json() const { return *node; }
    const std::string& file() const { return fileName; }
    const std::string& pointer() const { return at; }

    JsonCursor operator[](std::string_view key) const;
    JsonCursor operator[](std::size_t index) const;
    bool has(std::string_view key) const { return node->is_object() && node->contains(key); }

    [[noreturn]] void fail(const std::string& message) const { throw ContentError(fileName, at, message); }

    // Each checks the kind of value and fails with "expected ..." otherwise.
    const Json& object() const;
    const Json& array() const;
    bool boolean() const;
    float number() const;
    int integer() const;
    std::string text() const;
    // Fails on any key outside `allowed`, naming it, so typos do not pass silently.
    void onlyKeys(std::initializer_list<std::string_view> allowed) const;

private:
    const Json* node;
    std::string fileName;
    std::string at;
};

// The pointer token for a key: '~' and '/' escaped as JSON pointers require.
std::string pointerToken(std::string_view key);

}  // namespace platform
