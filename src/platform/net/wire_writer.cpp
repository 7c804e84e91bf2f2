/*
 * Turns fields into a growing byte buffer, low byte first, and records the first broken rule
 * instead of throwing. Composite writers such as vector3 and payload go through the small ones, so
 * the checks on finite floats and on lengths cover nested values too. A single value carries its
 * type byte in front, while a stream update groups its tags ahead of the payloads and drops them
 * when the layout repeats. A failed call can leave part of a field in the buffer, so ok() has to
 * be checked before the bytes are used.
 */
#include "platform/net/wire_writer.h"

#include <bit>
#include <cmath>

#include "platform/core/text_format.h"
#include "platform/net/wire_value_tag.h"

namespace platform::net {

void WireWriter::u16(const std::uint16_t& v) {
    written.push_back(std::uint8_t(v));
    written.push_back(std::uint8_t(v >> 8));
}

void WireWriter::u32(const std::uint32_t& v) {
    for (int shift = 0; shift < 32; shift += 8) written.push_back(std::uint8_t(v >> shift));
}

void WireWriter::f32(const float& v) {
    // The failure is recorded but does not stop the write: the four bytes still follow.
    if (!std::isfinite(v)) fail("a number that is not finite");
    u32(std::bit_cast<std::uint32_t>(v));
}

void WireWriter::text(const std::string& v, std::size_t maxBytes) {
    // The limit counts bytes, not characters, and must not exceed 65535, or the 16-bit length
    // below would lose its high bits.
    if (v.size() > maxBytes) return fail(concat("a text of ", v.size(), " bytes (at most ", maxBytes, ")"));
    u16(std::uint16_t(v.size()));
    written.insert(written.end(), v.begin(), v.end());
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

namespace {
// 0 for what the wire does not carry.
std::uint8_t tagOf(ValueType type) {
    // With no default case, a compiler can warn when an enumerator is added; a number outside the
    // enum reaches the 0 after the switch.
    switch (type) {
        case ValueType::Bool:
            return WireValueTag::Bool;
        case ValueType::Int:
            return WireValueTag::Int;
        case ValueType::Float:
            return WireValueTag::Float;
        case ValueType::Text:
            return WireValueTag::Text;
        case ValueType::Vector3:
            return WireValueTag::Vector3;
        case ValueType::Quaternion:
            return WireValueTag::Quaternion;
        case ValueType::IntArray:
            return WireValueTag::IntArray;
        case ValueType::Color:
            return 0;
    }
    return 0;
}

// Compares count and types, not contents. Int arrays of different lengths still match, because
// payload writes each array's own length.
bool sameLayout(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type() != b[i].type()) return false;
    return true;
}
}  // namespace

void WireWriter::value(const Value& v) {
    std::uint8_t tag = tagOf(v.type());
    if (tag == 0)
        return fail(v.type() == ValueType::Color ? "a colour, which the network does not carry"
                                                 : "a value of unknown type");
    u8(tag);
    payload(v);
}

void WireWriter::payload(const Value& v) {
    switch (v.type()) {
        case ValueType::Bool:
            return boolean(v.as<bool>());
        case ValueType::Int:
            return i32(v.as<std::int32_t>());
        case ValueType::Float:
            return f32(v.as<float>());
        case ValueType::Text:
            return text(v.as<std::string>(), limits::textBytes);
        case ValueType::Vector3:
            return vector3(v.as<Vector3>());
        case ValueType::Quaternion:
            return quaternion(v.as<Quaternion>());
        case ValueType::IntArray: {
            const auto& items = v.as<std::vector<std::int32_t>>();
            if (items.size() > limits::intArrayLength)
                return fail(
                    concat("an array of ", items.size(), " ints (at most ", limits::intArrayLength, ")"));
            u16(std::uint16_t(items.size()));
            for (std::int32_t i : items) i32(i);
            return;
        }
        case ValueType::Color:
            return fail("a colour, which the network does not carry");
    }
    fail("a value of unknown type");
}

// The high bit of a byte says that more follow. For example, 300 gives 0xAC (its low seven bits,
// 0x2C, plus the flag) and then 0x02; 0 still gives one byte.
void WireWriter::varint(std::uint32_t v) {
    while (v >= 0x80) {
        u8(std::uint8_t(v | 0x80));
        v >>= 7;
    }
    u8(std::uint8_t(v));
}

void WireWriter::streamUpdates(const std::vector<ViewUpdate>& updates) {
    if (updates.size() > limits::viewsPerStream)
        return fail(concat(updates.size(), " stream updates (at most ", limits::viewsPerStream, ")"));
    u16(std::uint16_t(updates.size()));
    // Each update is coded against its neighbour, so a reader needs the ones before it to recover
    // ids and layouts.
    const ViewUpdate* previous = nullptr;
    for (const ViewUpdate& u : updates) {
        streamUpdate(u, previous);
        previous = &u;
    }
}

void WireWriter::streamUpdate(const ViewUpdate& u, const ViewUpdate* previous) {
    // The first update counts from 0, so its id must be at least 1; a repeated id fails as well.
    std::int64_t base = previous ? previous->viewId : 0;
    if (u.viewId <= base)
        return fail(concat("stream update of view ", u.viewId, " out of ascending id order"));
    if (u.values.size() > limits::streamValuesPerView)
        return fail(concat(u.values.size(), " values (at most ", limits::streamValuesPerView, ")"));
    // The layout (count and tags) is given only where it differs from the update before.
    bool layout = !previous || !sameLayout(u.values, previous->values);
    // The id step and the layout flag share one number, the flag in the lowest bit. Ids 5 and 8
    // with equal layouts give 5 * 2 + 1 = 11, then 3 * 2 = 6.
    varint(std::uint32_t(std::int64_t(u.viewId) - base) * 2 + (layout ? 1 : 0));
    if (layout) {
        u8(std::uint8_t(u.values.size()));
        for (const Value& v : u.values) {
            std::uint8_t tag = tagOf(v.type());
            if (tag == 0) return fail("a colour, which the network does not carry");
            u8(tag);
        }
    }
    for (const Value& v : u.values) payload(v);
}

void WireWriter::values(const std::vector<Value>& v, std::size_t maxCount) {
    if (v.size() > maxCount) return fail(concat(v.size(), " values (at most ", maxCount, ")"));
    u8(std::uint8_t(v.size()));
    for (const Value& item : v) value(item);
}

}  // namespace platform::net
