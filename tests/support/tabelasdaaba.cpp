#include "support/tabelasdaaba.h"

#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "views/prontuario/abadocumentos.h"

#include <QTableView>

namespace {

// Every control of a tab carries the name of its kind.
bool Atestados(const TAbaDocumentos* aba) {
    return aba->findChild<QTableView*>("gridAtestados") != nullptr;
}

} // namespace

TMemoryTable* ModelosDaAba(const TAbaDocumentos* aba) {
    return Controle<TMemoryTable>(aba, Atestados(aba) ? "mTemplatesAtestados" : "mTemplatesLaudos");
}

TMemoryTable* EmitidosDaAba(const TAbaDocumentos* aba) {
    return Controle<TMemoryTable>(aba, Atestados(aba) ? "mAtestados" : "mLaudos");
}
