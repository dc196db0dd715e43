#include "views/pagamentos/cirurgiapagamento.h"

#include "platform/fusohorario.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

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
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    corpo.text("tipo_pagamento", e.tipoPagamento)
        .dateTime("data_pagamento", fusohorario::MeiaNoite(e.data))
        .amountCents("valor", e.valorCentavos)
        .amountCents("deducao", e.deducaoCentavos)
        .text("conta", e.conta)
        .trimmedText("observacoes", e.observacoes);
    if (e.pagamentoConfirmado)
        corpo.integer("pagamento_confirmado", *e.pagamentoConfirmado ? 1 : 0);
    return corpo.toJson();
}

QByteArray CorpoDaEdicaoNaLista(const TEdicaoDePagamento& e) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    corpo.text("tipo_pagamento", e.tipoPagamento)
        .dateTime("data_pagamento", fusohorario::MeiaNoite(e.data))
        .amountCents("valor", e.valorCentavos)
        .text("conta", e.conta);
    if (e.pagamentoConfirmado)
        corpo.integer("pagamento_confirmado", *e.pagamentoConfirmado ? 1 : 0);
    return corpo.toJson();
}

const TTabelaGravada& TabelaDePagamentos() {
    using K = TTipoDeColuna;
    // The value keeps its sign (a reversal is a negative payment); what is taken off it never
    // goes below zero, and the percentages stay within 0 to 100, as the back end holds them.
    static const TTabelaGravada tabela{
        .tabela = "cirurgia_pagamento",
        .este = "Este pagamento",
        .colunas = {
            {.membro = "valor", .rotulo = "Valor", .tipo = K::Dinheiro},
            {.membro = "deducao", .rotulo = "Dedução", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "data_pagamento", .rotulo = "Data", .tipo = K::Data},
            {.membro = "tipo_pagamento", .rotulo = "Tipo"},
            {.membro = "conta", .rotulo = "Conta"},
            {.membro = "observacoes", .rotulo = "Observações"},
            {.membro = "pagamento_confirmado", .rotulo = "Confirmado", .tipo = K::Marca},
            {.membro = "repasse_pago", .rotulo = "Repasse pago", .tipo = K::Marca},
            {.membro = "imposto_percentual", .rotulo = "Imposto (%)", .tipo = K::Percentual},
            {.membro = "taxa01_percentual", .rotulo = "Taxa 01 (%)", .tipo = K::Percentual},
            {.membro = "taxa02_valor", .rotulo = "Taxa 02 (R$)", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "taxa03_valor", .rotulo = "Taxa 03 (R$)", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "cirurgia_id", .rotulo = "Cirurgia", .tipo = K::Inteiro},
            {.membro = "cirurgia_autorizacoes_id",
             .rotulo = "Procedimento",
             .tipo = K::Inteiro,
             .podeNulo = true},
            {.membro = "guia_numero", .rotulo = "Guia"}}};
    return tabela;
}

namespace {

const bool tabelaDePagamentosRegistrada = RegistrarTabela(&TabelaDePagamentos);

} // namespace

TMemoryTable* NovaListaDePagamentos(QObject* parent, const QStringList& acoes) {
    TMemoryTable* pagamentos = NovaTabela(TabelaDePagamentos(), parent);
    pagamentos->addField("cirurgia_cirurgia", TFieldType::Text, "cirurgias.cirurgia");
    pagamentos->addField("cirurgia_horario", TFieldType::Text, "cirurgias.horario");
    pagamentos->addField("paciente_nome", TFieldType::Text, "cirurgias.paciente_nome");
    for (const QString& acao : acoes)
        pagamentos->addField(acao, TFieldType::Text);
    return pagamentos;
}

TGravacao InserirRecebimento(const TRecebimento& recebimento) {
    return InserirLinha(TabelaDePagamentos(), CorpoDoRecebimento(recebimento));
}

TGravacao GravarPagamento(const TMemoryTable& lista,
                          const QList<std::pair<QString, QByteArray>>& marcas,
                          const TCorpoComMarcas& corpo) {
    return GravarComMarcas(TabelaDePagamentos(), LinhaCarregada(lista, TabelaDePagamentos()),
                           MarcasDaLinha(lista, marcas), corpo);
}

namespace {

// The receipt and the payments list write the tick as the number 1 or 0.
TGravacao gravarComOTiqueEmNumero(const TMemoryTable& lista, TEdicaoDePagamento edicao,
                                  QByteArray (*escrever)(const TEdicaoDePagamento&)) {
    return GravarPagamento(
        lista,
        {{"pagamento_confirmado",
          JsonObjectWriter::Spaced().integer("pagamento_confirmado", 0).toJson()}},
        [&](const QStringList& marcas) {
            edicao.pagamentoConfirmado =
                marcas.contains("pagamento_confirmado") ? std::optional<bool>(true) : std::nullopt;
            return escrever(edicao);
        });
}

} // namespace

TGravacao GravarPagamentoNoRecebimento(const TMemoryTable& mPagamentos, TEdicaoDePagamento edicao) {
    return gravarComOTiqueEmNumero(mPagamentos, std::move(edicao), CorpoDaEdicaoNoRecebimento);
}

TGravacao GravarPagamentoNaLista(const TMemoryTable& lista, TEdicaoDePagamento edicao) {
    return gravarComOTiqueEmNumero(lista, std::move(edicao), CorpoDaEdicaoNaLista);
}

TGravacao GravarPagamentoNaConferencia(const TMemoryTable& t) {
    return GravarPagamento(
        t, {{"pagamento_confirmado", R"({"pagamento_confirmado" : "false"})"}},
        [&t](const QStringList& marcas) {
            JsonObjectWriter corpo = JsonObjectWriter::Spaced();
            corpo.trimmedText("observacoes", t.field("observacoes").asString())
                .amountCents("valor", t.field("valor").asCents())
                .amountCents("deducao", t.field("deducao").asCents())
                .amount("imposto_percentual", t.field("imposto_percentual").asFloat())
                .amount("taxa01_percentual", t.field("taxa01_percentual").asFloat())
                .amountCents("taxa02_valor", t.field("taxa02_valor").asCents())
                .amountCents("taxa03_valor", t.field("taxa03_valor").asCents());
            if (marcas.contains("pagamento_confirmado"))
                corpo.text("pagamento_confirmado", "true");
            return corpo.toJson();
        });
}

TGravacao GravarPagamentoNoRepasse(const TMemoryTable& t) {
    // The payout goes first: a confirmation is locked while the payout is paid.
    return GravarPagamento(
        t,
        {{"repasse_pago", JsonObjectWriter::Spaced().boolean("repasse_pago", false).toJson()},
         {"pagamento_confirmado",
          JsonObjectWriter::Spaced().boolean("pagamento_confirmado", false).toJson()}},
        [&t](const QStringList& marcas) {
            JsonObjectWriter corpo = JsonObjectWriter::Spaced();
            for (const char* marca : {"pagamento_confirmado", "repasse_pago"})
                if (marcas.contains(marca))
                    corpo.boolean(marca, true);
            return corpo.amountCents("valor", t.field("valor").asCents())
                .amountCents("deducao", t.field("deducao").asCents())
                .amount("imposto_percentual", t.field("imposto_percentual").asFloat())
                .amount("taxa01_percentual", t.field("taxa01_percentual").asFloat())
                .amountCents("taxa02_valor", t.field("taxa02_valor").asCents())
                .amountCents("taxa03_valor", t.field("taxa03_valor").asCents())
                .toJson();
        });
}

TGravacao ApagarPagamento(const TMemoryTable& mPagamentos) {
    return ApagarLinha(TabelaDePagamentos(), LinhaCarregada(mPagamentos, TabelaDePagamentos()));
}
