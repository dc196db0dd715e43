// The lines an OFX file becomes: their batches, the progress text, lines a statement repeats,
// bank codes written with leading zeros, and the filters of the statement's check lists.
#include "views/financeiro/extrato.h"
#include "views/financeiro/ofxreader.h"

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
    void linhasRepetidasContadas();
    void mesmoBanco_data();
    void mesmoBanco();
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
             R"("saldo": 0,"fitid": "2026\\1","ocorrencia": 1})");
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

// Two identical tariffs of a day are two lines; reading the file again gives the same keys, so
// a re-import merges into them. The lines carry the registered account, not the file's texts.
void TestExtrato::linhasRepetidasContadas() {
    const QByteArray tarifa = "<STMTTRN>\n<DTPOSTED>20261103\n<TRNAMT>-5\n<FITID>A\n"
                              "<MEMO>TARIFA\n</STMTTRN>\n";
    const QByteArray arquivo = "<OFX>\n<STMTRS>\n<BANKID>0341\n<ACCTID>12345-6\n" + tarifa +
                               tarifa +
                               "<STMTTRN>\n<DTPOSTED>20261103\n<TRNAMT>-5\n<FITID>B\n"
                               "</STMTTRN>\n" +
                               tarifa + "</STMTRS>\n</OFX>\n";
    const TContaDoExtrato conta{"341", "0987", "12345-6"};
    QList<QStringList> chaves;
    for (int leitura = 0; leitura < 2; ++leitura) {
        TOFXReader leitor;
        QVERIFY(leitor.Ler(arquivo));
        QStringList lidas;
        for (const TLancamentoDoExtrato& l :
             LancamentosDoExtrato(leitor, leitor.Extratos().first(), conta))
            lidas << QStringList{l.banco, l.agencia,   l.numero,
                                 l.fitid, l.descricao, QString::number(l.ocorrencia)}
                         .join('|');
        chaves << lidas;
    }
    QCOMPARE(chaves[0], QStringList({"341|0987|12345-6|A|TARIFA|1", "341|0987|12345-6|A|TARIFA|2",
                                     "341|0987|12345-6|B||1", "341|0987|12345-6|A|TARIFA|3"}));
    QCOMPARE(chaves[1], chaves[0]);
}

void TestExtrato::mesmoBanco_data() {
    QTest::addColumn<QString>("registrado");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("mesmo");
    QTest::newRow("leading zero") << "341"
                                  << "0341" << true;
    QTest::newRow("two leading zeros") << "1"
                                       << "001" << true;
    QTest::newRow("zero") << "0"
                          << "000" << true;
    QTest::newRow("another bank") << "341"
                                  << "3410" << false;
    QTest::newRow("not a number, same text") << "SUNCORP"
                                             << "SUNCORP" << true;
    QTest::newRow("not a number, zero in front") << "A1"
                                                 << "0A1" << false;
}

void TestExtrato::mesmoBanco() {
    QFETCH(QString, registrado);
    QFETCH(QString, arquivo);
    QFETCH(bool, mesmo);
    QCOMPARE(MesmoBanco(registrado, arquivo), mesmo);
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
