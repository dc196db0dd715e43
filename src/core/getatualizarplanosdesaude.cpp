#include "core/getatualizarplanosdesaude.h"

#include "core/copiarplanodesaude.h"
#include "core/copiarprocedimentosdatabela.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTime>
#include <stdexcept>

namespace {

const QString Texto = "planos de saúde procedimentos";

// The procedures of one price table as counted on either side: how many, the newest updated_at
// as the back end wrote it (the file keeps that text), and the md5 of their ids in order joined
// by "," (empty from a back end whose summary does not give it).
struct Resumo {
    qint64 quantidade = 0;
    QString atualizado;
    QString ids;
    bool operator==(const Resumo&) const = default;
};

// By price table id; the empty key holds the procedures of no table.
using Resumos = QMap<QString, Resumo>;

Resumos resumoDaResposta(const QByteArray& body) {
    const QJsonDocument resposta = QJsonDocument::fromJson(body);
    if (!resposta.isArray())
        throw std::runtime_error("A resposta do servidor não trouxe o resumo dos procedimentos. "
                                 "O banco de dados local ficou como estava.");
    Resumos resumos;
    for (const QJsonValue linha : resposta.array()) {
        const QJsonObject grupo = linha.toObject();
        const QJsonValue tabela = grupo.value("plano_de_saude_tabela_id");
        const QString chave = tabela.isDouble() ? QString::number(tabela.toInteger()) : QString();
        resumos.insert(chave,
                       {grupo.value("count").toInteger(), grupo.value("updated_at").toString(),
                        grupo.value("ids").toString()});
    }
    return resumos;
}

QString chaveLocal(const QVariant& tabela) {
    return tabela.isNull() ? QString() : QString::number(tabela.toLongLong());
}

Resumos resumoLocal() {
    Resumos resumos;
    // The counts the file keeps as rows come and go, and each table's newest from its index:
    // counting the rows themselves would read every procedure of every table at each save.
    QSqlQuery linhas = TTransacaoLocal::selecionar(
        "select c.plano_de_saude_tabela_id, c.quantidade, "
        "(select max(p.updated_at) from plano_de_saude_procedimentos p "
        "where p.plano_de_saude_tabela_id is c.plano_de_saude_tabela_id) "
        "from plano_de_saude_procedimentos_contagem c where c.quantidade > 0");
    while (linhas.next())
        resumos.insert(chaveLocal(linhas.value(0)),
                       {linhas.value(1).toLongLong(), linhas.value(2).toString(), {}});
    return resumos;
}

// "2024-05-10T17:30:00" from the back end's text, or empty when it is no such time.
QString ateOSegundo(const QString& atualizado) {
    const QString data = atualizado.left(19);
    const bool valida = data.size() == 19 && data[10] == 'T' &&
                        QDate::fromString(data.left(10), "yyyy-MM-dd").isValid() &&
                        QTime::fromString(data.mid(11), "HH:mm:ss").isValid();
    return valida ? data : QString();
}

int paginas(qint64 linhas) {
    return int(linhas / LinhasPorPagina) + 1;
}

// Empty when the file holds no procedure with a time.
QString maisRecente() {
    TTransacaoLocal leitura;
    return TTransacaoLocal::valor("select max(updated_at) from plano_de_saude_procedimentos")
        .toString();
}

} // namespace

bool Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal() {
    TTransacaoLocal transacao;
    TTransacaoLocal::executar("delete from plano_de_saude_tabelas");
    if (!CopiarPaginasAteOFim("plano_de_saude_tabelas?order=id.asc", "planos de saúde Tabelas",
                              Copiar_PlanoDeSaude_Tabelas_ParaLocal))
        return false;
    transacao.concluir();
    return true;
}

bool Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso,
                                                         TProcedimentosMudados* mudados,
                                                         const QList<TLeituraJunta>& junto) {
    TProcedimentosMudados mudancas;
    const QString desde = ateOSegundo(maisRecente());
    if (desde.isEmpty()) {
        if (!junto.isEmpty() && !LerJuntas(junto))
            return false;
        mudancas.todos = true;
        if (mudados)
            *mudados = mudancas;
        return Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal(progresso);
    }

    // The changed rows and the summary go with the caller's reads: one wait for all. Their
    // replies are judged after the caller's are handled, in that order.
    // "gte.": a procedure changed in the same second as the newest local one, after the file
    // took that second's rows, is fetched again; a strict comparison would leave it stale for
    // good, and so would the figures below, which that change leaves as they were.
    RestResponse alterados;
    RestResponse resumo;
    QList<TLeituraJunta> leituras = junto;
    leituras << TLeituraJunta{"plano_de_saude_procedimentos?updated_at=gte." + desde,
                              [&alterados](const RestResponse& r) {
                                  alterados = r;
                                  return true;
                              }} // One row a price table: its id keys the view.
             << TLeituraJunta{"plano_de_saude_procedimentos_resumo",
                              [&resumo](const RestResponse& r) {
                                  resumo = r;
                                  return true;
                              },
                              "plano_de_saude_tabela_id"};
    if (!LerJuntas(leituras))
        return false;

    TTransacaoLocal transacao;
    if (!GravarSeAceita(alterados, Texto, [&mudancas, mudados](const QByteArray& resposta) {
            if (mudados)
                for (const QJsonValue linha : LinhasDaResposta(resposta))
                    mudancas.ids << linha.toObject().value("id").toInteger();
            SubstituirProcedimentos(resposta);
        }))
        return false;
    Resumos remotos;
    if (!GravarSeAceita(resumo, Texto,
                        [&](const QByteArray& resposta) { remotos = resumoDaResposta(resposta); }))
        return false;
    const Resumos locais = resumoLocal();
    for (auto local = locais.cbegin(); local != locais.cend(); ++local)
        if (!remotos.contains(local.key())) {
            ApagarProcedimentosDaTabela(local.key());
            mudancas.tabelas << local.key();
        }
    // What still differs was deleted, moved to another table or written with an older time; a
    // table whose figures agree is compared by its ids as well, where the back end gives them.
    QStringList alteradas;
    int total = 0;
    for (auto remoto = remotos.cbegin(); remoto != remotos.cend(); ++remoto) {
        Resumo local = locais.value(remoto.key());
        if (!remoto->ids.isEmpty() && local.quantidade == remoto->quantidade &&
            local.atualizado == remoto->atualizado)
            local.ids = IdsDosProcedimentosLocais(remoto.key());
        if (local != remoto.value()) {
            alteradas << remoto.key();
            total += paginas(remoto->quantidade);
        }
    }
    int feitas = 0;
    if (progresso && !alteradas.isEmpty())
        progresso(feitas, total);
    for (const QString& chave : std::as_const(alteradas)) {
        if (!CopiarProcedimentosDaTabela(chave, Texto))
            return false;
        feitas += paginas(remotos.value(chave).quantidade);
        if (progresso)
            progresso(feitas, total);
    }
    transacao.concluir();
    mudancas.tabelas << alteradas;
    if (mudados)
        *mudados = mudancas;
    return true;
}
