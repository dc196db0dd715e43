#include "core/getcopiarplanosdesaude.h"

#include "core/copiarplanodesaude.h"
#include "core/copiarprocedimentosdatabela.h"
#include "core/leitura.h"
#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "core/transacaolocalparalela.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <stdexcept>

namespace {

const QString TextoDosProcedimentos = "planos de saúde procedimentos";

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

// The md5 of each price table's procedure ids on the back end, by table ("" for no table); empty
// from a back end whose summary does not give it.
QMap<QString, QString> idsDoResumo(const QByteArray& resposta) {
    const QJsonDocument documento = QJsonDocument::fromJson(resposta);
    if (!documento.isArray())
        throw std::runtime_error("A resposta do servidor não trouxe o resumo dos procedimentos. "
                                 "O banco de dados local ficou como estava.");
    QMap<QString, QString> ids;
    for (const QJsonValue linha : documento.array()) {
        const QJsonValue tabela = linha.toObject().value("plano_de_saude_tabela_id");
        ids.insert(tabela.isDouble() ? QString::number(tabela.toInteger()) : QString(),
                   linha.toObject().value("ids").toString());
    }
    return ids;
}

// Every page of a full copy was whole, yet a procedure a colleague deleted after its page had
// come stays in the file, and one added before the edge of a page already kept is missing: each
// price table whose ids differ from the back end's is copied again, and one the back end no
// longer lists loses its procedures.
bool conferirPelosIds() {
    QMap<QString, QString> remotos;
    if (!CopiarResposta(
            "plano_de_saude_procedimentos_resumo", TextoDosProcedimentos,
            [&remotos](const QByteArray& resposta) { remotos = idsDoResumo(resposta); },
            "plano_de_saude_tabela_id"))
        return false;
    TTransacaoLocal transacao;
    QStringList tabelas = remotos.keys();
    QSqlQuery locais = TTransacaoLocal::selecionar(
        "select plano_de_saude_tabela_id from plano_de_saude_procedimentos_contagem");
    while (locais.next())
        tabelas << (locais.value(0).isNull() ? QString()
                                             : QString::number(locais.value(0).toLongLong()));
    tabelas.removeDuplicates();
    for (const QString& tabela : std::as_const(tabelas)) {
        // A back end whose summary gives no ids is taken at its pages' word.
        const auto remoto = remotos.constFind(tabela);
        const bool iguais = remoto != remotos.cend() &&
                            (remoto->isEmpty() || *remoto == IdsDosProcedimentosLocais(tabela));
        if (!iguais && !CopiarProcedimentosDaTabela(tabela, TextoDosProcedimentos))
            return false;
    }
    transacao.concluir();
    return true;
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
    {
        // The rows are written on a thread of their own while the next pages come, read into
        // values on others meanwhile. The table keeps its indexes: kept up row by row they cost
        // the writing thread time it has while it waits for pages, where building them afresh
        // after the last page would hold the copy up by as much.
        TTransacaoLocalParalela transacao;
        transacao.executar([] {
            // The system's SQLite zeroes every page a delete frees, writing the whole table out
            // once more; the new rows fill those same pages right after.
            TTransacaoLocal::executar("pragma secure_delete = fast");
            TTransacaoLocal::executar("delete from plano_de_saude_procedimentos");
        });
        if (!CopiarPaginas("plano_de_saude_procedimentos?order=id.asc", TextoDosProcedimentos,
                           transacao, Ler_PlanoDeSaude_Procedimentos, progresso))
            return false;
        transacao.executar(RecontarTodosOsProcedimentos);
        transacao.concluir();
    }
    return conferirPelosIds();
}
