#pragma once

#include <memory>

struct TDescritorCadastro;
class TCadastroFinanceiro;

// The fixed definition of a register window (its table, grid and button names), as its class
// gives it; the test stops on a window of no known register.
const TDescritorCadastro& DescritorDoCadastro(const TCadastroFinanceiro* janela);

// A new window of the register `registro`: 0 payment types, 1 bank accounts, 2 expense places,
// 3 chart of accounts, 4 surgery types.
std::unique_ptr<TCadastroFinanceiro> NovoCadastroFinanceiro(int registro);
