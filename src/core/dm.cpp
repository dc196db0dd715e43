#include "core/dm.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/rest.h"
#include "core/runstate.h"
#include "core/tabelasdoscadastros.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"

#include <functional>

TDM* dm::DM = nullptr;

std::optional<TSortedTextList> dm::listaPlanosDeSaude;
std::optional<TSortedTextList> dm::listaCirurgias;
std::optional<TSortedTextList> dm::listaTiposPagamentos;
std::optional<TSortedTextList> dm::listaContasRecebimento;
std::optional<TSortedTextList> dm::listaMedicos;
std::optional<TSortedTextList> dm::ListaAgendamentosTipos;
QList<int> dm::IdDasTabelasDoProcedimentosNoDataSet;

namespace {

// The data module itself belongs to the application object; a reset only forgets it.
void clearDm() {
    using namespace dm;
    DM = nullptr;
    for (auto* lista : {&listaPlanosDeSaude, &listaCirurgias, &listaTiposPagamentos,
                        &listaContasRecebimento, &listaMedicos, &ListaAgendamentosTipos})
        lista->reset();
    IdDasTabelasDoProcedimentosNoDataSet.clear();
}

const bool dmRegistered = runstate::Register(&clearDm);

} // namespace

namespace {

using T = TFieldType;

TMemoryTable* table(const char* name, std::initializer_list<TFieldDef> fields, QObject* parent) {
    auto* t = new TMemoryTable(fields, parent);
    t->setObjectName(name);
    return t;
}

// A register's list, with the fields of its declaration.
TMemoryTable* declarada(const char* name, const TTabelaGravada& tabela, QObject* parent) {
    TMemoryTable* t = NovaTabela(tabela, parent);
    t->setObjectName(name);
    return t;
}

// A list that is built anew by each load.
TSortedTextList& novaLista(std::optional<TSortedTextList>& lista) {
    lista.emplace();
    return *lista;
}

// The doctors and appointment types keep their list object and start it with an empty entry,
// which the boxes show as "none chosen".
TSortedTextList& listaComEntradaVazia(std::optional<TSortedTextList>& lista) {
    if (!lista)
        lista.emplace();
    lista->clear();
    lista->add(QString());
    return *lista;
}

// Replaces a table's rows with the reply's, adding each row's `campoDaLista` to `lista`
// (`preencher` sets the fields the reply does not carry), then sorts on `ordem` and makes the
// first row current.
void recarregar(TMemoryTable* tabela, const QByteArray& body, TSortedTextList& lista,
                const QString& campoDaLista, const QString& ordem,
                const std::function<void()>& preencher = {}) {
    tabela->emptyTable();
    tabela->appendJson(JsonParseArray(body), [&](const QJsonObject&) {
        if (preencher)
            preencher();
        lista.add(tabela->field(campoDaLista).asString());
    });
    tabela->sortOnFields(QStringList{ordem});
    tabela->first();
}

} // namespace

TDM::TDM(QObject* parent)
    : QObject(parent), mTipoCirurgiaTaxas(table("mTipoCirurgiaTaxas",
                                                {{"id", T::Integer},
                                                 {"descricao", T::Text},
                                                 {"valor", T::Money},
                                                 {"salvar", T::Text},
                                                 {"apagar", T::Text},
                                                 {"ativo", T::Boolean}},
                                                this)),
      mPlanosDeSaude(table("mPlanosDeSaude",
                           {{"plano_de_saude_tabelas_id", T::Integer, "id"},
                            {"plano_de_saude_id", T::Integer, "plano_de_saude.id"},
                            {"plano_de_saude_nome", T::Text, "plano_de_saude.nome"},
                            {"PlanoETabela", T::Text}},
                           this)),
      mProcedimentos(table("mProcedimentos",
                           {{"id", T::Integer},
                            {"fator", T::Float},
                            {"quantidade", T::Integer},
                            {"valor", T::Money},
                            {"codigo_tuss", T::Text},
                            {"plano_de_saude_tabela_id", T::Integer},
                            {"tipo_procedimento", T::Text},
                            {"plano_de_saude_id", T::Integer},
                            {"descricao", T::Text},
                            {"faturar_guia", T::Boolean},
                            {"adicionar", T::Text},
                            {"ordem", T::Integer}},
                           this)),
      mTipoPagamento(declarada("mTipoPagamento", TabelaDeTiposDePagamento(), this)),
      mContasRecebimento(declarada("mContasRecebimento", TabelaDeContasDeRecebimento(), this)),
      mListaDeMedicos(table("mListaDeMedicos",
                            {{"user_id", T::Text, "user_id.id"},
                             {"username", T::Text, "user_id.username"},
                             {"conselho_profissional", T::Text, "user_id.conselho_profissional"}},
                            this)),
      mAgendamentosTipos(table("mAgendamentosTipos",
                               {{"id", T::Integer},
                                {"tipo_procedimento", T::Text},
                                {"cor", T::Text},
                                {"descricao", T::Text},
                                {"icone", T::Text},
                                {"ordem", T::Integer},
                                {"ativo", T::Boolean}},
                               this)),
      bProcedimentos(table("bProcedimentos", {{"id", T::Integer}, {"descricao", T::Text}}, this)),
      SQLite3Conn("SQLite3Conn"), SQLTransaction(SQLite3Conn), sqlQ(SQLite3Conn, SQLTransaction) {}

void TDM::Get_AgendamentosTipos() {
    LerJuntas({LeituraDosAgendamentosTipos()});
}

TLeituraJunta TDM::LeituraDosAgendamentosTipos() {
    return {"agendamentos_tipos", [this](const RestResponse& r) {
                if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    CarregarLista_AgendamentosTiposNoDataSet(r.body);
                return true;
            }};
}

void TDM::Get_PlanosDeSaude_DM() {
    LerJuntas({LeituraDosPlanosDeSaude_DM()});
}

TLeituraJunta TDM::LeituraDosPlanosDeSaude_DM() {
    return LeituraDeUmaLista(
        "plano_de_saude_tabelas?select=*,plano_de_saude(id,nome,ativo)",
        [this](const QByteArray& linhas) { Carregar_ListaDePlanosDeSaude_NoDataSet(linhas); });
}

void TDM::Get_PlanosDeSaudeProcedimentos_DM(int planoDeSaudeTabelasId) {
    if (dm::IdDasTabelasDoProcedimentosNoDataSet.contains(planoDeSaudeTabelasId))
        return;
    const RestResponse r =
        Ler("plano_de_saude_procedimentos?plano_de_saude_tabela_id=eq." +
            QString::number(planoDeSaudeTabelasId) + "&select=*" + "&order=ordem.nullslast");
    // A table without procedures is not recorded, so it is asked again next time.
    if (r.status == 200 && Carregar_ListaDePlanosDeSaudeProcedimentos_NoDataSet(r.body) > 0)
        dm::IdDasTabelasDoProcedimentosNoDataSet.append(planoDeSaudeTabelasId);
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

void TDM::Filtrar_Procedimentos(int planoDeSaudeTabelasId) {
    mProcedimentos->setFilter([planoDeSaudeTabelasId](const TRecordView& row) {
        return row.asInteger("plano_de_saude_tabela_id") == planoDeSaudeTabelasId;
    });
    mProcedimentos->first();
}

void TDM::GetTipoCirurgiaTaxas() {
    LerJuntas({LeituraDeTipoCirurgiaTaxas()});
}

TLeituraJunta TDM::LeituraDeTipoCirurgiaTaxas() {
    return LeituraDeUmaLista(
        "tipo_cirurgia_taxas?select=*&ativo=is.true",
        [this](const QByteArray& linhas) { CarregarTipoCirurgiaTaxasNoDataSet(linhas); });
}

void TDM::ApagarCirurgiaTaxas(qint64 id) {
    const RestResponse r = RestDelete("cirurgia_taxas?id=eq." + QString::number(id), true);
    if (r.status == 200 || r.status == 204)
        return;
    if (r.status == 400)
        Dialogs::Message("Erro ao excluir registro." + QString::number(id));
    else
        GetRestError("delete", r.status, QString::fromUtf8(r.body));
}

void TDM::Get_TipoPagamento() {
    LerJuntas({LeituraDosTiposDePagamento()});
}

TLeituraJunta TDM::LeituraDosTiposDePagamento() {
    return LeituraDeUmaLista("tipo_pagamento?select=*", [this](const QByteArray& linhas) {
        Carregar_TiposDePagamentoNoDataSet(linhas);
    });
}

void TDM::Get_ContasRecebimento() {
    LerJuntas({LeituraDasContasRecebimento()});
}

TLeituraJunta TDM::LeituraDasContasRecebimento() {
    return LeituraDeUmaLista("contas_recebimento?select=*", [this](const QByteArray& linhas) {
        Carregar_ContasRecebimentoNoDataSet(linhas);
    });
}

void TDM::Get_ListaDeMedicos() {
    const RestResponse r =
        Ler("user_roles?role=eq." + EncodeUrl("Médico") + "&select=id,role,user_id(*)");
    if (r.status == 200)
        CarregarLista_DeMedicosNoDataSet(r.body);
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

void TDM::CarregarLista_AgendamentosTiposNoDataSet(const QByteArray& body) {
    recarregar(mAgendamentosTipos, body, listaComEntradaVazia(dm::ListaAgendamentosTipos),
               "descricao", "tipo_procedimento");
}

void TDM::Carregar_ListaDePlanosDeSaude_NoDataSet(const QByteArray& body) {
    TSortedTextList& lista = novaLista(dm::listaPlanosDeSaude);
    mPlanosDeSaude->emptyTable();
    mPlanosDeSaude->appendJson(JsonParseArray(body), [&](const QJsonObject& row) {
        const QString texto = mPlanosDeSaude->field("plano_de_saude_nome").asString() + "-" +
                              JsonText(row, "descricao");
        mPlanosDeSaude->field("PlanoETabela").setValue(texto);
        // A closed plan or table stays in the table, for the rows that hold it, but is offered
        // as a choice no more.
        if (JsonBool(row, "ativo", true) && JsonBool(row, "plano_de_saude.ativo", true))
            lista.add(texto);
    });
    mPlanosDeSaude->sortOnFields(QStringList{"PlanoETabela"});
    mPlanosDeSaude->first();
}

int TDM::Carregar_ListaDePlanosDeSaudeProcedimentos_NoDataSet(const QByteArray& body) {
    const QJsonArray procedimentos = JsonParseArray(body);
    mProcedimentos->appendJson(procedimentos, [this](const QJsonObject&) {
        mProcedimentos->field("adicionar").setValue("+");
    });
    mProcedimentos->first();
    return int(procedimentos.size());
}

void TDM::CarregarTipoCirurgiaTaxasNoDataSet(const QByteArray& body) {
    recarregar(mTipoCirurgiaTaxas, body, novaLista(dm::listaCirurgias), "descricao", "descricao",
               [this] {
                   mTipoCirurgiaTaxas->field("salvar").setValue("Salvar");
                   mTipoCirurgiaTaxas->field("apagar").setValue("Apagar");
               });
}

void TDM::Carregar_TiposDePagamentoNoDataSet(const QByteArray& body) {
    recarregar(mTipoPagamento, body, novaLista(dm::listaTiposPagamentos), "descricao", "descricao");
}

void TDM::Carregar_ContasRecebimentoNoDataSet(const QByteArray& body) {
    recarregar(mContasRecebimento, body, novaLista(dm::listaContasRecebimento), "descricao",
               "descricao");
}

void TDM::CarregarLista_DeMedicosNoDataSet(const QByteArray& body) {
    recarregar(mListaDeMedicos, body, listaComEntradaVazia(dm::listaMedicos), "username",
               "username");
}
