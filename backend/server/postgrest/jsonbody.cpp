#include "jsonbody.h"
#include "planerror.h"

namespace postgrest {

namespace {

constexpr int kMaxDepth = 256;

// Counts brackets outside strings; a body that is not JSON at all is left to the parser.
bool nestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

nlohmann::ordered_json parseJsonText(const std::string& text) {
    return nestsTooDeep(text) ? nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded)
                              : nlohmann::ordered_json::parse(text, nullptr, false);
}

nlohmann::ordered_json parseJsonBody(const std::string& body) {
    auto json = parseJsonText(body);
    if (json.is_discarded()) {
        throw PlanError({400, "PGRST102", "Empty or invalid json", "", ""});
    }
    return json;
}

} // namespace postgrest
