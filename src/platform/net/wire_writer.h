#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/value.h"
#include "platform/core/vector3.h"
#include "platform/net/view_update.h"

namespace platform::net {

// Appends little-endian fields to a message. Its methods mirror WireReader's, so that one field list
// per message serves both directions. A value that breaks a limit (or a type the wire does not
// carry) fails the writer; the first fault is kept and the message must not be sent.
class WireWriter {
public:
    void u8(const std::uint8_t& v) { written.push_back(v); }
    void u16(const std::uint16_t& v);
    void u32(const std::uint32_t& v);
    void i32(const std::int32_t& v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(const float& v);
    void boolean(const bool& v) { u8(v ? 1 : 0); }
    template <class E>
    void enumeration(const E& v, E /*last*/) {
        u8(static_cast<std::uint8_t>(v));
    }
    void text(const std::string& v, std::size_t maxBytes);
    void vector3(const Vector3& v);
    void quaternion(const Quaternion& v);
    void value(const Value& v);
    // A value without its tag, where the tag was given before.
    void payload(const Value& v);
    void values(const std::vector<Value>& v, std::size_t maxCount);
    // Unsigned LEB128: 7 bits a byte, low first, at most 5 bytes.
    void varint(std::uint32_t v);
    // The compact list of a Stream message (docs/protocol.md); view ids must ascend.
    void streamUpdates(const std::vector<ViewUpdate>& updates);
    // One item of that list, after `previous` (null for the first).
    void streamUpdate(const ViewUpdate& update, const ViewUpdate* previous);

    // A counted list; `each(io, item)` writes one item.
    template <class T, class F>
    void list(const std::vector<T>& items, std::size_t maxCount, F&& each) {
        if (items.size() > maxCount) return fail("too many list items");
        u16(static_cast<std::uint16_t>(items.size()));
        for (const T& item : items) each(*this, item);
    }

    void reserve(std::size_t bytes) { written.reserve(bytes); }
    void fail(std::string reason) {
        if (firstError.empty()) firstError = std::move(reason);
    }
    bool ok() const { return firstError.empty(); }
    const std::string& error() const { return firstError; }
    std::size_t size() const { return written.size(); }
    const std::vector<std::uint8_t>& bytes() const { return written; }
    std::vector<std::uint8_t> take() { return std::move(written); }

private:
    std::vector<std::uint8_t> written;
    std::string firstError;
};

}  // namespace platform::net
