/*
 * Builds ranges through named factories and tests values against them. Each factory fills just the
 * limits its type needs, and check reads the same ones back: low and high for numbers, maxSize for
 * texts and arrays. check compares types first, so the reads in its switch cannot throw, and it
 * returns the first problem it meets as text.
 */
#include "platform/core/value_range.h"

#include <cmath>

#include "platform/core/text_format.h"

namespace platform {

namespace {

// Rotations built on the sending device drift a little from unit length; more is no rotation.
constexpr double unitTolerance = 0.01;

bool finite(float v) { return std::isfinite(v); }

}  // namespace

ValueRange ValueRange::bools() { return ValueRange(ValueType::Bool); }

ValueRange ValueRange::ints(std::int32_t min, std::int32_t max) {
    ValueRange r(ValueType::Int);
    // The limits are kept as doubles, which hold each 32-bit int and each float exactly, so one
    // pair serves both kinds.
    r.low = min;
    r.high = max;
    return r;
}

ValueRange ValueRange::floats(float min, float max) {
    ValueRange r(ValueType::Float);
    r.low = min;
    r.high = max;
    return r;
}

ValueRange ValueRange::texts(std::size_t maxBytes) {
    ValueRange r(ValueType::Text);
    r.maxSize = maxBytes;
    return r;
}

ValueRange ValueRange::vectors(float extent) {
    ValueRange r(ValueType::Vector3);
    r.low = -double(extent);
    r.high = extent;
    return r;
}

ValueRange ValueRange::rotations() { return ValueRange(ValueType::Quaternion); }

ValueRange ValueRange::intArrays(std::size_t maxCount, std::int32_t min, std::int32_t max) {
    ValueRange r(ValueType::IntArray);
    r.maxSize = maxCount;
    r.low = min;
    r.high = max;
    return r;
}

std::string ValueRange::check(const Value& v) const {
    // The one mismatch let through: an Int value against a Float range. An Int range still refuses
    // a Float value.
    bool intForFloat = valueType == ValueType::Float && v.type() == ValueType::Int;
    if (v.type() != valueType && !intForFloat)
        return concat("should be ", valueTypeName(valueType), ", got ", valueTypeName(v.type()));
    // Both limits are allowed values. A NaN compares false both ways and would count as inside, so
    // the float cases test for finite numbers before calling this.
    auto outside = [&](double x) { return x < low || x > high; };
    auto bounds = [&] { return concat(" outside ", formatNumber(low), " to ", formatNumber(high)); };
    switch (valueType) {
        case ValueType::Bool:
        case ValueType::Color:
            return {};
        case ValueType::Int: {
            std::int32_t x = v.as<std::int32_t>();
            return outside(x) ? concat(x, bounds()) : std::string();
        }
        case ValueType::Float: {
            // The int is converted before the comparison, so the bounds apply to the float it
            // becomes: 16777217 is tested as 16777216.
            float x = intForFloat ? float(v.as<std::int32_t>()) : v.as<float>();
            if (!finite(x)) return "not a finite number";
            return outside(x) ? concat(x, bounds()) : std::string();
        }
        case ValueType::Text: {
            // The size counts bytes, not characters, so a two-byte UTF-8 letter uses up two of the
            // limit.
            std::size_t bytes = v.as<std::string>().size();
            return bytes > maxSize ? concat(bytes, " bytes of text, at most ", maxSize) : std::string();
        }
        case ValueType::Vector3: {
            const Vector3& p = v.as<Vector3>();
            for (float x : {p.x, p.y, p.z}) {
                if (!finite(x)) return "a vector with a coordinate that is not a finite number";
                if (outside(x)) return concat("a vector with coordinate ", x, bounds());
            }
            return {};
        }
        case ValueType::Quaternion: {
            const Quaternion& q = v.as<Quaternion>();
            for (float x : {q.x, q.y, q.z, q.w})
                if (!finite(x)) return "a rotation with a part that is not a finite number";
            // Squaring in double keeps large parts from overflowing: 1e20 squared is 1e40, beyond
            // a float but well within a double.
            double length =
                std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
            // A rotation (0, 0, 0, 1.005) is off by 0.005 and passes; (0, 0, 0, 1.02) is off by
            // 0.02 and is refused, as is the all-zero one, whose length is 0.
            if (std::abs(length - 1) > unitTolerance)
                return concat("a rotation of length ", length, ", not 1");
            return {};
        }
        case ValueType::IntArray: {
            const auto& items = v.as<std::vector<std::int32_t>>();
            // The count is tested before the items, so an oversized array is refused without
            // walking through it.
            if (items.size() > maxSize) return concat(items.size(), " ints, at most ", maxSize);
            for (std::int32_t x : items)
                if (outside(x)) return concat("an int array holding ", x, bounds());
            return {};
        }
    }
    return {};
}

}  // namespace platform
