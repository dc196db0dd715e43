#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QString>

class TMemoryTable;

// The companies of the stock: manufacturers (`produtos_fabricantes`) and suppliers
// (`fornecedores`), two tables of one shape. Every request to them: their registers add and
// change companies (none is ever deleted), and the stock entry lists the manufacturers.

const TTabelaGravada& TabelaDeFabricantes();
const TTabelaGravada& TabelaDeFornecedores();

// A company as its register's boxes or grid row hold it.
struct TEmpresa {
    QString razao_social, cnpj, email, telefone01, telefone02, cep, endereco, observacoes;
};

// The bodies: POST the entry boxes' members; PATCH the same members of the row, then `ativo`.
QByteArray CorpoDaEmpresa(const TEmpresa& e);
QByteArray CorpoDaAlteracaoDaEmpresa(const TEmpresa& e, bool ativo, bool ativoEntreAspas);

TGravacao InserirEmpresa(const TTabelaGravada& tabela, const TEmpresa& empresa);
// The current row of a register's grid, as the user left it.
TGravacao GravarEmpresa(const TTabelaGravada& tabela, const TMemoryTable& empresas,
                        bool ativoEntreAspas);
