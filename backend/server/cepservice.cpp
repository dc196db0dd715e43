/*
 * Checks that the code is exactly eight digits, looks it up in the local table with the server's
 * own role, and answers in the public service's JSON shape.
 */
#include "cepservice.h"

#include "callertransaction.h"

#include <algorithm>
#include <cctype>

namespace {

// The public service takes the code as eight digits only: no hyphen, no blank, nothing else.
bool eightDigits(const std::string& cep) {
    // "01001-000" (nine characters) and "0100100" (seven) both fail here, so both get the 400
    // reply.
    return cep.size() == 8 && std::all_of(cep.begin(), cep.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

Reply CepService::lookup(const std::string& cep) {
    if (!eightDigits(cep))
        return jsonReply(400, nlohmann::json{{"erro", true}});
    const auto result = executeAsServer(
        pool_,
        "SELECT logradouro, complemento, bairro, localidade, uf FROM standin.local_ceps "
        "WHERE cep = $1",
        {cep});
    // An unknown but well-formed code still answers 200, with only {"erro": true} as the body.
    if (PQntuples(result.get()) == 0)
        return jsonReply(200, nlohmann::json{{"erro", true}});
    const auto field = [&](int column) { return value(result, 0, column).value_or(""); };
    Reply reply;
    // The hyphen goes after the fifth digit: "01001000" is shown as "01001-000". The ordered JSON
    // keeps the keys in the order written, and a NULL column comes out as "".
    reply.body = nlohmann::ordered_json{
        {"cep", cep.substr(0, 5) + "-" + cep.substr(5)},
        {"logradouro", field(0)},
        {"complemento", field(1)},
        {"bairro", field(2)},
        {"localidade", field(3)},
        {"uf",
         field(4)}}.dump(2);
    return reply;
}
