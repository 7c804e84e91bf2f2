#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Decimal form without trailing zeros: 12.0 -> "12", 2.5 -> "2.5", shortest form that reads back.
std::string formatNumber(double v);
std::string formatNumber(float v);

// Whole decimal integer (optional sign, digits only); nullopt for anything else or overflow.
std::optional<int> parseInt(std::string_view text);

// Concatenates the string forms of its arguments; numbers go through formatNumber or to_string.
template <class... Parts>
std::string concat(const Parts&... parts);

namespace detail {
inline void appendPart(std::string& out, std::string_view s) { out += s; }
inline void appendPart(std::string& out, const char* s) { out += s; }
inline void appendPart(std::string& out, const std::string& s) { out += s; }
inline void appendPart(std::string& out, char c) { out += c; }
inline void appendPart(std::string& out, int v) { out += std::to_string(v); }
inline void appendPart(std::string& out, long v) { out += std::to_string(v); }
inline void appendPart(std::string& out, long long v) { out += std::to_string(v); }
inline void appendPart(std::string& out, unsigned v) { out += std::to_string(v); }
inline void appendPart(std::string& out, unsigned long v) { out += std::to_string(v); }
inline void appendPart(std::string& out, unsigned long long v) { out += std::to_string(v); }
inline void appendPart(std::string& out, float v) { out += formatNumber(v); }
inline void appendPart(std::string& out, double v) { out += formatNumber(v); }
}  // namespace detail

template <class... Parts>
std::string concat(const Parts&... parts) {
    std::string out;
    (detail::appendPart(out, parts), ...);
    return out;
}

}  // namespace platform

namespace platform {
// Like formatNumber, but always valid JSON (non-finite values become 0).
std::string formatNumberForJson(float v);
}  // namespace platform
