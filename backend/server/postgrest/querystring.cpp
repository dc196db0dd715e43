#include "querystring.h"

#include "urlcoding.h"

namespace postgrest {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::vector<QueryParam> decodeQuery(const std::string& raw) {
    std::vector<QueryParam> params;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t end = raw.find('&', start);
        if (end == std::string::npos) {
            end = raw.size();
        }
        const std::string piece = raw.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (equals != std::string::npos && equals > 0) {
            params.push_back({urlcoding::decodeQueryComponent(piece.substr(0, equals)),
                              urlcoding::decodeQueryComponent(piece.substr(equals + 1))});
        }
        start = end + 1;
    }
    return params;
}

std::string lowered(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace postgrest
