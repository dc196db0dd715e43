#include "shell/consulta.h"

#include "platform/memtable/memorytable.h"
#include "shell/criaragendas.h"

namespace {

const QString SelectAgendas =
    QStringLiteral("select=*,agendas_horarios(*),agendas_horarios_extras(*)");

QString Dia(const QDate& dia) {
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString ConsultaListaAgendas(const QDate& dia) {
    return QStringLiteral("agendas?") + SelectAgendas +
           QStringLiteral("&ativo=is.true&agendas_horarios_extras.data=eq.") + Dia(dia) +
           QStringLiteral("&order=ordem");
}

QString ConsultaAgendas(const QString& agendasExibidas, const QDate& dia) {
    return QStringLiteral("agendas?") + SelectAgendas + QStringLiteral("&id=in.") +
           agendasExibidas + QStringLiteral("&ativo=is.true&agendas_horarios_extras.data=eq.") +
           Dia(dia) + QStringLiteral("&order=ordem");
}

QString ConsultaAgendamentos(const QString& agendasExibidas, const QDate& dia) {
    return QStringLiteral("agendamentos?select=*,agendamentos_tipos(cor,descricao),"
                          "agendas(profissional_nome)&agenda_id=in.") +
           agendasExibidas + QStringLiteral("&and=(date.eq.") + Dia(dia) +
           QStringLiteral(",deleted_at.is.null)");
}

QString MembroDosFechados(const QString& prefixo) {
    return prefixo + QStringLiteral("horarios_fechados");
}

TMemoryTable* NovaTabelaAgendas(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"user_id", TFieldType::Text},
                             {"profissional_nome", TFieldType::Text},
                             {"profissional_numero_conselho", TFieldType::Text},
                             {"profissional_conselho", TFieldType::Text},
                             {"ativo", TFieldType::Boolean},
                             {"exibir_agenda", TFieldType::Integer}},
                            parent);
}

TMemoryTable* NovaTabelaHorarios(QObject* parent) {
    auto* tabela = new TMemoryTable(parent);
    tabela->addField("agendas_id", TFieldType::Integer, "agendas");
    tabela->addField("inicio", TFieldType::Text);
    tabela->addField("horario_inicial", TFieldType::Text);
    tabela->addField("horario_final", TFieldType::Text);
    for (const char* p : PrefixosDosDias) {
        const QString prefixo = QString::fromLatin1(p);
        tabela->addField(prefixo + "inicial", TFieldType::Text);
        tabela->addField(prefixo + "final", TFieldType::Text);
        tabela->addField(prefixo + "intervalo", TFieldType::Integer);
        tabela->addField(MembroDosFechados(prefixo), TFieldType::Text);
    }
    tabela->addField("visualizar", TFieldType::Boolean);
    return tabela;
}

TMemoryTable* NovaTabelaHorariosExtras(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"agenda_id", TFieldType::Integer},
                             {"data", TFieldType::Text},
                             {"horario", TFieldType::Text}},
                            parent);
}

TMemoryTable* NovaTabelaAgendamentos(QObject* parent) {
    return new TMemoryTable(
        {{"id", TFieldType::Integer},
         {"agenda_id", TFieldType::Integer},
         {"user_id", TFieldType::Text},
         {"paciente_id", TFieldType::Integer},
         {"horario", TFieldType::Text},
         {"paciente_nome", TFieldType::Text},
         {"situacao_atendimento", TFieldType::Text},
         {"situacao_atendimento_cor", TFieldType::Text},
         {"agendamento_tipo_cor", TFieldType::Text, "agendamentos_tipos.cor"},
         {"agendamento_tipo_descricao", TFieldType::Text, "agendamentos_tipos.descricao"},
         {"agendas_profissional", TFieldType::Text, "agendas.profissional_nome"},
         {"horario_fechado", TFieldType::Boolean}},
        parent);
}
