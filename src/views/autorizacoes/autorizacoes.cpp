/*
 * Builds, loads, lists and saves the authorised-procedure rows of appointments and surgeries. Each
 * owner is described by a TDonoDasAutorizacoes, and the surgery owner is recognised by its table
 * name; that choice sets the column limits, the body's spacing and which of the two static
 * declarations TabelaDasAutorizacoes returns. A list is made by NovaTabelaDeAutorizacoes (declared
 * fields plus text action cells), filled by CarregarAutorizacoes and shown through
 * ColunasDasAutorizacoes. Writes hand one of the two declarations to InserirLinha, GravarLinha or
 * ApagarLinha. Both declarations are registered when namespace-scope variables are initialised,
 * before any call.
 */
#include "views/autorizacoes/autorizacoes.h"

#include "componentes/estilodacelula.h"
#include "componentes/novagrade.h"
#include "core/leitura.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QJsonObject>
#include <QSignalBlocker>

namespace {

// The authorised-procedure row, as both owners' tables hold it after the owner's id. Both refuse
// a negative factor; the surgery's also a negative quantity or value.
QList<TColunaGravada> ColunasDaAutorizacao(const TDonoDasAutorizacoes& dono) {
    using K = TTipoDeColuna;
    // Only the table name is compared, so any owner whose tabela is "cirurgia_autorizacoes" gets
    // the surgery's columns and limits.
    const bool daCirurgia = dono.tabela == AutorizacoesDaCirurgia.tabela;
    // Minimum 0 for the surgery and no lower bound (nullopt) for the appointment, so only the
    // surgery's quantities and value are held at zero or above.
    const std::optional<double> contado = daCirurgia ? std::optional<double>(0) : std::nullopt;
    // The first column is the owner's id under the owner's own column name, "agendamento_id" or
    // "cirurgia_id".
    return {{.membro = dono.coluna,
             .rotulo = daCirurgia ? "Cirurgia" : "Agendamento",
             .tipo = K::Inteiro},
            {.membro = "plano_de_saude_tabela_id",
             .rotulo = "Tabela de preços",
             .tipo = K::Inteiro,
             .podeNulo = true},
            {.membro = "plano_de_saude_nome", .rotulo = "Plano de saúde"},
            {.membro = "codigo_tuss", .rotulo = "Código TUSS"},
            {.membro = "descricao", .rotulo = "Descrição"},
            // numeric(10,2)
            {.membro = "fator",
             .rotulo = "Fator",
             .tipo = K::Numero,
             .minimo = 0,
             .maximo = 99999999.99},
            {.membro = "quantidade",
             .rotulo = "Quantidade solicitada",
             .tipo = K::Inteiro,
             .minimo = contado},
            {.membro = "quantidade_autorizada",
             .rotulo = "Quantidade autorizada",
             .tipo = K::Inteiro,
             .minimo = contado},
            {.membro = "valor", .rotulo = "Valor", .tipo = K::Dinheiro, .minimo = contado},
            {.membro = "tipo_procedimento", .rotulo = "Tipo de procedimento"},
            {.membro = "faturar_guia", .rotulo = "Faturar guia", .tipo = K::Marca},
            {.membro = "guia_numero", .rotulo = "Guia"},
            {.membro = "financeiro_situacao", .rotulo = "Financeiro situação"},
            {.membro = "conferido", .rotulo = "Conferido", .tipo = K::Marca},
            {.membro = "faturado", .rotulo = "Faturado", .tipo = K::Marca}};
}

} // namespace

// Reads the current record of each table. The plan name comes from the plans list's
// "PlanoETabela", everything else from the procedure. donoId, planoDeSaudeId and
// quantidadeAutorizada keep their defaults (0, absent, 0) for the caller to fill.
TNovaAutorizacao AutorizacaoDoProcedimento(const TMemoryTable& planos,
                                           const TMemoryTable& procedimentos) {
    TNovaAutorizacao nova;
    nova.planoDeSaudeNome = planos.field("PlanoETabela").asString();
    nova.planoDeSaudeTabelaId = procedimentos.field("plano_de_saude_tabela_id").asInteger();
    nova.descricao = procedimentos.field("descricao").asString();
    nova.fator = procedimentos.field("fator").asFloat();
    nova.quantidade = procedimentos.field("quantidade").asInteger();
    // The value is kept as whole cents, the unit that CorpoDaAutorizacao's amountCents writes
    // back.
    nova.valorCents = procedimentos.field("valor").asCents();
    nova.tipoProcedimento = procedimentos.field("tipo_procedimento").asString();
    nova.codigoTuss = procedimentos.field("codigo_tuss").asString();
    nova.faturarGuia = procedimentos.field("faturar_guia").asBoolean();
    return nova;
}

TMemoryTable* NovaTabelaDeAutorizacoes(const TDonoDasAutorizacoes& dono, QObject* parent) {
    TMemoryTable* tabela = NovaTabela(TabelaDasAutorizacoes(dono), parent);
    // The action cells are plain text fields added after the declared ones; their names match the
    // action columns of ColunasDasAutorizacoes and the texts that CarregarAutorizacoes writes.
    for (const char* acao : {"receber", "salvar", "apagar"})
        tabela->addField(acao, TFieldType::Text);
    return tabela;
}

TMemoryTable* NovaTabelaDaGuia(QObject* parent) {
    // A guide's list is always the surgery's declaration. It adds the two fields the guide dialog
    // reads, the row's state and the group-row flag.
    TMemoryTable* tabela = NovaTabelaDeAutorizacoes(AutorizacoesDaCirurgia, parent);
    tabela->addField("situacao", TFieldType::Text);
    tabela->addField("grupo", TFieldType::Boolean);
    return tabela;
}

void CarregarAutorizacoes(TMemoryTable& tabela, const QByteArray& resposta,
                          const TDonoDasAutorizacoes& dono) {
    {
        // The grid is reset once, by the load.
        const QSignalBlocker semTela(&tabela);
        // The blocker's scope closes before appendJson, so the rows that are appended do signal
        // the grid.
        tabela.emptyTable();
    }
    // The callback runs once for each appended row and fills that row's action texts.
    tabela.appendJson(resposta, [&tabela, &dono](const QJsonObject&) {
        const TField& guia = tabela.field("faturar_guia");
        // Three cases: a null flag gives the owner's text ("Receber" for an appointment, empty for
        // a surgery), true gives "Guia SADT", false gives "Receber".
        tabela.field("receber").setValue(guia.isNull()      ? dono.receberSemFaturarGuia
                                         : guia.asBoolean() ? QStringLiteral("Guia SADT")
                                                            : QStringLiteral("Receber"));
        tabela.field("salvar").setValue(QStringLiteral("Salvar"));
        tabela.field("apagar").setValue(QStringLiteral("Apagar"));
    });
    tabela.first();
}

QList<TGridColumn> ColunasDasAutorizacoes(const TAcoesDasAutorizacoes& acoes) {
    QList<TGridColumn> colunas{
        TGridColumn::data("codigo_tuss", "Código TUSS").setWidth(100),
        TGridColumn::data("plano_de_saude_nome", "Plano de saúde").setWidth(180).setPeso(2),
        TGridColumn::data("descricao", "Procedimento").setWidth(240).setPeso(3),
        TGridColumn::data("quantidade", "Q Solic").setWidth(60).setEditable(acoes.editavel),
        TGridColumn::data("quantidade_autorizada", "Q aut")
            .setWidth(60)
            .setEditable(acoes.editavel)};
    // Only the editable (surgery) list has a factor column, and there it is always editable.
    if (acoes.editavel)
        colunas << TGridColumn::data("fator", "Fator").setWidth(60).setEditable();
    colunas
        << TGridColumn::data("valor", "Valor unitário").setWidth(100).setEditable(acoes.editavel)
        << TGridColumn::action("receber", "", acoes.receber)
               .setWidth(90)
               .setRoleData(
                   // "Receber" and "Guia SADT" in white on green, in the list's own weight.
                   CelulaDeAcao(QColor(0x2e, 0x7d, 0x32), {.negrito = false}))
        << ColunaSalvar(acoes.salvar).setRoleData(nullptr)
        << TGridColumn::action("apagar", "", acoes.apagar).setWidth(60);
    return colunas;
}

QByteArray CorpoDaAutorizacao(const TDonoDasAutorizacoes& dono, const TNovaAutorizacao& nova) {
    // Numbers with a point whatever the computer's language: the writer never reads the locale.
    JsonObjectWriter corpo = dono.corpoEspacado ? JsonObjectWriter::Spaced() : JsonObjectWriter();
    corpo.integer(dono.coluna, nova.donoId);
    // An absent plan id leaves the member out of the body entirely, rather than sending 0.
    if (nova.planoDeSaudeId)
        corpo.integer("plano_de_saude_id", *nova.planoDeSaudeId);
    return corpo.text("plano_de_saude_nome", nova.planoDeSaudeNome)
        .integer("plano_de_saude_tabela_id", nova.planoDeSaudeTabelaId)
        .text("descricao", nova.descricao)
        .amount("fator", nova.fator)
        .integer("quantidade", nova.quantidade)
        .integer("quantidade_autorizada", nova.quantidadeAutorizada)
        .amountCents("valor", nova.valorCents)
        .text("tipo_procedimento", nova.tipoProcedimento)
        .text("codigo_tuss", nova.codigoTuss)
        .text("faturar_guia", nova.faturarGuia ? "true" : "false")
        .toJson();
}

// A function-local static: the declaration is built on the first call and the same object is
// returned afterwards.
const TTabelaGravada& TabelaDeAutorizacoesDaCirurgia() {
    static const TTabelaGravada tabela{.tabela = AutorizacoesDaCirurgia.tabela,
                                       .este = "Este procedimento",
                                       .colunas = ColunasDaAutorizacao(AutorizacoesDaCirurgia)};
    return tabela;
}

namespace {

// Calling RegistrarTabela in this initialiser registers the declaration at start-up. The flag
// itself is never read.
const bool tabelaDeAutorizacoesDaCirurgiaRegistrada =
    RegistrarTabela(&TabelaDeAutorizacoesDaCirurgia);

} // namespace

// Any owner that is not the surgery's gets the appointment's declaration.
const TTabelaGravada& TabelaDasAutorizacoes(const TDonoDasAutorizacoes& dono) {
    return dono.tabela == AutorizacoesDaCirurgia.tabela ? TabelaDeAutorizacoesDaCirurgia()
                                                        : TabelaDeAutorizacoesDoAgendamento();
}

TMemoryTable* NovaListaDeAutorizacoesDaCirurgia(QObject* parent, const QStringList& acoes) {
    TMemoryTable* autorizacoes = NovaTabela(TabelaDeAutorizacoesDaCirurgia(), parent);
    // Each name in acoes becomes a text field after the declared ones, in the order given.
    for (const QString& acao : acoes)
        autorizacoes->addField(acao, TFieldType::Text);
    return autorizacoes;
}

TGravacao GravarAutorizacaoNaConferencia(const TMemoryTable& t) {
    // Turns a tick into the quoted text the body carries, "true" or "false".
    const auto logico = [&t](const char* campo) {
        return t.field(campo).asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    };
    // The row as the list loaded it and a body holding the six members the conference edits both
    // go to GravarLinha.
    return GravarLinha(
        TabelaDeAutorizacoesDaCirurgia(), LinhaCarregada(t, TabelaDeAutorizacoesDaCirurgia()),
        JsonObjectWriter::Spaced()
            .integer("quantidade", t.field("quantidade").asInteger())
            .integer("quantidade_autorizada", t.field("quantidade_autorizada").asInteger())
            .amount("fator", t.field("fator").asFloat())
            .amountCents("valor", t.field("valor").asCents())
            .text("conferido", logico("conferido"))
            .text("faturado", logico("faturado"))
            .toJson());
}

TGravacao GravarAutorizacaoNaCirurgia(const TMemoryTable& t) {
    // The dialog shows neither tick of the conference: a change of one elsewhere is none of its
    // messages' business.
    TLinhaCarregada carregada = LinhaCarregada(t, TabelaDeAutorizacoesDaCirurgia());
    carregada.valores.remove("conferido");
    carregada.valores.remove("faturado");
    // The body carries only the unit value, the factor and the two quantities, the members the
    // surgery dialog corrects.
    return GravarLinha(
        TabelaDeAutorizacoesDaCirurgia(), carregada,
        JsonObjectWriter::Spaced()
            .amountCents("valor", t.field("valor").asCents())
            .amount("fator", t.field("fator").asFloat())
            .integer("quantidade", t.field("quantidade").asInteger())
            .integer("quantidade_autorizada", t.field("quantidade_autorizada").asInteger())
            .toJson());
}

TGravacao ApagarAutorizacaoDaCirurgia(const TMemoryTable& t) {
    // The delete names the row as the list read it, taken from the current record.
    return ApagarLinha(TabelaDeAutorizacoesDaCirurgia(),
                       LinhaCarregada(t, TabelaDeAutorizacoesDaCirurgia()));
}

QString ConsultaDasAutorizacoes(const TDonoDasAutorizacoes& dono, qint64 donoId) {
    // For example, the appointment owner with id 42 gives
    // "agendamentos_autorizacoes?agendamento_id=eq.42&select=*".
    return dono.tabela + '?' + dono.coluna + "=eq." + QString::number(donoId) + "&select=*";
}

namespace {

const bool tabelaDeAutorizacoesDoAgendamentoRegistrada =
    RegistrarTabela(&TabelaDeAutorizacoesDoAgendamento);

} // namespace

RestResponse GetAutorizacoes(const TDonoDasAutorizacoes& dono, qint64 donoId) {
    // The reply is returned as read; checking its status is left to the caller.
    return Ler(ConsultaDasAutorizacoes(dono, donoId));
}

// TVersao::Nenhuma: an appointment's rows carry no version, unlike the surgery's declaration,
// which keeps the default.
const TTabelaGravada& TabelaDeAutorizacoesDoAgendamento() {
    static const TTabelaGravada tabela{.tabela = AutorizacoesDoAgendamento.tabela,
                                       .este = "Este procedimento",
                                       .versao = TVersao::Nenhuma,
                                       .colunas = ColunasDaAutorizacao(AutorizacoesDoAgendamento)};
    return tabela;
}

TGravacao ApagarAutorizacaoDoAgendamento(qint64 id) {
    // Only the id is known here, so the row handed to ApagarLinha has empty second and third
    // members.
    return ApagarLinha(TabelaDeAutorizacoesDoAgendamento(), {id, {}, {}});
}

TGravacao InserirAutorizacao(const TDonoDasAutorizacoes& dono, const TNovaAutorizacao& nova) {
    // The declaration comes from the owner's table and the body from CorpoDaAutorizacao, so both
    // owners share one insert path.
    return InserirLinha(TabelaDasAutorizacoes(dono), CorpoDaAutorizacao(dono, nova));
}
