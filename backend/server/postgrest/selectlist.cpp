#include "selectlist.h"
#include "planerror.h"
#include <cctype>

namespace postgrest {

bool isNameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || u >= 0x80;
}

namespace {

bool startsWith(const std::string& text, std::size_t pos, const char* prefix) {
    return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A key ends where the path, the item or the list goes on.
bool endsKey(const std::string& text, std::size_t pos) {
    const char c = text[pos];
    return c == '.' || c == ',' || c == '(' || c == ')' || c == '>' || c == ':' ||
           startsWith(text, pos, "->");
}

// An index is a whole number that the next step, a cast, the item's end or the text's end
// follows ("->0xy" is a key).
bool readIndex(const std::string& text, std::size_t& pos, std::string& operand) {
    std::size_t end = pos;
    if (end < text.size() && text[end] == '-') {
        ++end;
    }
    const std::size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end == digits) {
        return false;
    }
    if (end < text.size() && !startsWith(text, end, "->") && !startsWith(text, end, "::") &&
        text[end] != '.' && text[end] != ',' && text[end] != ')') {
        return false;
    }
    operand = text.substr(pos, end - pos);
    pos = end;
    return true;
}

class SelectParser {
public:
    explicit SelectParser(const std::string& text) : text_(text) {}

    std::vector<SelectItem> parse() {
        auto items = list();
        if (pos_ != text_.size()) {
            fail();
        }
        return items;
    }

private:
    std::vector<SelectItem> list() {
        std::vector<SelectItem> items;
        items.push_back(item());
        while (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            items.push_back(item());
        }
        return items;
    }

    SelectItem item() {
        skipBlanks();
        SelectItem item;
        if (pos_ < text_.size() && text_[pos_] == '*') {
            ++pos_;
            skipBlanks();
            return item;
        }
        item.name = name();
        if (pos_ < text_.size() && text_[pos_] == ':' && !startsWith(text_, pos_, "::")) {
            ++pos_;
            item.alias = item.name;
            item.name = name();
        }
        item.kind = SelectItem::Kind::Column;
        if (pos_ < text_.size() && text_[pos_] == '!') {
            embedHints(item);
            return item;
        }
        item.jsonPath = readJsonPath(text_, pos_);
        if (startsWith(text_, pos_, "::")) {
            pos_ += 2;
            const std::size_t start = pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
                item.cast +=
                    static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_])));
                ++pos_;
            }
            if (pos_ == start) {
                fail();
            }
        }
        if (item.jsonPath.empty() && item.cast.empty() && pos_ < text_.size() &&
            text_[pos_] == '(') {
            embedded(item);
        }
        skipBlanks();
        return item;
    }

    // "!hint", "!inner" or "!left", in any order and at most one of each kind, then the list.
    void embedHints(SelectItem& item) {
        bool joinGiven = false;
        while (pos_ < text_.size() && text_[pos_] == '!') {
            ++pos_;
            const std::string word = name();
            if (word == "inner" || word == "left") {
                if (joinGiven) {
                    fail();
                }
                joinGiven = true;
                item.inner = word == "inner";
            } else {
                if (!item.hint.empty()) {
                    fail();
                }
                item.hint = word;
            }
        }
        if (pos_ >= text_.size() || text_[pos_] != '(') {
            fail();
        }
        embedded(item);
        skipBlanks();
    }

    void embedded(SelectItem& item) {
        ++pos_;
        item.kind = SelectItem::Kind::Embed;
        item.children = list();
        if (pos_ >= text_.size() || text_[pos_] != ')') {
            fail();
        }
        ++pos_;
    }

    std::string name() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNameCharacter(text_[pos_])) {
            ++pos_;
        }
        if (pos_ == start) {
            fail();
        }
        return text_.substr(start, pos_ - start);
    }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
    }

    [[noreturn]] void fail() const {
        throwParseError("select parameter", text_, pos_,
                        pos_ < text_.size() ? std::string("unexpected \"") + text_[pos_] + "\""
                                            : "unexpected end of input");
    }

    const std::string& text_;
    std::size_t pos_ = 0;
};

} // namespace

std::string SelectItem::member() const {
    if (!alias.empty()) {
        return alias;
    }
    for (auto step = jsonPath.rbegin(); step != jsonPath.rend(); ++step) {
        if (!step->index) {
            return step->operand;
        }
    }
    return name;
}

std::vector<JsonStep> readJsonPath(const std::string& text, std::size_t& pos) {
    std::vector<JsonStep> path;
    while (startsWith(text, pos, "->")) {
        JsonStep step;
        step.asText = startsWith(text, pos, "->>");
        std::size_t at = pos + (step.asText ? 3 : 2);
        step.index = readIndex(text, at, step.operand);
        if (!step.index) {
            const std::size_t start = at;
            while (at < text.size() && !endsKey(text, at)) {
                ++at;
            }
            if (at == start) {
                break; // no operand: the caller meets the arrow
            }
            step.operand = text.substr(start, at - start);
        }
        pos = at;
        path.push_back(std::move(step));
    }
    return path;
}

std::vector<SelectItem> parseSelect(const std::string& text) {
    if (text.empty()) {
        return {SelectItem{}};
    }
    return SelectParser(text).parse();
}

} // namespace postgrest
