#pragma once

#include <memory>

class TMemoryTable;

// The board's day table as the board makes it (NovaTabelaAgendamentos), still empty: the lists
// built from it are tested on the same fields the board fills.
std::unique_ptr<TMemoryTable> TabelaDoDia();
