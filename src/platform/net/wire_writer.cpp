#include "platform/net/wire_writer.h"

#include <bit>
#include <cmath>

#include "platform/core/text.h"
#include "platform/net/wire_value_tag.h"

namespace platform::net {

void WireWriter::u16(const std::uint16_t& v) {
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
}

void WireWriter::u32(const std::uint32_t& v) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(std::uint8_t(v >> shift));
}

void WireWriter::f32(const float& v) {
    if (!std::isfinite(v)) fail("a number that is not finite");
    u32(std::bit_cast<std::uint32_t>(v));
}

void WireWriter::text(const std::string& v, std::size_t maxBytes) {
    if (v.size() > maxBytes) return fail(concat("a text of ", v.size(), " bytes (at most ", maxBytes, ")"));
    u16(std::uint16_t(v.size()));
    bytes_.insert(bytes_.end(), v.begin(), v.end());
}

void WireWriter::vector3(const Vector3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void WireWriter::quaternion(const Quaternion& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
    f32(v.w);
}

void WireWriter::value(const Value& v) {
    switch (v.type()) {
        case ValueType::Bool:
            u8(WireValueTag::Bool);
            return boolean(v.as<bool>());
        case ValueType::Int:
            u8(WireValueTag::Int);
            return i32(v.as<std::int32_t>());
        case ValueType::Float:
            u8(WireValueTag::Float);
            return f32(v.as<float>());
        case ValueType::Text:
            u8(WireValueTag::Text);
            return text(v.as<std::string>(), limits::textBytes);
        case ValueType::Vector3:
            u8(WireValueTag::Vector3);
            return vector3(v.as<Vector3>());
        case ValueType::Quaternion:
            u8(WireValueTag::Quaternion);
            return quaternion(v.as<Quaternion>());
        case ValueType::IntArray: {
            const auto& items = v.as<std::vector<std::int32_t>>();
            if (items.size() > limits::intArrayLength)
                return fail(
                    concat("an array of ", items.size(), " ints (at most ", limits::intArrayLength, ")"));
            u8(WireValueTag::IntArray);
            u16(std::uint16_t(items.size()));
            for (std::int32_t i : items) i32(i);
            return;
        }
        case ValueType::Color:
            return fail("a colour, which the network does not carry");
    }
    fail("a value of unknown type");
}

void WireWriter::values(const std::vector<Value>& v, std::size_t maxCount) {
    if (v.size() > maxCount) return fail(concat(v.size(), " values (at most ", maxCount, ")"));
    u8(std::uint8_t(v.size()));
    for (const Value& item : v) value(item);
}

}  // namespace platform::net
