#include "shell/horariosextras.h"

const TTabelaGravada& TabelaDeHorariosExtras() {
    // New rows only, which keep no version: nobody else's save can be undone here.
    static const TTabelaGravada tabela{
        .tabela = "agendas_horarios_extras", .este = "Este horário", .versao = TVersao::Nenhuma};
    return tabela;
}

namespace {

const bool tabelaDeHorariosExtrasRegistrada = RegistrarTabela(&TabelaDeHorariosExtras);

} // namespace

TGravacao InserirHorariosExtras(const QByteArray& corpo) {
    return InserirLinha(TabelaDeHorariosExtras(), corpo);
}
