#pragma once

#include "connectionpool.h"
#include "reply.h"

#include <string>

// The postal-code lookup the program uses for addresses, answered from the local table of known
// codes in the shape of the public service: the address of a known code, {"erro": true} for an
// unknown one of eight digits, and 400 with {"erro": true} for anything else.
class CepService {
public:
    explicit CepService(ConnectionPool& pool) : pool_(pool) {}

    // cep: the decoded path segment ("01001000").
    Reply lookup(const std::string& cep);

private:
    ConnectionPool& pool_;
};
