#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class PgSession;

// Rows of the back end's tables for tests and benchmarks, one builder per table:
//
//     const QString agenda = Rows::Agenda(db).nome("Dr X").ordem(1).insert();
//     Rows::Agendamento(db, agenda).date("2024-05-10").horario("09:00").insert();
//
// A builder fills the columns the schema requires, so a test names only the values it is
// about, and a new required column means editing its builder here. References a row cannot go
// without are constructor arguments. Values are bound, never written into the statement; a
// setter names its column unless its comment says otherwise. Setters are [[nodiscard]] so that a
// builder whose insert() was forgotten does not compile quietly.
namespace Rows {

// One row of one table, inserted as the superuser (outside row-level security).
class Row {
public:
    // Inserts the row and returns its key (the new id); throws when the database refuses it.
    QString insert();

protected:
    Row(PgSession& db, const char* table, const char* key = "id");
    // A later value of a column replaces the earlier one (a builder's default).
    void set(const QString& column, const QString& value);
    // insert() writes over a row already holding the key instead of failing.
    void replaceExisting() { m_replace = true; }

private:
    PgSession* m_db;
    QString m_table;
    QString m_key;
    bool m_replace = false;
    QList<std::pair<QString, QString>> m_values; // column, value
};

// The setters' common step: set the column, hand back the builder for the next call.
template <class Self> class Builder : public Row {
protected:
    using Row::Row;
    Self& with(const char* column, const QString& value) {
        set(column, value);
        return static_cast<Self&>(*this);
    }
    Self& with(const char* column, int value) { return with(column, QString::number(value)); }
    Self& with(const char* column, bool value) {
        return with(column, QString(value ? "true" : "false"));
    }
};

// agendas. Inactive unless asked: the boards of tests running beside list every active agenda.
class Agenda : public Builder<Agenda> {
public:
    explicit Agenda(PgSession& db);
    // profissional_nome
    [[nodiscard]] Agenda& nome(const QString& v) { return with("profissional_nome", v); }
    [[nodiscard]] Agenda& userId(const QString& v) { return with("user_id", v); }
    [[nodiscard]] Agenda& ordem(int v) { return with("ordem", v); }
    [[nodiscard]] Agenda& ativo(bool v) { return with("ativo", v); }
};

// agendas_horarios: a schedule of an agenda, from its inicio on.
class AgendaHorario : public Builder<AgendaHorario> {
public:
    AgendaHorario(PgSession& db, const QString& agenda);
    [[nodiscard]] AgendaHorario& inicio(const QString& v) { return with("inicio", v); }
    // The same hours on every day of the week: <day>_inicial, <day>_final, <day>_intervalo (in
    // minutes) and <day>_horarios_fechados.
    [[nodiscard]] AgendaHorario& semana(const QString& inicial, const QString& termino,
                                        int intervalo, const QStringList& fechados);
};

// agendas_horarios_extras: an extra slot of an agenda.
class AgendaHorarioExtra : public Builder<AgendaHorarioExtra> {
public:
    AgendaHorarioExtra(PgSession& db, const QString& agenda);
    [[nodiscard]] AgendaHorarioExtra& data(const QString& v) { return with("data", v); }
    [[nodiscard]] AgendaHorarioExtra& horario(const QString& v) { return with("horario", v); }
};

// agendamentos: an appointment in an agenda.
class Agendamento : public Builder<Agendamento> {
public:
    Agendamento(PgSession& db, const QString& agenda);
    [[nodiscard]] Agendamento& pacienteId(const QString& v) { return with("paciente_id", v); }
    [[nodiscard]] Agendamento& pacienteNome(const QString& v) { return with("paciente_nome", v); }
    [[nodiscard]] Agendamento& userId(const QString& v) { return with("user_id", v); }
    [[nodiscard]] Agendamento& telefone(const QString& v) { return with("telefone", v); }
    [[nodiscard]] Agendamento& date(const QString& v) { return with("date", v); }
    [[nodiscard]] Agendamento& horario(const QString& v) { return with("horario", v); }
    [[nodiscard]] Agendamento& situacaoAtendimento(const QString& v) {
        return with("situacao_atendimento", v);
    }
    [[nodiscard]] Agendamento& agendamentoTipo(const QString& v) {
        return with("agendamento_tipo", v);
    }
    [[nodiscard]] Agendamento& planoSaudeTabelaId(const QString& v) {
        return with("plano_saude_tabela_id", v);
    }
    [[nodiscard]] Agendamento& deletedAt(const QString& v) { return with("deleted_at", v); }
    [[nodiscard]] Agendamento& createdAt(const QString& v) { return with("created_at", v); }
};

// agendamentos_tipos
class AgendamentoTipo : public Builder<AgendamentoTipo> {
public:
    explicit AgendamentoTipo(PgSession& db);
    [[nodiscard]] AgendamentoTipo& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] AgendamentoTipo& cor(const QString& v) { return with("cor", v); }
    [[nodiscard]] AgendamentoTipo& tipoProcedimento(const QString& v) {
        return with("tipo_procedimento", v);
    }
    [[nodiscard]] AgendamentoTipo& ordem(int v) { return with("ordem", v); }
};

// pacientes
class Paciente : public Builder<Paciente> {
public:
    explicit Paciente(PgSession& db);
    [[nodiscard]] Paciente& nome(const QString& v) { return with("nome", v); }
    [[nodiscard]] Paciente& telefoneCelular(const QString& v) {
        return with("telefone_celular", v);
    }
    [[nodiscard]] Paciente& dataNascimento(const QString& v) { return with("data_nascimento", v); }
    [[nodiscard]] Paciente& obs(const QString& v) { return with("obs", v); }
};

// plano_de_saude
class PlanoDeSaude : public Builder<PlanoDeSaude> {
public:
    explicit PlanoDeSaude(PgSession& db);
    [[nodiscard]] PlanoDeSaude& nome(const QString& v) { return with("nome", v); }
};

// plano_de_saude_tabelas: a price table of a health plan.
class PlanoDeSaudeTabela : public Builder<PlanoDeSaudeTabela> {
public:
    PlanoDeSaudeTabela(PgSession& db, const QString& plano);
    [[nodiscard]] PlanoDeSaudeTabela& descricao(const QString& v) { return with("descricao", v); }
};

// plano_de_saude_procedimentos
class PlanoDeSaudeProcedimento : public Builder<PlanoDeSaudeProcedimento> {
public:
    explicit PlanoDeSaudeProcedimento(PgSession& db);
    [[nodiscard]] PlanoDeSaudeProcedimento& planoDeSaudeTabelaId(const QString& v) {
        return with("plano_de_saude_tabela_id", v);
    }
    [[nodiscard]] PlanoDeSaudeProcedimento& descricao(const QString& v) {
        return with("descricao", v);
    }
    [[nodiscard]] PlanoDeSaudeProcedimento& ordem(int v) { return with("ordem", v); }
    [[nodiscard]] PlanoDeSaudeProcedimento& valor(const QString& v) { return with("valor", v); }
    [[nodiscard]] PlanoDeSaudeProcedimento& quantidade(const QString& v) {
        return with("quantidade", v);
    }
};

// prontuario: the record of an appointment.
class Prontuario : public Builder<Prontuario> {
public:
    Prontuario(PgSession& db, const QString& agendamento);
    [[nodiscard]] Prontuario& pacienteId(const QString& v) { return with("paciente_id", v); }
    [[nodiscard]] Prontuario& agendaId(const QString& v) { return with("agenda_id", v); }
    [[nodiscard]] Prontuario& userId(const QString& v) { return with("user_id", v); }
    // Any text member of the record, named by its column: "esf_od", "adicao_oe", "oculos_obs"...
    [[nodiscard]] Prontuario& membro(const char* coluna, const QString& v) {
        return with(coluna, v);
    }
};

// prontuario_medicamentos: a medicine line of a patient's prescription page.
class ProntuarioMedicamento : public Builder<ProntuarioMedicamento> {
public:
    ProntuarioMedicamento(PgSession& db, const QString& paciente);
    [[nodiscard]] ProntuarioMedicamento& prontuarioId(const QString& v) {
        return with("prontuario_id", v);
    }
    [[nodiscard]] ProntuarioMedicamento& pagina(int v) { return with("pagina", v); }
    [[nodiscard]] ProntuarioMedicamento& titulo(const QString& v) { return with("titulo", v); }
    [[nodiscard]] ProntuarioMedicamento& data(const QString& v) { return with("data", v); }
    [[nodiscard]] ProntuarioMedicamento& via(const QString& v) { return with("via", v); }
    [[nodiscard]] ProntuarioMedicamento& medicamento(const QString& v) {
        return with("medicamento", v);
    }
    [[nodiscard]] ProntuarioMedicamento& posologia(const QString& v) {
        return with("posologia", v);
    }
};

// prontuario_exames: an exam requested for a patient.
class ProntuarioExame : public Builder<ProntuarioExame> {
public:
    ProntuarioExame(PgSession& db, const QString& paciente);
    [[nodiscard]] ProntuarioExame& exame(const QString& v) { return with("exame", v); }
    [[nodiscard]] ProntuarioExame& data(const QString& v) { return with("data", v); }
};

// A professional's templates: one builder for the four tables, alike in what tests set.
class Template : public Builder<Template> {
public:
    static Template medicamentos(PgSession& db) { return {db, "template_medicamentos"}; }
    static Template exames(PgSession& db) { return {db, "template_exames"}; }
    static Template atestados(PgSession& db) { return {db, "template_atestados"}; }
    static Template laudos(PgSession& db) { return {db, "template_laudos"}; }
    [[nodiscard]] Template& userId(const QString& v) { return with("user_id", v); }
    [[nodiscard]] Template& grupo(const QString& v) { return with("grupo", v); }
    [[nodiscard]] Template& via(const QString& v) { return with("via", v); }
    [[nodiscard]] Template& medicamento(const QString& v) { return with("medicamento", v); }
    [[nodiscard]] Template& posologia(const QString& v) { return with("posologia", v); }
    [[nodiscard]] Template& exame(const QString& v) { return with("exame", v); }
    [[nodiscard]] Template& titulo(const QString& v) { return with("titulo", v); }
    [[nodiscard]] Template& texto(const QString& v) { return with("texto", v); }

private:
    Template(PgSession& db, const char* table) : Builder(db, table) {}
};

// An issued certificate or report of a patient: one builder for the two tables.
class Documento : public Builder<Documento> {
public:
    static Documento atestado(PgSession& db, const QString& paciente) {
        return {db, "prontuario_atestados", paciente};
    }
    static Documento laudo(PgSession& db, const QString& paciente) {
        return {db, "prontuario_laudos", paciente};
    }
    [[nodiscard]] Documento& prontuarioId(const QString& v) { return with("prontuario_id", v); }
    [[nodiscard]] Documento& data(const QString& v) { return with("data", v); }
    [[nodiscard]] Documento& titulo(const QString& v) { return with("titulo", v); }
    [[nodiscard]] Documento& texto(const QString& v) { return with("texto", v); }
    // certificates only
    [[nodiscard]] Documento& cid(const QString& v) { return with("cid", v); }

private:
    Documento(PgSession& db, const char* table, const QString& paciente) : Builder(db, table) {
        set("paciente_id", paciente);
    }
};

// cirurgias. Booked for the moment of the insert unless asked.
class Cirurgia : public Builder<Cirurgia> {
public:
    explicit Cirurgia(PgSession& db);
    [[nodiscard]] Cirurgia& horario(const QString& v) { return with("horario", v); }
    [[nodiscard]] Cirurgia& pacienteId(const QString& v) { return with("paciente_id", v); }
    [[nodiscard]] Cirurgia& pacienteNome(const QString& v) { return with("paciente_nome", v); }
    [[nodiscard]] Cirurgia& profissional(const QString& v) { return with("profissional", v); }
    [[nodiscard]] Cirurgia& sala(const QString& v) { return with("sala", v); }
    // cirurgia: the surgery type's text
    [[nodiscard]] Cirurgia& tipo(const QString& v) { return with("cirurgia", v); }
    [[nodiscard]] Cirurgia& lateralidade(const QString& v) { return with("lateralidade", v); }
    [[nodiscard]] Cirurgia& material(const QString& v) { return with("material", v); }
    [[nodiscard]] Cirurgia& planoDeSaude(const QString& v) { return with("plano_de_saude", v); }
    [[nodiscard]] Cirurgia& telefoneCelular(const QString& v) {
        return with("telefone_celular", v);
    }
};

// cirurgia_autorizacoes: a procedure authorised for a surgery.
class CirurgiaAutorizacao : public Builder<CirurgiaAutorizacao> {
public:
    CirurgiaAutorizacao(PgSession& db, const QString& cirurgia);
    [[nodiscard]] CirurgiaAutorizacao& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] CirurgiaAutorizacao& valor(const QString& v) { return with("valor", v); }
    [[nodiscard]] CirurgiaAutorizacao& conferido(bool v) { return with("conferido", v); }
};

// cirurgia_taxas: a room fee of a surgery.
class CirurgiaTaxa : public Builder<CirurgiaTaxa> {
public:
    CirurgiaTaxa(PgSession& db, const QString& cirurgia);
    [[nodiscard]] CirurgiaTaxa& tipoCirurgiaTaxaId(const QString& v) {
        return with("tipo_cirurgia_taxa_id", v);
    }
    [[nodiscard]] CirurgiaTaxa& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] CirurgiaTaxa& valor(const QString& v) { return with("valor", v); }
};

// cirurgia_pagamento: a payment of a surgery.
class CirurgiaPagamento : public Builder<CirurgiaPagamento> {
public:
    CirurgiaPagamento(PgSession& db, const QString& cirurgia);
    [[nodiscard]] CirurgiaPagamento& valor(const QString& v) { return with("valor", v); }
    [[nodiscard]] CirurgiaPagamento& dataPagamento(const QString& v) {
        return with("data_pagamento", v);
    }
    [[nodiscard]] CirurgiaPagamento& tipoPagamento(const QString& v) {
        return with("tipo_pagamento", v);
    }
    [[nodiscard]] CirurgiaPagamento& conta(const QString& v) { return with("conta", v); }
};

// cirurgia_repasse: a payout of a surgery to a user.
class CirurgiaRepasse : public Builder<CirurgiaRepasse> {
public:
    CirurgiaRepasse(PgSession& db, const QString& cirurgia, const QString& usuario);
    [[nodiscard]] CirurgiaRepasse& data(const QString& v) { return with("data", v); }
    [[nodiscard]] CirurgiaRepasse& valor(const QString& v) { return with("valor", v); }
};

// reembolsos: a refund owed to a professional.
class Reembolso : public Builder<Reembolso> {
public:
    Reembolso(PgSession& db, const QString& profissional);
    [[nodiscard]] Reembolso& data(const QString& v) { return with("data", v); }
    [[nodiscard]] Reembolso& pago(bool v) { return with("pago", v); }
    [[nodiscard]] Reembolso& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] Reembolso& valor(const QString& v) { return with("valor", v); }
};

// tipo_cirurgia_taxas
class TipoCirurgiaTaxa : public Builder<TipoCirurgiaTaxa> {
public:
    explicit TipoCirurgiaTaxa(PgSession& db);
    [[nodiscard]] TipoCirurgiaTaxa& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] TipoCirurgiaTaxa& valor(const QString& v) { return with("valor", v); }
    [[nodiscard]] TipoCirurgiaTaxa& ativo(bool v) { return with("ativo", v); }
};

// tipo_cirurgia_produtos: a standard material of a surgery type.
class TipoCirurgiaProduto : public Builder<TipoCirurgiaProduto> {
public:
    TipoCirurgiaProduto(PgSession& db, const QString& tipo, const QString& produto);
    [[nodiscard]] TipoCirurgiaProduto& quantidade(const QString& v) {
        return with("quantidade", v);
    }
};

// tipo_pagamento
class TipoPagamento : public Builder<TipoPagamento> {
public:
    explicit TipoPagamento(PgSession& db);
    [[nodiscard]] TipoPagamento& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] TipoPagamento& taxa01Percentual(const QString& v) {
        return with("taxa01_percentual", v);
    }
    [[nodiscard]] TipoPagamento& taxa02Valor(const QString& v) { return with("taxa02_valor", v); }
    [[nodiscard]] TipoPagamento& podeDividir(bool v) { return with("pode_dividir", v); }
};

// contas_recebimento
class ContaRecebimento : public Builder<ContaRecebimento> {
public:
    explicit ContaRecebimento(PgSession& db);
    [[nodiscard]] ContaRecebimento& descricao(const QString& v) { return with("descricao", v); }
};

// extrato: a bank statement line of a registered account, of today and of 0 unless asked.
class Extrato : public Builder<Extrato> {
public:
    Extrato(PgSession& db, const QString& conta);
    [[nodiscard]] Extrato& banco(const QString& v) { return with("banco", v); }
    [[nodiscard]] Extrato& fitid(const QString& v) { return with("fitid", v); }
    [[nodiscard]] Extrato& data(const QString& v) { return with("data", v); }
    [[nodiscard]] Extrato& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] Extrato& valor(const QString& v) { return with("valor", v); }
    [[nodiscard]] Extrato& condominio(bool v) { return with("condominio", v); }
    [[nodiscard]] Extrato& localDaDespesa(const QString& v) { return with("local_da_despesa", v); }
    [[nodiscard]] Extrato& tipoDeDespesa(const QString& v) { return with("tipo_de_despesa", v); }
};

// produtos
class Produto : public Builder<Produto> {
public:
    explicit Produto(PgSession& db);
    [[nodiscard]] Produto& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] Produto& avisoVencimento(int v) { return with("aviso_vencimento", v); }
    [[nodiscard]] Produto& ativo(bool v) { return with("ativo", v); }
    [[nodiscard]] Produto& formaFarmaceutica(const QString& v) {
        return with("forma_farmaceutica", v);
    }
    [[nodiscard]] Produto& conteudo(const QString& v) { return with("conteudo", v); }
    [[nodiscard]] Produto& conteudoApresentacao(const QString& v) {
        return with("conteudo_apresentacao", v);
    }
    [[nodiscard]] Produto& tipoProduto(const QString& v) { return with("tipo_produto", v); }
    [[nodiscard]] Produto& medControlado(bool v) { return with("med_controlado", v); }
};

// produtos_estoque: a batch of a product in stock.
class ProdutoEstoque : public Builder<ProdutoEstoque> {
public:
    ProdutoEstoque(PgSession& db, const QString& produto);
    [[nodiscard]] ProdutoEstoque& lote(const QString& v) { return with("lote", v); }
    [[nodiscard]] ProdutoEstoque& estoque(int v) { return with("estoque", v); }
    [[nodiscard]] ProdutoEstoque& dataValidade(const QString& v) {
        return with("data_validade", v);
    }
    [[nodiscard]] ProdutoEstoque& precoMedio(const QString& v) { return with("preco_medio", v); }
};

// cirurgia_produtos: a material used in a surgery, of one unit unless asked.
class CirurgiaProduto : public Builder<CirurgiaProduto> {
public:
    CirurgiaProduto(PgSession& db, const QString& cirurgia, const QString& produto);
    [[nodiscard]] CirurgiaProduto& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] CirurgiaProduto& lote(const QString& v) { return with("lote", v); }
    [[nodiscard]] CirurgiaProduto& produtoEstoqueId(const QString& v) {
        return with("produto_estoque_id", v);
    }
    [[nodiscard]] CirurgiaProduto& quantidade(const QString& v) { return with("quantidade", v); }
    [[nodiscard]] CirurgiaProduto& valorVenda(const QString& v) { return with("valor_venda", v); }
    [[nodiscard]] CirurgiaProduto& pago(bool v) { return with("produto_pago", v); }
};

// produtos_saida: a stock exit, for a surgery's material when one is named.
class ProdutoSaida : public Builder<ProdutoSaida> {
public:
    ProdutoSaida(PgSession& db, const QString& produto);
    [[nodiscard]] ProdutoSaida& cirurgiaId(const QString& v) { return with("cirurgia_id", v); }
    [[nodiscard]] ProdutoSaida& cirurgiaProdutoId(const QString& v) {
        return with("cirurgia_produto_id", v);
    }
    [[nodiscard]] ProdutoSaida& produtoEstoqueId(const QString& v) {
        return with("produto_estoque_id", v);
    }
    [[nodiscard]] ProdutoSaida& descricao(const QString& v) { return with("descricao", v); }
    [[nodiscard]] ProdutoSaida& lote(const QString& v) { return with("lote", v); }
    [[nodiscard]] ProdutoSaida& data(const QString& v) { return with("data", v); }
    [[nodiscard]] ProdutoSaida& quantidade(const QString& v) { return with("quantidade", v); }
    [[nodiscard]] ProdutoSaida& tipoDeSaida(const QString& v) { return with("tipo_de_saida", v); }
};

// produtos_fabricantes
class ProdutoFabricante : public Builder<ProdutoFabricante> {
public:
    explicit ProdutoFabricante(PgSession& db);
    [[nodiscard]] ProdutoFabricante& razaoSocial(const QString& v) {
        return with("razao_social", v);
    }
};

// standin.local_ceps: a postal code the stand-in answers. The table is not a test's own, so a
// code already there is written over; insert() returns the code.
class LocalCep : public Builder<LocalCep> {
public:
    LocalCep(PgSession& db, const QString& cep);
    [[nodiscard]] LocalCep& logradouro(const QString& v) { return with("logradouro", v); }
    [[nodiscard]] LocalCep& complemento(const QString& v) { return with("complemento", v); }
    [[nodiscard]] LocalCep& bairro(const QString& v) { return with("bairro", v); }
    [[nodiscard]] LocalCep& localidade(const QString& v) { return with("localidade", v); }
    [[nodiscard]] LocalCep& uf(const QString& v) { return with("uf", v); }
};

} // namespace Rows
