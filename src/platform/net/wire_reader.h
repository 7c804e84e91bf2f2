#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/value.h"
#include "platform/core/vector3.h"
#include "platform/net/view_update.h"

namespace platform::net {

// Reads the fields of one untrusted message. Every read checks what is left, every count and length
// its limit, every text that it is UTF-8, every float that it is finite. The first fault is kept,
// later reads yield defaults, and the caller drops the message.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> data) : data(data) {}

    void u8(std::uint8_t& v);
    void u16(std::uint16_t& v);
    void u32(std::uint32_t& v);
    void i32(std::int32_t& v);
    void f32(float& v);
    void boolean(bool& v);
    // Refuses a byte above `last`.
    template <class E>
    void enumeration(E& v, E last) {
        std::uint8_t raw = 0;
        u8(raw);
        if (raw > static_cast<std::uint8_t>(last)) return fail("value out of range");
        v = static_cast<E>(raw);
    }
    void text(std::string& v, std::size_t maxBytes);
    void vector3(Vector3& v);
    void quaternion(Quaternion& v);
    void value(Value& v);
    void payload(Value& v, std::uint8_t tag);
    void values(std::vector<Value>& v, std::size_t maxCount);
    // Refuses more than 5 bytes, more than 32 bits, and a longer form than needed.
    void varint(std::uint32_t& v);
    void streamUpdates(std::vector<ViewUpdate>& updates);

    template <class T, class F>
    void list(std::vector<T>& items, std::size_t maxCount, F&& each) {
        std::uint16_t count = 0;
        u16(count);
        if (!ok()) return;
        if (count > maxCount) return fail("too many list items");
        // Every item takes a byte at least; a count beyond what is left is a lie.
        if (count > remaining()) return fail("list longer than the message");
        items.resize(count);
        for (T& item : items) {
            each(*this, item);
            if (!ok()) return;
        }
    }

    void fail(std::string reason) {
        if (firstError.empty()) firstError = std::move(reason);
    }
    bool ok() const { return firstError.empty(); }
    const std::string& error() const { return firstError; }
    std::size_t remaining() const { return data.size() - at; }

private:
    bool take(std::size_t n);

    std::span<const std::uint8_t> data;
    std::size_t at = 0;
    std::string firstError;
};

// True for well-formed UTF-8 without overlong forms or surrogates.
bool isValidUtf8(std::string_view text);

}  // namespace platform::net
