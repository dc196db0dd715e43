#include "urlcoding.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool percentDecode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        decoded += char(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string queryValue(const std::string& rawQuery, const std::string& key) {
    size_t pos = 0;
    while (pos <= rawQuery.size()) {
        size_t end = rawQuery.find('&', pos);
        if (end == std::string::npos)
            end = rawQuery.size();
        const std::string pair = rawQuery.substr(pos, end - pos);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == key && eq != std::string::npos) {
            std::string value = pair.substr(eq + 1);
            for (char& c : value) {
                if (c == '+')
                    c = ' ';
            }
            std::string decoded;
            return percentDecode(value, decoded) ? decoded : std::string();
        }
        pos = end + 1;
    }
    return {};
}
