#include "views/pagamentos/calcularvalorliquido.h"

#include "platform/memtable/recordview.h"

namespace {

// Rates are hundredths of a percent: a rate times an amount in cents is in ten-thousandths of a
// cent.
constexpr qint64 Escala = 10000;

qint64 ArredondarAoCentavo(qint64 decimosMilesimos) {
    const qint64 meio = Escala / 2;
    return decimosMilesimos >= 0 ? (decimosMilesimos + meio) / Escala
                                 : -((-decimosMilesimos + meio) / Escala);
}

qint64 Liquido(qint64 valor, qint64 base, qint64 imposto, qint64 taxa01, qint64 taxa02,
               qint64 taxa03) {
    return ArredondarAoCentavo(valor * Escala - imposto * base - taxa01 * base -
                               (taxa02 + taxa03) * Escala);
}

// A rate held in percent (6.5) as hundredths of a percent (650).
qint64 Centesimos(const TRecordView& linha, const char* campo) {
    return linha.asCents(QString::fromLatin1(campo));
}

} // namespace

qint64 CalcularValorLiquido(qint64 valor, qint64 deducao, qint64 impostoPercentual,
                            qint64 taxa01Percentual, qint64 taxa02Valor, qint64 taxa03Valor) {
    if (deducao > valor)
        return valor;
    return Liquido(valor, valor - deducao, impostoPercentual, taxa01Percentual, taxa02Valor,
                   taxa03Valor);
}

qint64 ValorLiquidoDaLinha(const TRecordView& linha) {
    return CalcularValorLiquido(linha.asCents("valor"), linha.asCents("deducao"),
                                Centesimos(linha, "imposto_percentual"),
                                Centesimos(linha, "taxa01_percentual"),
                                linha.asCents("taxa02_valor"), linha.asCents("taxa03_valor"));
}
