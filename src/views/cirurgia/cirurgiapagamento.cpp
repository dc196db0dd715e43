#include "views/cirurgia/cirurgiapagamento.h"

#include "platform/fusohorario.h"
#include "platform/jsonwriter.h"

namespace {

qint64 Arredondado(qint64 total, int quantidade) {
    const qint64 metade = quantidade / 2;
    return total >= 0 ? (total + metade) / quantidade : -((-total + metade) / quantidade);
}

} // namespace

QList<TParcela> DividirEmParcelas(qint64 totalCentavos, int quantidade, const QDateTime& primeira) {
    QList<TParcela> parcelas;
    if (quantidade <= 0)
        return parcelas;
    qint64 parcela = Arredondado(totalCentavos, quantidade);
    if (totalCentavos >= 0 && parcela * (quantidade - 1) > totalCentavos)
        parcela = totalCentavos / quantidade;
    for (int i = 0; i < quantidade; ++i) {
        const qint64 valor =
            i + 1 < quantidade ? parcela : totalCentavos - parcela * (quantidade - 1);
        parcelas.append({primeira.addDays(30 * i), valor});
    }
    return parcelas;
}

QByteArray CorpoDoRecebimento(const TRecebimento& r) {
    QList<QByteArray> objetos;
    for (const TParcela& parcela : DividirEmParcelas(r.totalCentavos, r.parcelas, r.data)) {
        JsonObjectWriter objeto = JsonObjectWriter::Spaced();
        objeto.integer("cirurgia_id", r.cirurgiaId);
        if (r.cirurgiaAutorizacaoId > 0)
            objeto.integer("cirurgia_autorizacoes_id", r.cirurgiaAutorizacaoId);
        else
            objeto.null("cirurgia_autorizacoes_id");
        objeto.text("tipo_pagamento", r.tipoPagamento)
            .dateTime("data_pagamento", parcela.data)
            .amountCents("valor", parcela.valor)
            .text("conta", r.conta)
            .trimmedText("observacoes", r.observacoes)
            .amount("imposto_percentual", r.impostoPercentual)
            .amount("taxa01_percentual", r.taxa01Percentual)
            .amountCents("taxa02_valor", r.taxa02Centavos)
            .amountCents("taxa03_valor", r.taxa03Centavos);
        objetos.append(objeto.toJson());
    }
    return "[" + objetos.join(',') + " ]";
}

QByteArray CorpoDaEdicaoNoRecebimento(const TEdicaoDePagamento& e) {
    return JsonObjectWriter::Spaced()
        .text("tipo_pagamento", e.tipoPagamento)
        .dateTime("data_pagamento", fusohorario::MeiaNoite(e.data))
        .amountCents("valor", e.valorCentavos)
        .amountCents("deducao", e.deducaoCentavos)
        .text("conta", e.conta)
        .trimmedText("observacoes", e.observacoes)
        .integer("pagamento_confirmado", e.pagamentoConfirmado ? 1 : 0)
        .toJson();
}

QByteArray CorpoDaEdicaoNaLista(const TEdicaoDePagamento& e) {
    return JsonObjectWriter::Spaced()
        .text("tipo_pagamento", e.tipoPagamento)
        .dateTime("data_pagamento", fusohorario::MeiaNoite(e.data))
        .amountCents("valor", e.valorCentavos)
        .text("conta", e.conta)
        .integer("pagamento_confirmado", e.pagamentoConfirmado ? 1 : 0)
        .toJson();
}

QString CaminhoDoPagamento(qint64 id) {
    return "cirurgia_pagamento?id=eq." + QString::number(id);
}
