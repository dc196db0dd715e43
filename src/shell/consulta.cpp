#include "shell/consulta.h"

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
