#include "platform/content/json_text.h"

#include "platform/core/text_format.h"

namespace platform {

namespace {

// The line of the first bracket that opens a level past `limit`, or 0 when there is none. Brackets
// inside strings do not count; a malformed text is left for the parser to describe.
int lineNestedPast(std::string_view text, int limit) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (ch == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"')
            inString = true;
        else if (ch == '[' || ch == '{') {
            if (++depth > limit) return line;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return 0;
}

}  // namespace

Json parseJsonText(std::string_view text, const std::string& shownFile) {
    if (int line = lineNestedPast(text, maxJsonDepth))
        throw ContentError(
            shownFile, "",
            concat("nested deeper than ", maxJsonDepth, " levels of arrays and objects (line ", line, ")"));
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentError(shownFile, "", std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace platform
