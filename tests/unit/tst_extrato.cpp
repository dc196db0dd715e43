// The lines an OFX file becomes: their batches, the progress text, lines a statement repeats,
// bank codes written with leading zeros, and the filters of the statement's check lists.
#include "support/programadetestes.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/ofxreader.h"

#include <QSet>
#include <QTest>

#include <algorithm>

namespace tst_extrato {

namespace {

QList<TLancamentoDoExtrato> Lancamentos(int n) {
    QList<TLancamentoDoExtrato> lancamentos;
    for (int i = 1; i <= n; ++i)
        lancamentos.append(
            {"341", "0987", "12345-6", QDate(2026, 11, 3), "PIX", "", -i, QString::number(i)});
    return lancamentos;
}

// A line's key as the back end compares it.
QString Chave(const TLancamentoDoExtrato& l) {
    return QStringList{l.banco,
                       l.agencia,
                       l.numero,
                       DescricaoComparada(l.descricao),
                       l.fitid,
                       l.documento,
                       l.data.toString(Qt::ISODate),
                       QString::number(l.centavos),
                       QString::number(l.ocorrencia)}
        .join('|');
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
    void duasExportacoesDaMesmaConta();
    void descricaoComparada_data();
    void descricaoComparada();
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
    QList<TLancamentoDoExtrato> lancamentos = Lancamentos(linhas);
    const QList<QByteArray> lotes = LotesDoExtrato(lancamentos);
    // The key's order, whatever the file's: here the fitids' as texts ("1", "10", "100", "11").
    std::sort(lancamentos.begin(), lancamentos.end(),
              [](const auto& a, const auto& b) { return a.fitid < b.fitid; });
    QCOMPARE(lotes.size(), tamanhos.size());
    int primeiro = 0;
    for (int i = 0; i < lotes.size(); ++i) {
        // Each batch an array that starts where the last one ended.
        QByteArray esperado = "[";
        for (int k = primeiro; k < primeiro + tamanhos[i]; ++k)
            esperado += (k > primeiro ? "," : "") + CorpoDoLancamento(lancamentos[k]);
        QCOMPARE(lotes[i], esperado + "]");
        primeiro += tamanhos[i];
    }
    // A bank that lists the newest line first sends the very same batches.
    std::reverse(lancamentos.begin(), lancamentos.end());
    QCOMPARE(LotesDoExtrato(lancamentos), lotes);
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

// One bank exports one account twice over: once with the bank "1" and no branch, in
// Windows-1252; once with "001", the branch with its check digit, in UTF-8 and its own spacing.
// The lines both exports hold get the same keys, so the second import adds only the new days.
void TestExtrato::duasExportacoesDaMesmaConta() {
    const auto linha = [](const QByteArray& dia, const QByteArray& fitid, const QByteArray& memo) {
        return "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>202503" + dia + "120000[-3:BRT]\n" +
               "<TRNAMT>-54.90\n<FITID>" + fitid + "\n<MEMO>" + memo + "\n</STMTTRN>\n";
    };
    const QByteArray primeira = "OFXHEADER:100\nCHARSET:1252\n\n<OFX>\n<BANKID>1\n"
                                "<ACCTID>56789-0\n" +
                                linha("03", "A1", "TARIFA PACOTE SERVI\xC7OS") +
                                linha("05", "A2", "PIX ENVIADO JO\xC3O") +
                                linha("05", "A2", "PIX ENVIADO JO\xC3O") + "</OFX>\n";
    const QByteArray segunda = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OFX>\n"
                               "<BANKID>001</BANKID>\n<BRANCHID>1234-5</BRANCHID>\n"
                               "<ACCTID>56789-0</ACCTID>\n" +
                               linha("05", "A2", "Pix  enviado Jo\xC3\xA3o ") +
                               linha("05", "A2", "PIX ENVIADO JOÃO") +
                               linha("03", "A1", "TARIFA PACOTE SERVIÇOS") +
                               linha("07", "A3", "TED RECEBIDA") + "</OFX>\n";
    const TContaDoExtrato conta{"001", "1234", "56789-0"};
    QList<QSet<QString>> chaves;
    for (const QByteArray& arquivo : {primeira, segunda}) {
        TOFXReader leitor;
        QVERIFY2(leitor.Ler(arquivo), qPrintable(leitor.Erro()));
        QSet<QString> lidas;
        for (const TLancamentoDoExtrato& l :
             LancamentosDoExtrato(leitor, leitor.Extratos().first(), conta))
            lidas << Chave(l);
        chaves << lidas;
    }
    QCOMPARE(chaves[0].size(), 3);
    QCOMPARE(chaves[1] - chaves[0],
             QSet<QString>{"001|1234|56789-0|ted recebida|A3||2025-03-07|-5490|1"});
    QVERIFY(chaves[0].contains("001|1234|56789-0|pix enviado joao|A2||2025-03-05|-5490|2"));
    QVERIFY(chaves[1].contains(chaves[0]));
}

void TestExtrato::descricaoComparada_data() {
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("comparada");
    QTest::newRow("accents and case") << "Tarifa Pacote SERVIÇOS Ç"
                                      << "tarifa pacote servicos c";
    QTest::newRow("blanks collapsed and trimmed") << " \tPIX\r\n  RECEBIDO   "
                                                  << "pix recebido";
    QTest::newRow("a non-breaking space is no blank") << "PIX\u00a0A"
                                                      << "pix\u00a0a";
    QTest::newRow("empty") << ""
                           << "";
}

void TestExtrato::descricaoComparada() {
    QFETCH(QString, descricao);
    QTEST(DescricaoComparada(descricao), "comparada");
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

VESMA_TEST_GUILESS_MAIN(TestExtrato)

} // namespace tst_extrato

#include "tst_extrato.moc"
