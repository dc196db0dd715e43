#pragma once

#include <QString>

#include <memory>

struct TCadastro;
struct TDescritorCadastro;
class TCadastroFinanceiro;

// The fixed definition of a register window (its table, grid and button names), as the list of
// registers gives it; the test stops on a window of no listed register.
const TDescritorCadastro& DescritorDoCadastro(const TCadastroFinanceiro* janela);

// The listed register of the back-end table `tabela`; the test stops when none is.
const TCadastro& CadastroDaTabela(const QString& tabela);

// A new window of the register, not yet shown.
std::unique_ptr<TCadastroFinanceiro> NovoCadastroFinanceiro(const TCadastro& cadastro);
