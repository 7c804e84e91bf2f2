#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace platform::net {

// One received state-stream update, read back in the order it was written. A read past the end or
// of the wrong type yields the type's default and marks the reader failed; the service then logs it.
class StreamReader {
public:
    explicit StreamReader(std::span<const Value> values) : list(values) {}

    // The next value whatever its type, or null past the end.
    const Value* next();
    float readFloat();  // an int stands for a float, as in calls
    std::int32_t readInt();
    bool readBool();
    Vector3 readVector3();
    Quaternion readQuaternion();
    std::string readText();
    std::vector<std::int32_t> readIntArray();

    std::size_t remaining() const { return list.size() - at; }
    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }

private:
    template <class T>
    T read();

    std::span<const Value> list;
    std::size_t at = 0;
    std::string problem;
};

}  // namespace platform::net
