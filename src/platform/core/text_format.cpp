/*
 * Converts numbers to text and back through to_chars and from_chars, which ignore the locale, so
 * the decimal separator is a dot whatever the user's settings.
 */
#include "platform/core/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
template <class T>
std::string shortestForm(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return std::to_string(v);
    return std::string(buf, end);
}
}  // namespace

std::string formatNumber(double v) { return shortestForm(v); }

std::string formatNumber(float v) { return shortestForm(v); }

std::optional<int> parseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A ptr short of last means trailing characters: "12a" stops at the a and is refused, as is
    // 2147483648, which overflows a 32-bit int.
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

}  // namespace platform

namespace platform {
std::string formatNumberForJson(float v) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(v)) return "0";
    return formatNumber(v);
}
}  // namespace platform
