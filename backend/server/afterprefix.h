#pragma once

#include <optional>
#include <string_view>

// What follows prefix in text, or nothing when text does not start with it. The result views
// text, so text must outlive it.
constexpr std::optional<std::string_view> afterPrefix(std::string_view text,
                                                      std::string_view prefix) {
    if (!text.starts_with(prefix))
        return std::nullopt;
    return text.substr(prefix.size());
}
