#include "core/getcopiarplanosdesaude.h"

#include "core/copiarplanodesaude.h"
#include "core/leitura.h"
#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "core/transacaolocalparalela.h"
#include "core/verquantidadeplanosdesaudeprocedimentosparalocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Replaces the rows of `tabela` with those of one reply, in one transaction.
bool copiarTabela(const QString& tabela, const QString& texto,
                  qsizetype (*gravar)(const QByteArray&)) {
    return CopiarResposta(tabela, texto, [&](const QByteArray& resposta) {
        TTransacaoLocal transacao;
        TTransacaoLocal::executar("delete from " + tabela);
        gravar(resposta);
        transacao.concluir();
    });
}

} // namespace

bool Get_Copiar_PlanosDeSaude_ParaLocal() {
    return copiarTabela("plano_de_saude", "planos de saúde", Copiar_PlanoDeSaude_ParaLocal);
}

bool Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal() {
    return copiarTabela("plano_de_saude_tabelas", "planos de saúde - Tabelas",
                        Copiar_PlanoDeSaude_Tabelas_ParaLocal);
}

bool Get_Copiar_PlanosDeSaude_ComTabelas_ParaLocal() {
    return LerJuntas({LeituraDosPlanosDeSaude_ComTabelas()});
}

TLeituraJunta LeituraDosPlanosDeSaude_ComTabelas() {
    return {"plano_de_saude?select=*,plano_de_saude_tabelas(*)", [](const RestResponse& r) {
                return GravarSeAceita(r, "planos de saúde", [](const QByteArray& resposta) {
                    QJsonArray tabelas;
                    for (const QJsonValue plano : LinhasDaResposta(resposta))
                        for (const QJsonValue tabela :
                             plano.toObject().value("plano_de_saude_tabelas").toArray())
                            tabelas.append(tabela);
                    TTransacaoLocal transacao;
                    TTransacaoLocal::executar("delete from plano_de_saude_tabelas");
                    TTransacaoLocal::executar("delete from plano_de_saude");
                    Copiar_PlanoDeSaude_ParaLocal(resposta);
                    Copiar_PlanoDeSaude_Tabelas_ParaLocal(
                        QJsonDocument(tabelas).toJson(QJsonDocument::Compact));
                    transacao.concluir();
                });
            }};
}

bool Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso) {
    bool contou = false;
    const int total = VerQuantidadePlanosDeSaude_Procedimentos_ParaLocal(&contou);
    // Without the count the pages are unknown: the table stays as it is.
    if (!contou)
        return false;
    // The rows are written on a thread of their own while the next pages come, read into values
    // on others meanwhile. The table keeps its indexes: kept up row by row they cost the writing
    // thread time it has while it waits for pages, where building them afresh after the last
    // page would hold the copy up by as much.
    TTransacaoLocalParalela transacao;
    transacao.executar([] {
        // The system's SQLite zeroes every page a delete frees, writing the whole table out
        // once more; the new rows fill those same pages right after.
        TTransacaoLocal::executar("pragma secure_delete = fast");
        TTransacaoLocal::executar("delete from plano_de_saude_procedimentos");
    });
    // Pages of an unordered table may overlap or skip rows; ordered by id they do not.
    if (!CopiarPaginas("plano_de_saude_procedimentos?order=id.asc", total / LinhasPorPagina + 1,
                       "planos de saúde procedimentos", transacao, Ler_PlanoDeSaude_Procedimentos,
                       progresso))
        return false;
    transacao.executar(RecontarTodosOsProcedimentos);
    transacao.concluir();
    return true;
}
