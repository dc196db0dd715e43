#include "support/programadetestes.h"
#include "views/pagamentos/cirurgiapagamento.h"

#include "platform/fusohorario.h"

#include <QTest>

namespace tst_cirurgiapagamento {

namespace {

QDateTime Em(const char* texto) {
    return QDateTime(QDate::fromString(QString::fromLatin1(texto).left(10), "dd/MM/yyyy"),
                     QTime::fromString(QString::fromLatin1(texto).mid(11), "HH:mm"),
                     fusohorario::Zona());
}

} // namespace

class TestCirurgiaPagamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void instalments_data();
    void instalments();
    void theReceiptsBodyOneObjectPerInstalment();
    void correctionBodies();
};

void TestCirurgiaPagamento::instalments_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QList<qint64>>("valores");

    // Each instalment to the nearest cent, the last takes the rest: they add up to the total.
    QTest::newRow("1000,00 / 3") << qint64(100000) << 3 << QList<qint64>{33333, 33333, 33334};
    QTest::newRow("2000,00 / 3") << qint64(200000) << 3 << QList<qint64>{66667, 66667, 66666};
    // A total past single precision's exact range stays exact.
    QTest::newRow("200000,01 / 1") << qint64(20000001) << 1 << QList<qint64>{20000001};
    QTest::newRow("exact") << qint64(90000) << 2 << QList<qint64>{45000, 45000};
    // More instalments than cents to spread: rounding up would leave the last one negative.
    QTest::newRow("0,05 / 10") << qint64(5) << 10 << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    QTest::newRow("none") << qint64(100) << 0 << QList<qint64>{};
}

void TestCirurgiaPagamento::instalments() {
    QFETCH(qint64, total);
    QFETCH(int, quantidade);
    QFETCH(QList<qint64>, valores);
    const QList<TParcela> parcelas = DividirEmParcelas(total, quantidade, Em("10/05/2024 14:30"));
    QList<qint64> obtidos;
    for (const TParcela& p : parcelas)
        obtidos.append(p.valor);
    QCOMPARE(obtidos, valores);
}

// 1000,00 in 3 from 10/05/2024 14:30: 30 calendar days apart, at the picker's time of day, the
// procedure sent as null when the receipt was opened without one.
void TestCirurgiaPagamento::theReceiptsBodyOneObjectPerInstalment() {
    TRecebimento r;
    r.cirurgiaId = 7;
    r.cirurgiaAutorizacaoId = 0;
    r.tipoPagamento = "Cartão \"crédito\"";
    r.conta = "Banco do Brasil";
    r.observacoes = "  em 3x ";
    r.data = Em("10/05/2024 14:30");
    r.totalCentavos = 100000;
    r.parcelas = 3;
    r.impostoPercentual = 6;
    r.taxa01Percentual = 3.2;
    r.taxa02Centavos = 50;
    r.taxa03Centavos = 0;
    const auto objeto = [](const char* data, const char* valor) {
        return QByteArray(R"({"cirurgia_id" : 7,"cirurgia_autorizacoes_id" : null,)"
                          R"("tipo_pagamento" : "Cartão \"crédito\"","data_pagamento" : ")") +
               data + R"(","valor" : )" + valor +
               R"(,"conta" : "Banco do Brasil","observacoes" : "em 3x","imposto_percentual" : )"
               R"(6.00,"taxa01_percentual" : 3.20,"taxa02_valor" : 0.50,"taxa03_valor" : 0.00})";
    };
    QCOMPARE(CorpoDoRecebimento(r), "[" + objeto("2024-05-10 14:30-3", "333.33") + "," +
                                        objeto("2024-06-09 14:30-3", "333.33") + "," +
                                        objeto("2024-07-09 14:30-3", "333.34") + " ]");

    r.cirurgiaAutorizacaoId = 12;
    r.parcelas = 1;
    QVERIFY(CorpoDoRecebimento(r).startsWith(
        R"([{"cirurgia_id" : 7,"cirurgia_autorizacoes_id" : 12,"tipo_pagamento")"));
    QVERIFY(CorpoDoRecebimento(r).endsWith(R"("taxa03_valor" : 0.00} ])"));
}

// A correction rewrites the day at 00:00 in the clinic's zone and the confirmation as 1 or 0
// when it is sent; the rates copied at receipt are never sent.
void TestCirurgiaPagamento::correctionBodies() {
    TEdicaoDePagamento e;
    e.tipoPagamento = "Pix";
    e.data = QDate(2026, 12, 14);
    e.valorCentavos = 15000;
    e.deducaoCentavos = 1050;
    e.conta = "Itaú";
    e.observacoes = "ok ";
    e.pagamentoConfirmado = true;
    QCOMPARE(CorpoDaEdicaoNoRecebimento(e),
             R"({"tipo_pagamento" : "Pix","data_pagamento" : "2026-12-14 00:00-3","valor" : )"
             R"(150.00,"deducao" : 10.50,"conta" : "Itaú","observacoes" : "ok",)"
             R"("pagamento_confirmado" : 1})");
    e.pagamentoConfirmado = false;
    QCOMPARE(CorpoDaEdicaoNaLista(e),
             R"({"tipo_pagamento" : "Pix","data_pagamento" : "2026-12-14 00:00-3","valor" : )"
             R"(150.00,"conta" : "Itaú","pagamento_confirmado" : 0})");
    // A tick the user did not change is not sent.
    e.pagamentoConfirmado.reset();
    QCOMPARE(CorpoDaEdicaoNaLista(e),
             R"({"tipo_pagamento" : "Pix","data_pagamento" : "2026-12-14 00:00-3","valor" : )"
             R"(150.00,"conta" : "Itaú"})");
}

VESMA_TEST_GUILESS_MAIN(TestCirurgiaPagamento)

} // namespace tst_cirurgiapagamento

#include "tst_cirurgiapagamento.moc"
