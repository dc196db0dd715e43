#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

// The surgery payment row (`cirurgia_pagamento`): one instalment received for a surgery, with a
// copy of its payment type's rates taken when it was received. The receipt creates and deletes
// the rows; the receipt, the payments list, the billing conference and the payout statement
// correct them.

// One instalment of a receipt: its moment and its amount in cents.
struct TParcela {
    QDateTime data;
    qint64 valor = 0;
    bool operator==(const TParcela&) const = default;
};

// The total split into `quantidade` instalments 30 calendar days apart from `primeira` (same time
// of day): each is the total divided by the count, to the nearest cent, and the last takes what
// is left, so they always add up to the total. When rounding up would leave the last one below
// zero (more instalments than cents to spread), the others are rounded down instead.
QList<TParcela> DividirEmParcelas(qint64 totalCentavos, int quantidade, const QDateTime& primeira);

// What one "Adicionar" of the receipt receives.
struct TRecebimento {
    qint64 cirurgiaId = 0;
    qint64 cirurgiaAutorizacaoId = 0; // 0: received without a procedure, sent as null
    QString tipoPagamento;            // the payment type's description
    QString conta;                    // the bank account's description
    QString observacoes;
    QDateTime data; // the first instalment's moment, in the clinic's zone
    qint64 totalCentavos = 0;
    int parcelas = 1;
    // The payment type's rates at the moment of receiving.
    double impostoPercentual = 0;
    double taxa01Percentual = 0;
    qint64 taxa02Centavos = 0;
    qint64 taxa03Centavos = 0;
};

// The body of the receipt's POST: one object per instalment, "[" + the objects joined by "," +
// " ]", members in the order the table has always received them, the spaced form.
QByteArray CorpoDoRecebimento(const TRecebimento& recebimento);

// What a correction of one payment sends.
struct TEdicaoDePagamento {
    QString tipoPagamento;
    QDate data;
    qint64 valorCentavos = 0;
    qint64 deducaoCentavos = 0;
    QString conta;
    QString observacoes;
    // Sent only when the user changed the tick (a stale list must not undo another station's
    // confirmation); clearing it goes first, alone (GravarPagamento).
    std::optional<bool> pagamentoConfirmado;
};

// The receipt's PATCH: type, the day at 00:00 in the clinic's zone, value, deduction, account,
// remark and the confirmation as 1 or 0. The rates copied at receipt are never sent.
QByteArray CorpoDaEdicaoNoRecebimento(const TEdicaoDePagamento& edicao);
// The payments list's PATCH: type, day, value, account and confirmation (its rows carry neither
// deduction nor remark).
QByteArray CorpoDaEdicaoNaLista(const TEdicaoDePagamento& edicao);

// Every request to `cirurgia_pagamento`: the receipt creates and deletes rows; the receipt, the
// payments list, the conference and the payout statement correct them, each naming the version
// its list read.
const TTabelaGravada& TabelaDePagamentos();
// The payments as the billing conference, the fee check and the payout statement list them: the
// declared fields; the surgery's type, time (as the text stored) and patient where the read
// embeds it (cirurgia_cirurgia, cirurgia_horario, paciente_nome); then the action cells `acoes`,
// which a list fills from each payment as it loaded (a paid payout locks its payment, and
// ticking a mark does not take "Salvar" away before the row is saved).
TMemoryTable* NovaListaDePagamentos(QObject* parent, const QStringList& acoes);
TGravacao InserirRecebimento(const TRecebimento& recebimento);
// A correction of the current row of a list of payments. `marcas`: its paid marks and the body
// that clears each alone; `corpo` writes the row with the marks the user set.
TGravacao GravarPagamento(const TMemoryTable& lista,
                          const QList<std::pair<QString, QByteArray>>& marcas,
                          const TCorpoComMarcas& corpo);
// The receipt's and the payments list's corrections (the tick as 1 or 0).
TGravacao GravarPagamentoNoRecebimento(const TMemoryTable& mPagamentos, TEdicaoDePagamento edicao);
TGravacao GravarPagamentoNaLista(const TMemoryTable& lista, TEdicaoDePagamento edicao);
// The billing conference's: remark, value, deduction and rates, the confirmation as the quoted
// text "true" when the user ticked it.
TGravacao GravarPagamentoNaConferencia(const TMemoryTable& lista);
// The payout statement's: the confirmation and the payout paid (bare true, each when the user
// ticked it), value, deduction and rates.
TGravacao GravarPagamentoNoRepasse(const TMemoryTable& lista);
TGravacao ApagarPagamento(const TMemoryTable& mPagamentos);
