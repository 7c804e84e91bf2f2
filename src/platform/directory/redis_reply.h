#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::directory {

// One reply of Redis, copied out of the client library's own.
struct RedisReply {
    enum class Type { Nil, Integer, Text, Status, Error, Array };
    Type type = Type::Nil;
    long long integer = 0;
    // Text, Status and Error.
    std::string text;
    std::vector<RedisReply> items;

    bool isError() const { return type == Type::Error; }
    // The array's item `i` as text; empty when there is none or it is not text.
    std::string itemText(std::size_t i) const {
        return i < items.size() && items[i].type == Type::Text ? items[i].text : std::string();
    }
};

}  // namespace platform::directory
