// The lines an OFX file becomes: their batches, the progress text, lines the file repeats, and
// the filters of the statement's check lists.
#include "core/ofxreader.h"
#include "views/financeiro/extrato.h"

#include <QTest>

namespace {

QList<TLancamentoDoExtrato> Lancamentos(int n) {
    QList<TLancamentoDoExtrato> lancamentos;
    for (int i = 1; i <= n; ++i)
        lancamentos.append(
            {"341", "0987", "12345-6", QDate(2026, 11, 3), "PIX", "", -i, QString::number(i)});
    return lancamentos;
}

} // namespace

class TestExtrato : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lotes_data();
    void lotes();
    void corpoDoLancamento();
    void progresso_data();
    void progresso();
    void linhaRepetidaVaiUmaVez();
    void filtroDeNomes_data();
    void filtroDeNomes();
};

void TestExtrato::lotes_data() {
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QList<int>>("tamanhos");
    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("one") << 1 << QList<int>{1};
    QTest::newRow("three") << 3 << QList<int>{3};
    QTest::newRow("150") << 150 << QList<int>{150};
    QTest::newRow("151") << 151 << QList<int>{150, 1};
    QTest::newRow("300") << 300 << QList<int>{150, 150};
}

void TestExtrato::lotes() {
    QFETCH(int, linhas);
    QFETCH(QList<int>, tamanhos);
    const QList<TLancamentoDoExtrato> lancamentos = Lancamentos(linhas);
    const QList<QByteArray> lotes = LotesDoExtrato(lancamentos);
    QCOMPARE(lotes.size(), tamanhos.size());
    int primeiro = 0;
    for (int i = 0; i < lotes.size(); ++i) {
        // File order: each batch an array that starts where the last one ended.
        QByteArray esperado = "[";
        for (int k = primeiro; k < primeiro + tamanhos[i]; ++k)
            esperado += (k > primeiro ? "," : "") + CorpoDoLancamento(lancamentos[k]);
        QCOMPARE(lotes[i], esperado + "]");
        primeiro += tamanhos[i];
    }
}

void TestExtrato::corpoDoLancamento() {
    const TLancamentoDoExtrato l{
        "341",    "0987",      "12345-6", QDate(2026, 11, 3), "PIX \"RECEBIDO\"",
        "000123", 12345678900, "2026\\1"};
    QCOMPARE(CorpoDoLancamento(l),
             R"({"banco": "341","agencia": "0987","numero": "12345-6","data": "2026-11-03",)"
             R"("descricao": "PIX \"RECEBIDO\"","documento": "000123","valor": 123456789.00,)"
             R"("saldo": 0,"fitid": "2026\\1"})");
}

void TestExtrato::progresso_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1 of 150") << 1 << 150 << "Importando extrato...0%";
    QTest::newRow("2 of 150") << 2 << 150 << "Importando extrato...1%";
    QTest::newRow("150 of 150") << 150 << 150 << "Importando extrato...100%";
    QTest::newRow("1 of 1") << 1 << 1 << "Importando extrato...100%";
    QTest::newRow("9999 of 10000") << 9999 << 10000 << "Importando extrato...99%";
}

void TestExtrato::progresso() {
    QFETCH(int, n);
    QFETCH(int, total);
    QFETCH(QString, texto);
    QCOMPARE(TextoDoProgresso(n, total), texto);
}

void TestExtrato::linhaRepetidaVaiUmaVez() {
    TOFXReader leitor;
    const QByteArray linha = "<STMTTRN>\n<DTPOSTED>20261103\n<TRNAMT>-5\n<FITID>A\n</STMTTRN>\n";
    QVERIFY(leitor.Ler("<OFX>\n<BANKID>341\n<ACCTID>1\n" + linha + linha +
                       "<STMTTRN>\n<DTPOSTED>20261103\n<TRNAMT>-5\n<FITID>B\n</STMTTRN>\n" + linha +
                       "</OFX>\n"));
    const QList<TLancamentoDoExtrato> lancamentos = LancamentosDoArquivo(leitor, "0987");
    QCOMPARE(lancamentos.size(), 2);
    QCOMPARE(lancamentos[0].fitid, "A");
    QCOMPARE(lancamentos[1].fitid, "B");
    QCOMPARE(lancamentos[0].agencia, "0987");
}

void TestExtrato::filtroDeNomes_data() {
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("filtro");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("a comma inside a name")
        << QStringList{"Aluguel", "Luz, água"}
        << "&tipo_de_despesa=in.(Aluguel%2C%22Luz%2C+%C3%A1gua%22)";
    QTest::newRow("a quote inside a name")
        << QStringList{"Sala \"A\""} << "&tipo_de_despesa=in.(%22Sala+%5C%22A%5C%22%22)";
}

void TestExtrato::filtroDeNomes() {
    QFETCH(QStringList, nomes);
    QFETCH(QString, filtro);
    QCOMPARE(FiltroDeNomes("tipo_de_despesa", nomes), filtro);
}

QTEST_GUILESS_MAIN(TestExtrato)
#include "tst_extrato.moc"
