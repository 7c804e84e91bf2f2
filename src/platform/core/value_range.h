#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace platform {

// The type and bounds one value from outside must keep to: ints and floats within [min, max],
// every float finite, vectors within [-extent, extent] on each axis, rotations of unit length,
// texts and int arrays of a bounded size. Declared once where the value is named (a remote call's
// argument) and checked against on the way in.
class ValueRange {
public:
    static ValueRange bools();
    static ValueRange ints(std::int32_t min, std::int32_t max);
    // An int stands for a float, as in every call by name.
    static ValueRange floats(float min, float max);
    static ValueRange texts(std::size_t maxBytes);
    static ValueRange vectors(float extent);
    static ValueRange rotations();
    static ValueRange intArrays(std::size_t maxCount, std::int32_t min, std::int32_t max);

    ValueType type() const { return valueType; }
    // Empty when `v` is of this type and within the bounds; else what is wrong, for a log line.
    std::string check(const Value& v) const;

private:
    explicit ValueRange(ValueType type) : valueType(type) {}

    ValueType valueType;
    double low = 0;
    double high = 0;
    std::size_t maxSize = 0;
};

// The bounds of a parameter of C++ type T, written where an operation is declared; a type with no
// Bounded (Color) cannot come from outside.
template <class T>
struct Bounded;

template <>
struct Bounded<bool> {
    ValueRange range() const { return ValueRange::bools(); }
};
template <>
struct Bounded<std::int32_t> {
    std::int32_t min;
    std::int32_t max;
    ValueRange range() const { return ValueRange::ints(min, max); }
};
template <>
struct Bounded<float> {
    float min;
    float max;
    ValueRange range() const { return ValueRange::floats(min, max); }
};
template <>
struct Bounded<std::string> {
    std::size_t maxBytes;
    ValueRange range() const { return ValueRange::texts(maxBytes); }
};
template <>
struct Bounded<Vector3> {
    float extent;
    ValueRange range() const { return ValueRange::vectors(extent); }
};
template <>
struct Bounded<Quaternion> {
    ValueRange range() const { return ValueRange::rotations(); }
};
template <>
struct Bounded<std::vector<std::int32_t>> {
    std::size_t maxCount;
    std::int32_t min;
    std::int32_t max;
    ValueRange range() const { return ValueRange::intArrays(maxCount, min, max); }
};

}  // namespace platform
