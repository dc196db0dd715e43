#include "cepservice.h"

#include "callertransaction.h"

#include <algorithm>
#include <cctype>

namespace {

// Eight digits, with or without the hyphen after the fifth.
bool normalised(const std::string& cep, std::string& digits) {
    const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (cep.size() == 9 && cep[5] == '-')
        digits = cep.substr(0, 5) + cep.substr(6);
    else
        digits = cep;
    return digits.size() == 8 && std::all_of(digits.begin(), digits.end(), isDigit);
}

} // namespace

Reply CepService::lookup(const std::string& cep) {
    std::string digits;
    if (!normalised(cep, digits))
        return jsonReply(400, nlohmann::json{{"erro", true}});
    const auto result = executeAsServer(
        pool_,
        "SELECT logradouro, complemento, bairro, localidade, uf FROM standin.local_ceps "
        "WHERE cep = $1",
        {digits});
    if (PQntuples(result.get()) == 0)
        return jsonReply(200, nlohmann::json{{"erro", true}});
    const auto field = [&](int column) { return value(result, 0, column).value_or(""); };
    Reply reply;
    reply.body = nlohmann::ordered_json{
        {"cep", digits.substr(0, 5) + "-" + digits.substr(5)},
        {"logradouro", field(0)},
        {"complemento", field(1)},
        {"bairro", field(2)},
        {"localidade", field(3)},
        {"uf",
         field(4)}}.dump(2);
    return reply;
}
