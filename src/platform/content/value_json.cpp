/*
 * Converts between JSON and Value with one switch case per value type. Reading goes by the type
 * the caller wants, not by what the JSON looks like, and a value of the wrong shape is refused
 * through the cursor. The code relies on that failure not returning, since the reader has no
 * return after its last one. Writing goes by the type the value holds and leaves floats, vectors,
 * rotations and colours to their codecs.
 */
#include "platform/content/value_json.h"

#include "platform/content/codec.h"
#include "platform/content/type_registry.h"

namespace platform {

Value valueFromJson(const JsonCursor& c, ValueType wanted) {
    switch (wanted) {
        case ValueType::Bool:
            return c.boolean();
        case ValueType::Int:
            return std::int32_t(c.integer());
        case ValueType::Float:
            return c.number();
        case ValueType::Text:
            return c.text();
        case ValueType::Vector3: {
            if (c.array().size() != 3) c.fail("expected [x, y, z]");
            return Vector3{c[0].number(), c[1].number(), c[2].number()};
        }
        case ValueType::Quaternion: {
            if (c.json().is_object()) {
                c.onlyKeys({"x", "y", "z", "w"});
                // Hand-written components need not have unit length: (0, 0, 0, 2) becomes (0, 0,
                // 0, 1), and all zeros give the identity.
                return Quaternion(c["x"].number(), c["y"].number(), c["z"].number(), c["w"].number())
                    .normalized();
            }
            if (c.array().size() != 3) c.fail("expected Euler angles [x, y, z] in degrees");
            return Quaternion::euler(c[0].number(), c[1].number(), c[2].number());
        }
        case ValueType::Color: {
            std::size_t n = c.array().size();
            if (n != 3 && n != 4) c.fail("expected [r, g, b] or [r, g, b, a]");
            // Alpha is optional, so [1, 0, 0] reads as opaque red; the size test above keeps c[3]
            // from being read when absent.
            return Color{c[0].number(), c[1].number(), c[2].number(), n == 4 ? c[3].number() : 1.0f};
        }
        case ValueType::IntArray: {
            std::vector<std::int32_t> out;
            for (std::size_t i = 0; i < c.array().size(); ++i) out.push_back(c[i].integer());
            return out;
        }
    }
    c.fail("unsupported value type");
}

Json valueToJson(const Value& v) {
    DumpContext dc;
    switch (v.type()) {
        case ValueType::Bool:
            return v.as<bool>();
        case ValueType::Int:
            return v.as<std::int32_t>();
        case ValueType::Float:
            return Codec<float>::dump(v.as<float>(), dc);
        case ValueType::Text:
            return v.as<std::string>();
        case ValueType::Vector3:
            return Codec<Vector3>::dump(v.as<Vector3>(), dc);
        case ValueType::Quaternion:
            return Codec<Quaternion>::dump(v.as<Quaternion>(), dc);
        case ValueType::Color:
            return Codec<Color>::dump(v.as<Color>(), dc);
        case ValueType::IntArray:
            return v.as<std::vector<std::int32_t>>();
    }
    return nullptr;
}

}  // namespace platform
