#include "support/tabelasdaaba.h"

#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "views/prontuario/abadocumentos.h"

namespace {

bool Atestados(const TAbaDocumentos* aba) {
    return aba->Tipo() == TTipoDocumento::Atestado;
}

} // namespace

TMemoryTable* ModelosDaAba(const TAbaDocumentos* aba) {
    return Controle<TMemoryTable>(aba, Atestados(aba) ? "mTemplatesAtestados" : "mTemplatesLaudos");
}

TMemoryTable* EmitidosDaAba(const TAbaDocumentos* aba) {
    return Controle<TMemoryTable>(aba, Atestados(aba) ? "mAtestados" : "mLaudos");
}
