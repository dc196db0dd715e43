#pragma once

struct TDescritorCadastro;
class TCadastroFinanceiro;

// The fixed definition of a register window (its table, grid and button names), as its class
// gives it; the test stops on a window of no known register.
const TDescritorCadastro& DescritorDoCadastro(const TCadastroFinanceiro* janela);
