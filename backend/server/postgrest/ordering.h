#pragma once
#include <optional>
#include <string>
#include <vector>

namespace postgrest {

struct OrderTerm {
    enum class Nulls { Default, First, Last };
    std::string column;
    bool descending = false;
    Nulls nulls = Nulls::Default;
};

// "col[.asc|.desc][.nullsfirst|.nullslast],..."
std::vector<OrderTerm> parseOrder(const std::string& text);

// The value of limit= or offset=: a non-negative whole number.
long long parseCount(const std::string& what, const std::string& text);

// "N-M" or "N-" from a Range header; nothing when it is not a range of items.
struct RowRange {
    long long offset = 0;
    std::optional<long long> limit;
};
std::optional<RowRange> parseRangeHeader(const std::string& header);

} // namespace postgrest
