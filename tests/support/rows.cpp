#include "support/rows.h"

#include "support/pgsession.h"

namespace Rows {

Row::Row(PgSession& db, const char* table, const char* key)
    : m_db(&db), m_table(table), m_key(key) {}

void Row::set(const QString& column, const QString& value) {
    for (auto& [name, bound] : m_values) {
        if (name == column) {
            bound = value;
            return;
        }
    }
    m_values.append({column, value});
}

QString Row::insert() {
    QStringList columns, placeholders, values, updates;
    for (const auto& [column, value] : m_values) {
        // Quoted: some column names begin with a digit.
        columns << QString("\"%1\"").arg(column);
        values << value;
        placeholders << "$" + QString::number(values.size());
        updates << QString("%1 = excluded.%1").arg(columns.last());
    }
    QString sql = "insert into " + m_table;
    sql += columns.isEmpty()
               ? QString(" default values")
               : " (" + columns.join(", ") + ") values (" + placeholders.join(", ") + ")";
    if (m_replace)
        sql += QString(" on conflict (\"%1\") do update set %2").arg(m_key, updates.join(", "));
    return m_db->scalar(sql + QString(" returning \"%1\"").arg(m_key), values);
}

Agenda::Agenda(PgSession& db) : Builder(db, "agendas") {
    set("ativo", "false");
}

AgendaHorario::AgendaHorario(PgSession& db, const QString& agenda)
    : Builder(db, "agendas_horarios") {
    set("agendas", agenda);
}

AgendaHorario& AgendaHorario::semana(const QString& inicial, const QString& termino, int intervalo,
                                     const QStringList& fechados) {
    for (const QString dia :
         {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"}) {
        set(dia + "_inicial", inicial);
        set(dia + "_final", termino);
        set(dia + "_intervalo", QString::number(intervalo));
        set(dia + "_horarios_fechados", "{" + fechados.join(',') + "}");
    }
    return *this;
}

AgendaHorarioExtra::AgendaHorarioExtra(PgSession& db, const QString& agenda)
    : Builder(db, "agendas_horarios_extras") {
    set("agenda_id", agenda);
}

Agendamento::Agendamento(PgSession& db, const QString& agenda) : Builder(db, "agendamentos") {
    set("agenda_id", agenda);
}

AgendamentoTipo::AgendamentoTipo(PgSession& db) : Builder(db, "agendamentos_tipos") {}

Paciente::Paciente(PgSession& db) : Builder(db, "pacientes") {}

PlanoDeSaude::PlanoDeSaude(PgSession& db) : Builder(db, "plano_de_saude") {
    set("nome", "Plano");
}

PlanoDeSaudeTabela::PlanoDeSaudeTabela(PgSession& db, const QString& plano)
    : Builder(db, "plano_de_saude_tabelas") {
    set("plano_de_saude_id", plano);
    set("descricao", "Tabela");
}

PlanoDeSaudeProcedimento::PlanoDeSaudeProcedimento(PgSession& db)
    : Builder(db, "plano_de_saude_procedimentos") {
    set("descricao", "Procedimento");
}

Prontuario::Prontuario(PgSession& db, const QString& agendamento) : Builder(db, "prontuario") {
    set("agendamento_id", agendamento);
}

ProntuarioMedicamento::ProntuarioMedicamento(PgSession& db, const QString& paciente)
    : Builder(db, "prontuario_medicamentos") {
    set("paciente_id", paciente);
}

ProntuarioExame::ProntuarioExame(PgSession& db, const QString& paciente)
    : Builder(db, "prontuario_exames") {
    set("paciente_id", paciente);
}

// "now" is the database's own clock, read when the row is inserted.
Cirurgia::Cirurgia(PgSession& db) : Builder(db, "cirurgias") {
    set("horario", "now");
}

CirurgiaAutorizacao::CirurgiaAutorizacao(PgSession& db, const QString& cirurgia)
    : Builder(db, "cirurgia_autorizacoes") {
    set("cirurgia_id", cirurgia);
}

CirurgiaTaxa::CirurgiaTaxa(PgSession& db, const QString& cirurgia) : Builder(db, "cirurgia_taxas") {
    set("cirurgia_id", cirurgia);
}

CirurgiaPagamento::CirurgiaPagamento(PgSession& db, const QString& cirurgia)
    : Builder(db, "cirurgia_pagamento") {
    set("cirurgia_id", cirurgia);
}

CirurgiaRepasse::CirurgiaRepasse(PgSession& db, const QString& cirurgia, const QString& usuario)
    : Builder(db, "cirurgia_repasse") {
    set("cirurgia_id", cirurgia);
    set("user_id", usuario);
}

Reembolso::Reembolso(PgSession& db, const QString& profissional) : Builder(db, "reembolsos") {
    set("profissional", profissional);
}

TipoCirurgiaTaxa::TipoCirurgiaTaxa(PgSession& db) : Builder(db, "tipo_cirurgia_taxas") {}

TipoCirurgiaProduto::TipoCirurgiaProduto(PgSession& db, const QString& tipo, const QString& produto)
    : Builder(db, "tipo_cirurgia_produtos") {
    set("tipo_cirurgia_taxas_id", tipo);
    set("produto_id", produto);
}

TipoPagamento::TipoPagamento(PgSession& db) : Builder(db, "tipo_pagamento") {}

ContaRecebimento::ContaRecebimento(PgSession& db) : Builder(db, "contas_recebimento") {}

// "today" is the database's date in the clinic's zone, whatever the test machine's clock says.
Extrato::Extrato(PgSession& db, const QString& conta) : Builder(db, "extrato") {
    set("conta_id", conta);
    set("data", "today");
    set("valor", "0");
}

Produto::Produto(PgSession& db) : Builder(db, "produtos") {
    set("descricao", "Produto");
}

ProdutoEstoque::ProdutoEstoque(PgSession& db, const QString& produto)
    : Builder(db, "produtos_estoque") {
    set("produto_id", produto);
}

CirurgiaProduto::CirurgiaProduto(PgSession& db, const QString& cirurgia, const QString& produto)
    : Builder(db, "cirurgia_produtos") {
    set("cirurgia_id", cirurgia);
    set("produto_id", produto);
    set("quantidade", "1");
}

ProdutoSaida::ProdutoSaida(PgSession& db, const QString& produto) : Builder(db, "produtos_saida") {
    set("produto_id", produto);
    set("data", "today");
    set("quantidade", "1");
}

ProdutoFabricante::ProdutoFabricante(PgSession& db) : Builder(db, "produtos_fabricantes") {
    set("razao_social", "Fabricante");
}

LocalCep::LocalCep(PgSession& db, const QString& cep) : Builder(db, "standin.local_ceps", "cep") {
    set("cep", cep);
    replaceExisting();
}

} // namespace Rows
