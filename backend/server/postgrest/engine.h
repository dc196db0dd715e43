#pragma once
#include "catalogue.h"
#include "request.h"
#include <variant>

namespace postgrest {

// Turns one REST request into the SQL that answers it, or refuses it before anything runs.
std::variant<Plan, Error> plan(const Catalogue& catalogue, const Request& request);

} // namespace postgrest
