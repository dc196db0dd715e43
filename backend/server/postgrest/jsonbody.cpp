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

[[noreturn]] void throwInvalidJson() {
    throw PlanError({400, "PGRST102", "Empty or invalid json", "", ""});
}

// Reads a body as parseJsonText does (strictly, no deeper than kMaxDepth) and keeps only what an
// insert needs of it: which rows it has and their members' names. A statement's batch of 150
// lines had been built into a tree of values, copied and freed on each request, most of the
// stand-in's own time per batch.
class RowNames : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    BodyRows result;
    bool scalar = false; // the body is a single value, neither object nor array

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        if (depth_ == 0)
            result.object = true;
        if (depth_ == 0 || (depth_ == 1 && !result.object))
            result.rows.emplace_back(std::vector<std::string>());
        return enter();
    }
    bool key(string_t& name) override {
        if (depth_ == (result.object ? 1 : 2))
            result.rows.back()->push_back(std::move(name));
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override {
        element();
        return enter();
    }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool value() {
        if (depth_ == 0)
            scalar = true;
        element();
        return true;
    }
    // An element of the body's array that is no object: a row without names.
    void element() {
        if (depth_ == 1 && !result.object)
            result.rows.emplace_back(std::nullopt);
    }
    bool enter() { return ++depth_ <= kMaxDepth; }
    bool leave() {
        --depth_;
        return true;
    }

    int depth_ = 0;
};

} // namespace

nlohmann::ordered_json parseJsonText(const std::string& text) {
    return nestsTooDeep(text) ? nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded)
                              : nlohmann::ordered_json::parse(text, nullptr, false);
}

nlohmann::ordered_json parseJsonBody(const std::string& body) {
    auto json = parseJsonText(body);
    if (json.is_discarded()) {
        throwInvalidJson();
    }
    return json;
}

BodyRows readBodyRows(const std::string& body) {
    RowNames names;
    if (!nlohmann::ordered_json::sax_parse(body, &names) || names.scalar) {
        throwInvalidJson();
    }
    return std::move(names.result);
}

} // namespace postgrest
