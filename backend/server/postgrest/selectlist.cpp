#include "selectlist.h"
#include "planerror.h"

namespace postgrest {

bool isNameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || u >= 0x80;
}

namespace {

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
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNameCharacter(text_[pos_])) {
            ++pos_;
        }
        if (pos_ == start) {
            fail();
        }
        item.name = text_.substr(start, pos_ - start);
        item.kind = SelectItem::Kind::Column;
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            item.kind = SelectItem::Kind::Embed;
            item.children = list();
            if (pos_ >= text_.size() || text_[pos_] != ')') {
                fail();
            }
            ++pos_;
        }
        skipBlanks();
        return item;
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

std::vector<SelectItem> parseSelect(const std::string& text) {
    if (text.empty()) {
        return {SelectItem{}};
    }
    return SelectParser(text).parse();
}

} // namespace postgrest
