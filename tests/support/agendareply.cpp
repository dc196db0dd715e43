#include "support/agendareply.h"

#include <QJsonArray>

QJsonObject AgendaDasOitoAsNove(int id, const QString& nome, const QString& userId) {
    QJsonObject horario{{"agendas", id}, {"inicio", "2020-01-01"}};
    for (const char* p :
         {"segunda_", "terca_", "quarta_", "quinta_", "sexta_", "sabado_", "domingo_"}) {
        const QString prefixo = QString::fromLatin1(p);
        horario[prefixo + "inicial"] = "08:00:00";
        horario[prefixo + "final"] = "09:00:00";
        horario[prefixo + "intervalo"] = 30;
        horario[prefixo + "horarios_fechados"] = QJsonArray();
    }
    return {{"id", id},
            {"user_id", userId},
            {"profissional_nome", nome},
            {"ativo", true},
            {"agendas_horarios", QJsonArray{horario}},
            {"agendas_horarios_extras", QJsonArray()}};
}
