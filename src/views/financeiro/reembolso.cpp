#include "views/financeiro/reembolso.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/financeiro/listademedicos.h"

TMemoryTable* NovaTabelaDeReembolsos(QObject* parent) {
    auto* reembolsos = new TMemoryTable({{"id", TFieldType::Integer},
                                         {"data", TFieldType::Date},
                                         {"descricao", TFieldType::Text},
                                         {"profissional", TFieldType::Text},
                                         {"user_id", TFieldType::Text, "profissional"},
                                         {"valor", TFieldType::Money},
                                         {"pago", TFieldType::Boolean},
                                         {"salvar", TFieldType::Text},
                                         {"apagar", TFieldType::Text}},
                                        parent);
    reembolsos->setObjectName("mReembolsos");
    return reembolsos;
}

QString UrlDosReembolsos(const QDate& inicio, const QDate& fim, const QString& filtros) {
    // `data` is a day: "lte." the end day itself, so a refund dated the day after the period
    // is not listed (nor paid) in two periods.
    return "reembolsos?select=*&data=gte." + inicio.toString(Qt::ISODate) + "&data=lte." +
           fim.toString(Qt::ISODate) + filtros;
}

void CarregarReembolsos(TMemoryTable* reembolsos, const QByteArray& resposta,
                        const TMemoryTable* medicos) {
    reembolsos->emptyTable();
    reembolsos->appendJson(resposta, [&](const QJsonObject&) {
        reembolsos->field("profissional")
            .setValue(NomeDoMedico(medicos, reembolsos->field("user_id").asString()));
        reembolsos->field("salvar").setValue("Salvar");
        reembolsos->field("apagar").setValue("Apagar");
    });
    reembolsos->sortOnFields(QStringList{"data"}, true);
    reembolsos->first();
}

QByteArray CorpoDoNovoReembolso(const TNovoReembolso& reembolso) {
    return JsonObjectWriter::Spaced()
        .date("data", reembolso.data)
        .trimmedText("descricao", reembolso.descricao)
        .text("profissional", reembolso.profissional)
        .boolean("pago", false)
        .amountCents("valor", reembolso.valorCentavos)
        .toJson();
}

QByteArray CorpoDaAlteracaoDoReembolso(const TMemoryTable* reembolsos) {
    return JsonObjectWriter::Spaced()
        .boolean("pago", reembolsos->field("pago").asBoolean())
        .trimmedText("descricao", reembolsos->field("descricao").asString())
        .amountCents("valor", reembolsos->field("valor").asCents())
        .toJson();
}
