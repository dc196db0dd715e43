/*
 * Joins a postal code's address parts into the register's one-line address text.
 */
#include "views/pacientes/enderecodocadastro.h"

#include "core/procurarcep.h"

QString EnderecoDoCadastro(const TEnderecoCEP& endereco) {
    return endereco.logradouro + ", n. ," + endereco.bairro + ", " + endereco.localidade + " - " +
           endereco.uf;
}
