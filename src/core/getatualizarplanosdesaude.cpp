#include "core/getatualizarplanosdesaude.h"

#include "core/copiarplanodesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "core/verquantidadeplanosdesaudeprocedimentosparalocal.h"

#include <QDate>
#include <QTime>

namespace {

// The newest local updated_at to the second ("2024-05-10T17:30:00"), or empty when the table
// has none that reads as such a time: an update from it would ask for nothing sensible.
QString dataMax(const QString& tabela) {
    QString data;
    {
        TTransacaoLocal leitura;
        data = TTransacaoLocal::valor("select max(updated_at) as updated_at from " + tabela)
                   .toString()
                   .left(19);
    }
    const bool valida = data.size() == 19 && data[10] == 'T' &&
                        QDate::fromString(data.left(10), "yyyy-MM-dd").isValid() &&
                        QTime::fromString(data.mid(11), "HH:mm:ss").isValid();
    return valida ? data : QString();
}

// Deletes the local rows of the reply's ids, then inserts the reply's rows.
std::function<void(const QByteArray&)> substituir(const QString& tabela,
                                                  void (*gravar)(const QByteArray&)) {
    return [tabela, gravar](const QByteArray& resposta) {
        TTransacaoLocal::apagarIds(tabela, LinhasDaResposta(resposta));
        gravar(resposta);
    };
}

} // namespace

bool Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal() {
    const QString desde = dataMax("plano_de_saude_tabelas");
    if (desde.isEmpty())
        return Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal();
    TTransacaoLocal transacao;
    if (!CopiarPaginas("plano_de_saude_tabelas?updated_at=gte." + desde, 1,
                       "planos de saúde Tabelas",
                       substituir("plano_de_saude_tabelas", Copiar_PlanoDeSaude_Tabelas_ParaLocal)))
        return false;
    transacao.concluir();
    return true;
}

bool Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso) {
    const QString desde = dataMax("plano_de_saude_procedimentos");
    if (desde.isEmpty())
        return Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal(progresso);
    bool contou = false;
    const int total = VerQuantidadePlanosDeSaude_Procedimentos_ParaLocal(&contou);
    if (!contou)
        return false;
    TTransacaoLocal transacao;
    // "gte.": a procedure changed in the same second as the newest local one is fetched again
    // and replaces it; a strict comparison would leave it stale for good.
    if (!CopiarPaginas(
            "plano_de_saude_procedimentos?updated_at=gte." + desde + "&order=id.asc",
            total / LinhasPorPagina + 1, "planos de saúde procedimentos",
            substituir("plano_de_saude_procedimentos", Copiar_PlanoDeSaude_Procedimentos_ParaLocal),
            progresso))
        return false;
    transacao.concluir();
    return true;
}
