#include "views/faturamento/treedata.h"

#include "platform/datadotexto.h"
#include "platform/jsonreader.h"
#include "platform/textodemoeda.h"

#include <QJsonArray>

namespace {

QString DataDoMembro(const QJsonValue& linha, const QString& membro) {
    return DataDoTexto(JsonText(linha, membro)).toString("dd/MM/yyyy");
}

qint64 Centavos(const QJsonValue& linha) {
    qint64 centavos = 0;
    JsonRowReader(linha).cents("valor", centavos);
    return centavos;
}

} // namespace

QString SituacaoDaCirurgia(bool semTaxa, bool semPagamentos) {
    QStringList faltas;
    if (semTaxa)
        faltas << "Sem taxa de sala";
    if (semPagamentos)
        faltas << "Sem pagamentos";
    return faltas.join(", ");
}

TNoDaCirurgia NoDaCirurgia(const QJsonObject& cirurgia) {
    const QJsonArray taxas = cirurgia.value("cirurgia_taxas").toArray();
    const QJsonArray pagamentos = cirurgia.value("cirurgia_pagamento").toArray();
    TNoDaCirurgia no;
    no.cirurgia.Col = {DataDoMembro(cirurgia, "horario"),
                       JsonText(cirurgia, "paciente_nome"),
                       JsonText(cirurgia, "plano_de_saude"),
                       JsonText(cirurgia, "users.username"),
                       JsonText(cirurgia, "cirurgia"),
                       SituacaoDaCirurgia(taxas.isEmpty(), pagamentos.isEmpty()),
                       {}};
    // Fees are money the surgery costs the clinic: shown as negative amounts.
    for (const QJsonValue& taxa : taxas)
        no.filhos << TTreeData{{"Taxa de sala",
                                {},
                                JsonText(taxa, "descricao"),
                                TextoDeMoeda(-Centavos(taxa)),
                                {},
                                {},
                                {}}};
    for (const QJsonValue& pagamento : pagamentos)
        no.filhos << TTreeData{{"Pagamentos",
                                DataDoMembro(pagamento, "data_pagamento"),
                                JsonText(pagamento, "tipo_pagamento"),
                                TextoDeMoeda(Centavos(pagamento)),
                                {},
                                {},
                                {}}};
    return no;
}
