#pragma once

#include <vector>

#include "platform/core/value.h"

namespace platform::net {

// What the owner of a view writes in one state-stream update, in order.
class StreamWriter {
public:
    void write(Value value) { list.push_back(std::move(value)); }
    std::size_t count() const { return list.size(); }
    const std::vector<Value>& values() const { return list; }
    std::vector<Value> take() { return std::move(list); }

private:
    std::vector<Value> list;
};

}  // namespace platform::net
