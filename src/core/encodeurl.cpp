#include "core/encodeurl.h"

#include <algorithm>

namespace {

bool keptAsIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

} // namespace

QString EncodeUrl(const QString& url) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : url.toUtf8()) {
        if (keptAsIs(c)) {
            out += QChar::fromLatin1(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += QChar::fromLatin1(hex[byte >> 4]);
            out += QChar::fromLatin1(hex[byte & 0xF]);
        }
    }
    return out;
}

QString EncodeListValue(const QString& value) {
    static const QString reserved = QStringLiteral(",.:()\"{} ");
    const bool needsQuotes =
        std::any_of(value.begin(), value.end(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes)
        return EncodeUrl(value);
    QString quoted = value;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return EncodeUrl('"' + quoted + '"');
}
