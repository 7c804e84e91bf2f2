/*
 * Walks a parsed JSON document while carrying the file name and JSON pointer of the current value,
 * so that a bad value is reported with its exact place. Each step by key or index yields a new
 * cursor with a longer pointer, and the typed readers check kind and range before they convert.
 * Cursors only point at the document's nodes, so the document must outlive them.
 */
#include "platform/content/json_cursor.h"

#include <cmath>
#include <limits>

namespace platform {

// Works character by character, so the '~' of an escape is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string pointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

JsonCursor JsonCursor::operator[](std::string_view key) const {
    std::string child = at + "/" + pointerToken(key);
    if (!node->is_object()) fail("expected an object");
    auto it = node->find(key);
    // The fault is put at the object itself, since the missing member has no place in the file.
    if (it == node->end()) throw ContentError(fileName, at, "missing \"" + std::string(key) + "\"");
    return JsonCursor(*it, fileName, child);
}

JsonCursor JsonCursor::operator[](std::size_t index) const {
    if (!node->is_array()) fail("expected an array");
    if (index >= node->size()) fail("index out of range");
    return JsonCursor((*node)[index], fileName, at + "/" + std::to_string(index));
}

const Json& JsonCursor::object() const {
    if (!node->is_object()) fail("expected an object");
    return *node;
}

const Json& JsonCursor::array() const {
    if (!node->is_array()) fail("expected an array");
    return *node;
}

bool JsonCursor::boolean() const {
    if (!node->is_boolean()) fail("expected true or false");
    return node->get<bool>();
}

float JsonCursor::number() const {
    if (!node->is_number()) fail("expected a number");
    // Compared as a double first, because converting a value beyond float's range is undefined:
    // 1e39 fails here.
    double v = node->get<double>();
    if (!std::isfinite(v) || std::abs(v) > double(std::numeric_limits<float>::max()))
        fail("number out of range");
    return float(v);
}

int JsonCursor::integer() const {
    if (!node->is_number()) fail("expected a whole number");
    // A number written as 3.0 is accepted as 3, while 3.5 fails.
    if (node->is_number_float()) {
        double v = node->get<double>();
        if (v != std::floor(v)) fail("expected a whole number");
        if (v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
            fail("whole number out of range");
        return int(v);
    }
    // Unsigned values get their own test: 18446744073709551615 read as int64 would become -1 and
    // pass the range check below.
    if (node->is_number_unsigned()) {
        auto v = node->get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<int>::max())) fail("whole number out of range");
        return int(v);
    }
    auto v = node->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        fail("whole number out of range");
    return int(v);
}

std::string JsonCursor::text() const {
    if (!node->is_string()) fail("expected a text");
    return node->get<std::string>();
}

void JsonCursor::onlyKeys(std::initializer_list<std::string_view> allowed) const {
    for (auto it = object().begin(); it != node->end(); ++it) {
        bool ok = false;
        for (auto k : allowed) ok = ok || it.key() == k;
        if (!ok)
            throw ContentError(fileName, at + "/" + pointerToken(it.key()),
                               "unknown key \"" + it.key() + "\"");
    }
}

}  // namespace platform
