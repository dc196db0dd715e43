#include "ordering.h"
#include "afterprefix.h"
#include "planerror.h"
#include "querystring.h"
#include "selectlist.h"

namespace postgrest {

namespace {

std::optional<long long> wholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 15) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::vector<OrderTerm> parseOrder(const std::string& text) {
    std::vector<OrderTerm> terms;
    std::size_t position = 0;
    for (const auto& term : split(text, ',')) {
        const auto parts = split(term, '.');
        OrderTerm order;
        order.column = parts[0];
        bool valid = !order.column.empty() && parts.size() <= 3;
        for (char c : order.column) {
            valid = valid && isNameCharacter(c);
        }
        for (std::size_t i = 1; valid && i < parts.size(); ++i) {
            if (parts[i] == "asc" && i == 1) {
                order.descending = false;
            } else if (parts[i] == "desc" && i == 1) {
                order.descending = true;
            } else if (parts[i] == "nullsfirst" && order.nulls == OrderTerm::Nulls::Default) {
                order.nulls = OrderTerm::Nulls::First;
            } else if (parts[i] == "nullslast" && order.nulls == OrderTerm::Nulls::Default) {
                order.nulls = OrderTerm::Nulls::Last;
            } else {
                valid = false;
            }
        }
        if (!valid) {
            throwParseError("order", text, position, "unexpected \"" + term + "\"");
        }
        terms.push_back(order);
        position += term.size() + 1;
    }
    return terms;
}

long long parseCount(const std::string& what, const std::string& text) {
    auto value = wholeNumber(text);
    if (!value) {
        throwParseError(what, text, 0, "expecting a whole number");
    }
    return *value;
}

std::optional<RowRange> parseRangeHeader(const std::string& header) {
    const std::string text(afterPrefix(header, "items=").value_or(header));
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    auto first = wholeNumber(text.substr(0, dash));
    if (!first) {
        return std::nullopt;
    }
    RowRange range{*first, std::nullopt};
    const std::string rest = text.substr(dash + 1);
    if (!rest.empty()) {
        auto last = wholeNumber(rest);
        if (!last) {
            return std::nullopt;
        }
        if (*last < *first) {
            throw PlanError({416, "PGRST103", "Requested range not satisfiable",
                             "An offset of " + std::to_string(*first) +
                                 " was requested, but the upper bound is " + std::to_string(*last),
                             ""});
        }
        range.limit = *last - *first + 1;
    }
    return range;
}

} // namespace postgrest
