#include "preferences.h"
#include "querystring.h"

#include <string_view>

namespace postgrest {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The N of "max-affected=N", a count of rows; nothing for any other token.
std::optional<long long> maxAffected(const std::string& token) {
    static constexpr std::string_view key = "max-affected=";
    if (token.compare(0, key.size(), key) != 0)
        return std::nullopt;
    const std::string digits = token.substr(key.size());
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(digits);
}

} // namespace

Preferences readPreferences(const std::string& header) {
    Preferences preferences;
    for (const auto& item : split(header, ',')) {
        const std::string token = trimmed(item);
        if (token == "return=representation") {
            preferences.representation = true;
        } else if (token == "return=minimal" || token == "return=headers-only") {
            preferences.representation = false;
        } else if (token == "resolution=merge-duplicates") {
            preferences.resolution = Preferences::Resolution::MergeDuplicates;
        } else if (token == "resolution=ignore-duplicates") {
            preferences.resolution = Preferences::Resolution::IgnoreDuplicates;
        } else if (token == "count=exact" || token == "count=planned" ||
                   token == "count=estimated") {
            preferences.count = true;
        } else if (token == "handling=strict" || token == "handling=lenient") {
            preferences.strict = token == "handling=strict";
        } else if (const auto limit = maxAffected(token)) {
            preferences.maxAffected = limit;
        } else if (!token.empty()) {
            preferences.invalid.push_back(token);
        }
    }
    return preferences;
}

std::optional<MediaType> readAccept(const std::string& header) {
    if (trimmed(header).empty()) {
        return MediaType::Json;
    }
    // The first type served, in the order written; quality values are not weighed.
    for (const auto& item : split(header, ',')) {
        const std::string type = lowered(trimmed(item.substr(0, item.find(';'))));
        if (type == "application/json" || type == "*/*" || type == "application/*") {
            return MediaType::Json;
        }
        if (type == "application/vnd.pgrst.object+json" || type == "application/vnd.pgrst.object") {
            return MediaType::SingleObject;
        }
    }
    return std::nullopt;
}

} // namespace postgrest
