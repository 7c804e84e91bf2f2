/*
 * Hands out the values of one update in order through a cursor that every typed read advances by
 * way of next(). Only the first problem is recorded, so the error points at where reading first
 * diverged.
 */
#include "platform/net/stream_reader.h"

#include "platform/core/text_format.h"

namespace platform::net {

const Value* StreamReader::next() {
    if (at >= list.size()) {
        if (problem.empty()) problem = concat("read past the ", list.size(), " values of the update");
        return nullptr;
    }
    return &list[at++];
}

template <class T>
T StreamReader::read() {
    std::size_t index = at;
    const Value* v = next();
    if (!v) return T{};
    if constexpr (std::is_same_v<T, float>) {
        if (v->is<std::int32_t>()) return float(v->as<std::int32_t>());
    }
    // A value of the wrong type has already been consumed by next(), so later reads stay aligned.
    // The message counts from 1: a mismatch at index 0 is reported as value 1.
    if (!v->is<T>()) {
        if (problem.empty())
            problem = concat("value ", index + 1, " is ", valueTypeName(v->type()), ", read as ",
                             valueTypeName(ValueTypeOf<T>::value));
        return T{};
    }
    return v->as<T>();
}

float StreamReader::readFloat() { return read<float>(); }
std::int32_t StreamReader::readInt() { return read<std::int32_t>(); }
bool StreamReader::readBool() { return read<bool>(); }
Vector3 StreamReader::readVector3() { return read<Vector3>(); }
Quaternion StreamReader::readQuaternion() { return read<Quaternion>(); }
std::string StreamReader::readText() { return read<std::string>(); }
std::vector<std::int32_t> StreamReader::readIntArray() { return read<std::vector<std::int32_t>>(); }

}  // namespace platform::net
