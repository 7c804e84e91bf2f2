/*
 * Gives value types their names and values a readable form. toString switches on type(), which is
 * the index of the variant's active alternative cast to ValueType, so the enumerators and the
 * variant's alternatives must stay in the same order; otherwise the as<T>() in a case would ask
 * for the wrong alternative and throw.
 */
#include "platform/core/value.h"

#include "platform/core/text_format.h"

namespace platform {

std::string_view valueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::Text:
            return "text";
        case ValueType::Vector3:
            return "vector";
        case ValueType::Quaternion:
            return "rotation";
        case ValueType::Color:
            return "colour";
        case ValueType::IntArray:
            return "array of int";
    }
    // Reached only by a number outside the enumerators, as each of them has a case above.
    return "unknown";
}

std::string Value::toString() const {
    switch (type()) {
        case ValueType::Bool:
            return as<bool>() ? "true" : "false";
        case ValueType::Int:
            return std::to_string(as<std::int32_t>());
        case ValueType::Float:
            return formatNumber(as<float>());
        case ValueType::Text:
            // The quotes tell the text "12" from the int 12 in a log.
            return "\"" + as<std::string>() + "\"";
        case ValueType::Vector3: {
            auto v = as<Vector3>();
            return "(" + formatNumber(v.x) + ", " + formatNumber(v.y) + ", " + formatNumber(v.z) + ")";
        }
        case ValueType::Quaternion: {
            auto q = as<Quaternion>();
            return "(" + formatNumber(q.x) + ", " + formatNumber(q.y) + ", " + formatNumber(q.z) + ", " +
                   formatNumber(q.w) + ")";
        }
        case ValueType::Color: {
            auto c = as<Color>();
            return "rgba(" + formatNumber(c.r) + ", " + formatNumber(c.g) + ", " + formatNumber(c.b) + ", " +
                   formatNumber(c.a) + ")";
        }
        case ValueType::IntArray: {
            std::string s = "[";
            // The string starts as "[", so a size above 1 means an item is already written and a
            // separator is due: {1, 2} gives [1, 2].
            for (auto v : as<std::vector<std::int32_t>>())
                s += (s.size() > 1 ? ", " : "") + std::to_string(v);
            return s + "]";
        }
    }
    return {};
}

}  // namespace platform
