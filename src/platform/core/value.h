#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"

namespace platform {

enum class ValueType : std::uint8_t { Bool, Int, Float, Text, Vector3, Quaternion, Color, IntArray };

std::string_view valueTypeName(ValueType type);

// The one tagged value of the project: scene fields, operation arguments, remote call arguments
// and state streams all carry it.
class Value {
public:
    Value() : data(false) {}
    Value(bool v) : data(v) {}
    Value(std::int32_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(platform::Vector3 v) : data(v) {}
    Value(platform::Quaternion v) : data(v) {}
    Value(platform::Color v) : data(v) {}
    Value(std::vector<std::int32_t> v) : data(std::move(v)) {}

    ValueType type() const { return static_cast<ValueType>(data.index()); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(data);
    }
    // Precondition: is<T>(). Reading the wrong type is a programming error and throws.
    template <class T>
    const T& as() const {
        return std::get<T>(data);
    }

    bool operator==(const Value&) const = default;

    // Readable form for log lines.
    std::string toString() const;

private:
    std::variant<bool, std::int32_t, float, std::string, platform::Vector3, platform::Quaternion,
                 platform::Color, std::vector<std::int32_t>>
        data;
};

// The ValueType of a C++ parameter type, for checked calls by name.
template <class T>
struct ValueTypeOf;
template <>
struct ValueTypeOf<bool> {
    static constexpr ValueType value = ValueType::Bool;
};
template <>
struct ValueTypeOf<std::int32_t> {
    static constexpr ValueType value = ValueType::Int;
};
template <>
struct ValueTypeOf<float> {
    static constexpr ValueType value = ValueType::Float;
};
template <>
struct ValueTypeOf<std::string> {
    static constexpr ValueType value = ValueType::Text;
};
template <>
struct ValueTypeOf<Vector3> {
    static constexpr ValueType value = ValueType::Vector3;
};
template <>
struct ValueTypeOf<Quaternion> {
    static constexpr ValueType value = ValueType::Quaternion;
};
template <>
struct ValueTypeOf<Color> {
    static constexpr ValueType value = ValueType::Color;
};
template <>
struct ValueTypeOf<std::vector<std::int32_t>> {
    static constexpr ValueType value = ValueType::IntArray;
};

}  // namespace platform
