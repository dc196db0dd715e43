#pragma once

#include "connectionpool.h"
#include "reply.h"

#include <string>

// The postal-code lookup the program uses for addresses, answered from the local table of known
// codes in the shape of the public service: the address of a known code, {"erro": true} for a
// well-formed unknown one, 400 for anything that is not a postal code.
class CepService {
public:
    explicit CepService(ConnectionPool& pool) : pool_(pool) {}

    // cep: the decoded path segment ("01001000" or "01001-000").
    Reply lookup(const std::string& cep);

private:
    ConnectionPool& pool_;
};
