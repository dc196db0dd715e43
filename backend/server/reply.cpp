#include "reply.h"

#include "database.h"

#include <array>

Reply jsonReply(int status, const nlohmann::json& body) {
    Reply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

Reply restError(int status, const std::string& code, const std::string& message,
                const std::string& details, const std::string& hint) {
    nlohmann::json body;
    body["code"] = code;
    body["details"] = details.empty() ? nlohmann::json() : nlohmann::json(details);
    body["hint"] = hint.empty() ? nlohmann::json() : nlohmann::json(hint);
    body["message"] = message;
    return jsonReply(status, body);
}

int statusForSqlstate(const std::string& state, bool anonymous) {
    if (state.size() == 5 && state.compare(0, 2, "PT") == 0) {
        // Custom statuses raised by the schema's rules: PT409 answers 409.
        int status = 0;
        for (char c : state.substr(2)) {
            if (c < '0' || c > '9')
                return 500;
            status = status * 10 + (c - '0');
        }
        return status >= 100 && status <= 599 ? status : 500;
    }
    struct Exact {
        const char* state;
        int status;
    };
    static constexpr std::array<Exact, 9> exact{{{"23503", 409},
                                                 {"23505", 409},
                                                 {"25006", 405},
                                                 {"53400", 500},
                                                 {"P0001", 400},
                                                 {"42883", 404},
                                                 {"42P01", 404},
                                                 {"42P17", 500},
                                                 {"42501", 403}}};
    for (const auto& e : exact) {
        if (state == e.state)
            return state == "42501" && anonymous ? 401 : e.status;
    }
    struct Class {
        const char* prefix;
        int status;
    };
    static constexpr std::array<Class, 20> classes{
        {{"08", 503}, {"09", 500}, {"0L", 403}, {"0P", 403}, {"25", 500}, {"28", 403}, {"2D", 500},
         {"38", 500}, {"39", 500}, {"3B", 500}, {"40", 500}, {"53", 503}, {"54", 500}, {"55", 500},
         {"57", 500}, {"58", 500}, {"F0", 500}, {"HV", 500}, {"P0", 500}, {"XX", 500}}};
    for (const auto& c : classes) {
        if (state.compare(0, 2, c.prefix) == 0)
            return c.status;
    }
    return 400;
}

Reply restError(const DbError& error, bool anonymous) {
    return restError(statusForSqlstate(error.sqlstate, anonymous), error.sqlstate, error.what(),
                     error.detail, error.hint);
}
