#include "support/tabeladodia.h"

#include "platform/memtable/memorytable.h"
#include "shell/consulta.h"

std::unique_ptr<TMemoryTable> TabelaDoDia() {
    return std::unique_ptr<TMemoryTable>(NovaTabelaAgendamentos(nullptr));
}
