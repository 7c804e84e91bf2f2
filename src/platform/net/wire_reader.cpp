/*
 * Decodes a message's bytes into typed fields by moving one cursor, `at`, forward through the
 * span. Byte-level reads go through take(), and larger forms are composed from smaller ones:
 * value() reads a tag and then its payload, while streamUpdates() reads the tags as a layout and
 * calls payload() directly for each value. The read methods return nothing, so success shows only
 * in the shared error, and code that sizes a container from a count must test ok() first.
 */
#include "platform/net/wire_reader.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/text_format.h"
#include "platform/net/wire_value_tag.h"

namespace platform::net {

// Checks that n bytes are left without moving the cursor; callers advance `at` themselves. Because
// it refuses once an error is set, a failed reader consumes nothing more.
bool WireReader::take(std::size_t n) {
    if (!ok()) return false;
    if (remaining() < n) {
        fail("message ends early");
        return false;
    }
    return true;
}

void WireReader::u8(std::uint8_t& v) {
    if (!take(1)) return;
    v = data[at++];
}

void WireReader::u16(std::uint16_t& v) {
    if (!take(2)) return;
    // Low byte first: 0x34 0x12 gives 0x1234.
    v = std::uint16_t(data[at] | (data[at + 1] << 8));
    at += 2;
}

void WireReader::u32(std::uint32_t& v) {
    if (!take(4)) return;
    v = std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
        std::uint32_t(data[at + 3]) << 24;
    at += 4;
}

void WireReader::i32(std::int32_t& v) {
    std::uint32_t raw = 0;
    u32(raw);
    v = static_cast<std::int32_t>(raw);
}

void WireReader::f32(float& v) {
    // If u32() fails, raw stays 0, so v becomes 0.0 and the earlier error stands.
    std::uint32_t raw = 0;
    u32(raw);
    float f = std::bit_cast<float>(raw);
    if (!std::isfinite(f)) return fail("a number that is not finite");
    v = f;
}

void WireReader::boolean(bool& v) {
    std::uint8_t raw = 0;
    u8(raw);
    if (raw > 1) return fail("a bool that is neither 0 nor 1");
    v = raw == 1;
}

void WireReader::text(std::string& v, std::size_t maxBytes) {
    std::uint16_t length = 0;
    u16(length);
    if (!ok()) return;
    // The limit counts bytes, not characters. v is left untouched unless the length, the bytes
    // left and the encoding all pass.
    if (length > maxBytes) return fail(concat("a text of ", int(length), " bytes (at most ", maxBytes, ")"));
    if (!take(length)) return;
    std::string_view raw(reinterpret_cast<const char*>(data.data() + at), length);
    if (!isValidUtf8(raw)) return fail("a text that is not UTF-8");
    v.assign(raw);
    at += length;
}

void WireReader::vector3(Vector3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void WireReader::quaternion(Quaternion& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
    f32(v.w);
}

void WireReader::value(Value& v) {
    std::uint8_t tag = 0;
    u8(tag);
    if (!ok()) return;
    payload(v, tag);
}

void WireReader::payload(Value& v, std::uint8_t tag) {
    if (!ok()) return;
    switch (tag) {
        case WireValueTag::Bool: {
            bool b = false;
            boolean(b);
            v = Value(b);
            return;
        }
        case WireValueTag::Int: {
            std::int32_t i = 0;
            i32(i);
            v = Value(i);
            return;
        }
        case WireValueTag::Float: {
            float f = 0;
            f32(f);
            v = Value(f);
            return;
        }
        case WireValueTag::Text: {
            std::string s;
            text(s, limits::textBytes);
            v = Value(std::move(s));
            return;
        }
        case WireValueTag::Vector3: {
            Vector3 p;
            vector3(p);
            v = Value(p);
            return;
        }
        case WireValueTag::Quaternion: {
            Quaternion q;
            quaternion(q);
            v = Value(q);
            return;
        }
        case WireValueTag::IntArray: {
            std::uint16_t count = 0;
            u16(count);
            if (!ok()) return;
            if (count > limits::intArrayLength)
                return fail(
                    concat("an array of ", int(count), " ints (at most ", limits::intArrayLength, ")"));
            // Checking the whole array before allocating stops a short message from reserving a
            // large vector, and means the i32() calls below cannot run out of bytes.
            if (!take(std::size_t(count) * 4)) return;
            std::vector<std::int32_t> items(count);
            for (auto& i : items) i32(i);
            v = Value(std::move(items));
            return;
        }
        default:
            fail(concat("unknown value type ", int(tag)));
    }
}

void WireReader::values(std::vector<Value>& v, std::size_t maxCount) {
    std::uint8_t count = 0;
    u8(count);
    if (!ok()) return;
    if (count > maxCount) return fail(concat(int(count), " values (at most ", maxCount, ")"));
    // Each value needs at least its tag byte, so this bounds the resize by the bytes left.
    if (count > remaining()) return fail("list longer than the message");
    v.resize(count);
    for (Value& item : v) {
        value(item);
        if (!ok()) return;
    }
}

// Seven bits per byte, lowest group first, with the high bit set while more bytes follow. 0xAC
// 0x02 gives 0x2C + (2 << 7) = 300.
void WireReader::varint(std::uint32_t& v) {
    std::uint32_t result = 0;
    for (int i = 0; i < 5; ++i) {
        std::uint8_t byte = 0;
        u8(byte);
        if (!ok()) return;
        // The fifth byte lands at bit 28, so only its low four bits fit. This also refuses a
        // continuation bit there, so the loop always ends through a return.
        if (i == 4 && byte > 0x0F) return fail("a variable-length number over 32 bits");
        result |= std::uint32_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) {
            // A final zero byte adds nothing: 0x80 0x00 would be a second form of 0.
            if (i > 0 && byte == 0) return fail("a variable-length number in a longer form than needed");
            v = result;
            return;
        }
    }
}

// Each update starts with a key: the low bit says a new layout follows, the rest is the step from
// the previous view id. Keys 11 and 4 give view 5 with its own layout, then view 7 reusing that
// layout. Steps must be positive, so ids strictly ascend and start at 1 or above.
void WireReader::streamUpdates(std::vector<ViewUpdate>& updates) {
    std::uint16_t count = 0;
    u16(count);
    if (!ok()) return;
    if (count > limits::viewsPerStream)
        return fail(concat(int(count), " stream updates (at most ", limits::viewsPerStream, ")"));
    // Every update takes a byte at least.
    if (count > remaining()) return fail("list longer than the message");
    updates.resize(count);
    // Held in 64 bits so that adding a step cannot overflow before the range test.
    std::int64_t id = 0;
    std::vector<std::uint8_t> layout;
    // Needed because a first layout of zero tags would equal the initial empty vector and be
    // refused as repeated.
    bool haveLayout = false;
    for (ViewUpdate& u : updates) {
        std::uint32_t key = 0;
        varint(key);
        if (!ok()) return;
        std::int64_t delta = key >> 1;
        if (delta == 0) return fail("two stream updates of one view");
        id += delta;
        if (id > std::numeric_limits<std::int32_t>::max()) return fail("a view id over 32 bits");
        if (key & 1) {
            std::uint8_t n = 0;
            u8(n);
            if (!ok()) return;
            if (n > limits::streamValuesPerView)
                return fail(concat(int(n), " values (at most ", limits::streamValuesPerView, ")"));
            if (n > remaining()) return fail("list longer than the message");
            std::vector<std::uint8_t> fresh(n);
            for (auto& tag : fresh) u8(tag);
            // The writer gives a layout only where it changes.
            if (haveLayout && fresh == layout) return fail("a value layout repeated");
            layout = std::move(fresh);
            haveLayout = true;
        } else if (!haveLayout) {
            return fail("a stream update before any value layout");
        }
        u.viewId = std::int32_t(id);
        u.values.resize(layout.size());
        for (std::size_t i = 0; i < layout.size(); ++i) {
            // Tags were stored unchecked; an unknown one is refused here.
            payload(u.values[i], layout[i]);
            if (!ok()) return;
        }
    }
}

// Decodes each sequence to its code point, then checks the range. E2 82 AC has two continuation
// bytes and gives 0x20AC, which passes as it is at least 0x800. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    // Unsigned bytes are required: with a signed char, bytes from 0x80 up would be negative and
    // pass as ASCII.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + std::size_t(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            code = (code << 6) | (cc & 0x3F);
        }
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

}  // namespace platform::net
