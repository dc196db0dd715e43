#include "jsonbody.h"
#include "planerror.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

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

// Reads a body strictly as the tree reader does (RFC 8259 in UTF-8, a byte order mark at the
// start skipped, a number past a double's range refused), no deeper than kMaxDepth, and keeps
// only what an insert needs: which rows it has and their members' names. A statement's batch of
// 150 lines had been built into a tree of values, copied and freed on each request, and even read
// as events the general reader spent most of the stand-in's own time on it.
class BodyScanner {
public:
    explicit BodyScanner(const std::string& text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    // The rows; nothing when the text is not JSON, nests too deep or is a single value.
    std::optional<BodyRows> rows() {
        if (end_ - at_ >= 1 && byte() == 0xEF) {
            if (end_ - at_ < 3 || byte(1) != 0xBB || byte(2) != 0xBF)
                return std::nullopt;
            at_ += 3;
        }
        blanks();
        BodyRows read;
        bool valid = false;
        if (next('{')) {
            read.object = true;
            valid = object(1, &read.rows.emplace_back(std::vector<std::string>()).value());
        } else if (next('[')) {
            valid = array(1, &read.rows);
        }
        blanks();
        if (!valid || at_ != end_)
            return std::nullopt;
        return read;
    }

private:
    unsigned char byte(std::ptrdiff_t ahead = 0) const {
        return static_cast<unsigned char>(at_[ahead]);
    }
    bool next(char c) const { return at_ < end_ && *at_ == c; }
    void blanks() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r'))
            ++at_;
    }

    bool value(int depth) {
        if (at_ == end_)
            return false;
        switch (*at_) {
        case '{':
            return object(depth + 1, nullptr);
        case '[':
            return array(depth + 1, nullptr);
        case '"':
            return string(nullptr);
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    // At an opening bracket: the items up to the closing one, each read by item (called at its
    // first character), between commas.
    template <typename Item> bool items(int depth, char closing, Item item) {
        if (depth > kMaxDepth)
            return false;
        ++at_;
        blanks();
        if (next(closing)) {
            ++at_;
            return true;
        }
        while (true) {
            if (!item())
                return false;
            blanks();
            if (next(closing)) {
                ++at_;
                return true;
            }
            if (!next(','))
                return false;
            ++at_;
            blanks();
        }
    }

    // At '{': the members, their names into names when given.
    bool object(int depth, std::vector<std::string>* names) {
        return items(depth, '}', [&] {
            std::string name;
            if (!next('"') || !string(names ? &name : nullptr))
                return false;
            if (names)
                names->push_back(std::move(name));
            blanks();
            if (!next(':'))
                return false;
            ++at_;
            blanks();
            return value(depth);
        });
    }

    // At '[': the elements, each a row of rows when given (named when it is an object).
    bool array(int depth, std::vector<std::optional<std::vector<std::string>>>* rows) {
        return items(depth, ']', [&] {
            if (rows && next('{'))
                return object(depth + 1, &rows->emplace_back(std::vector<std::string>()).value());
            if (rows)
                rows->emplace_back(std::nullopt);
            return value(depth);
        });
    }

    bool word(std::string_view text) {
        if (size_t(end_ - at_) < text.size() || std::string_view(at_, text.size()) != text)
            return false;
        at_ += text.size();
        return true;
    }

    bool digits() {
        const char* start = at_;
        while (at_ < end_ && *at_ >= '0' && *at_ <= '9')
            ++at_;
        return at_ > start;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, and within a double's range.
    bool number() {
        const char* start = at_;
        if (next('-'))
            ++at_;
        if (next('0'))
            ++at_;
        else if (at_ == end_ || *at_ < '1' || *at_ > '9' || !digits())
            return false;
        bool whole = true;
        if (next('.')) {
            ++at_;
            whole = false;
            if (!digits())
                return false;
        }
        if (next('e') || next('E')) {
            ++at_;
            whole = false;
            if (next('+') || next('-'))
                ++at_;
            if (!digits())
                return false;
        }
        // A whole number of fewer digits than a double's largest has is within its range. The
        // text is followed by a character that ends the number (at worst its terminating zero).
        if (whole && at_ - start < 300)
            return true;
        return std::isfinite(std::strtod(start, nullptr));
    }

    bool hex4(unsigned& code) {
        if (end_ - at_ < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            code = code * 16 + unsigned(digit);
        }
        return true;
    }

    // After "\u": a code point, a surrogate pair as one; a lone surrogate is refused.
    bool escapedCodePoint(unsigned& code) {
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code < 0xD800 || code > 0xDBFF)
            return true;
        unsigned low = 0;
        if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u')
            return false;
        at_ += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        return true;
    }

    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // The continuation bytes of a UTF-8 sequence led by lead (RFC 3629: no overlong form, no
    // surrogate, nothing past U+10FFFF); 0 when lead leads none.
    static int sequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
        low = 0x80;
        high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            return 1;
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
            return 2;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
            return 3;
        }
        return 0;
    }

    // At '"': the string, decoded into out when given.
    bool string(std::string* out) {
        ++at_;
        while (at_ < end_) {
            const unsigned char c = byte();
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (end_ - at_ < 2)
                    return false;
                const char kind = at_[1];
                at_ += 2;
                unsigned code = 0;
                switch (kind) {
                case '"':
                case '\\':
                case '/':
                    code = unsigned(kind);
                    break;
                case 'b':
                    code = '\b';
                    break;
                case 'f':
                    code = '\f';
                    break;
                case 'n':
                    code = '\n';
                    break;
                case 'r':
                    code = '\r';
                    break;
                case 't':
                    code = '\t';
                    break;
                case 'u':
                    if (!escapedCodePoint(code))
                        return false;
                    break;
                default:
                    return false;
                }
                if (out)
                    appendUtf8(*out, code);
                continue;
            }
            int length = 0;
            unsigned char low = 0, high = 0;
            if (c >= 0x80) {
                length = sequenceLength(c, low, high);
                if (length == 0 || end_ - at_ <= length)
                    return false;
                for (int i = 1; i <= length; ++i) {
                    if (byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xBF))
                        return false;
                }
            }
            if (out)
                out->append(at_, size_t(length) + 1);
            at_ += length + 1;
        }
        return false;
    }

    const char* at_;
    const char* end_;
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
    auto rows = BodyScanner(body).rows();
    if (!rows) {
        throwInvalidJson();
    }
    return std::move(*rows);
}

} // namespace postgrest
