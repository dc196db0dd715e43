#include "support/lotedeextrato.h"

#include "views/financeiro/extrato.h"

QByteArray LoteDeExtrato(const QString& banco, qint64 conta) {
    constexpr int Linhas = 150;
    QList<TLancamentoDoExtrato> linhas;
    for (int i = 0; i < Linhas; ++i)
        linhas.append({banco, "0987", "12345-6", QDate(2025, 1, 1).addDays(i),
                       "PAGTO ELETRONICO " + QString::number(i), QString::number(i), -(100 + i),
                       QString::number(1000000 + i), 1, conta});
    return LotesDoExtrato(linhas, Linhas).constFirst();
}
