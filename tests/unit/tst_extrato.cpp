// The lines an OFX file becomes: their batches, the progress text, lines a statement repeats,
// bank codes written with leading zeros, and the filters of the statement's check lists.
#include "support/programadetestes.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/ofxreader.h"

#include <QSet>
#include <QTest>

#include <algorithm>

// Registers TContaDoExtrato as a metatype so that it can be a QTest data column in
// contaDoExtrato_data.
Q_DECLARE_METATYPE(TContaDoExtrato)

namespace tst_extrato {

namespace {

// Builds n lines of one account and one day. Line i has the description PIX, no document, an
// amount of -i cents and the fitid i written as text, so the fitids sort as strings rather than as
// numbers.
QList<TLancamentoDoExtrato> Lancamentos(int n) {
    QList<TLancamentoDoExtrato> lancamentos;
    for (int i = 1; i <= n; ++i)
        lancamentos.append(
            {"341", "0987", "12345-6", QDate(2026, 11, 3), "PIX", "", -i, QString::number(i)});
    return lancamentos;
}

// A line's key as the back end compares it.
QString Chave(const TLancamentoDoExtrato& l) {
    // The description goes through DescricaoComparada, so differences in case, accents or blanks
    // give the same key. The date is in ISO form and the amount in whole cents, all joined with
    // '|' in a fixed order.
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
    void extratosSobrepostos();
    void lancamentosParecidos_data();
    void lancamentosParecidos();
    void descricaoComparada_data();
    void descricaoComparada();
    void mesmoBanco_data();
    void mesmoBanco();
    void contaDoExtrato_data();
    void contaDoExtrato();
    void filtroDeNomes_data();
    void filtroDeNomes();
};

// A batch holds at most 150 lines: 151 lines give one full batch and then a batch of 1, and 0
// lines give no batch at all.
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
    // The amount is in cents, so 12345678900 is written as 123456789.00. The quotes and the
    // backslash in the texts are escaped for JSON, and saldo is written as 0 here.
    const TLancamentoDoExtrato l{
        "341",     "0987", "12345-6", QDate(2026, 11, 3), "PIX \"RECEBIDO\"", "000123", 12345678900,
        "2026\\1", 1,      7};
    QCOMPARE(CorpoDoLancamento(l),
             R"({"banco": "341","agencia": "0987","numero": "12345-6","data": "2026-11-03",)"
             R"("descricao": "PIX \"RECEBIDO\"","documento": "000123","valor": 123456789.00,)"
             R"("saldo": 0,"fitid": "2026\\1","ocorrencia": 1,"conta_id": 7})");
}

// The expected texts agree with rounding n*100/total down. For example, 2 of 150 is 1.33 and shows
// 1%, and 9999 of 10000 is 99.99 and shows 99%.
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
    // One tariff entry with a fixed day, amount, fitid and memo, which the file below uses three
    // times.
    const QByteArray tarifa = "<STMTTRN>\n<DTPOSTED>20261103\n<TRNAMT>-5\n<FITID>A\n"
                              "<MEMO>TARIFA\n</STMTTRN>\n";
    // The file gives the bank as 0341 and no branch. The third tariff comes after a B line, so the
    // numbering of repeats must not restart when another line comes between them.
    const QByteArray arquivo = "<OFX>\n<STMTRS>\n<BANKID>0341\n<ACCTID>12345-6\n" + tarifa +
                               tarifa +
                               "<STMTTRN>\n<DTPOSTED>20261103\n<TRNAMT>-5\n<FITID>B\n"
                               "</STMTTRN>\n" +
                               tarifa + "</STMTRS>\n</OFX>\n";
    const TContaDoExtrato conta{"341", "0987", "12345-6", TipoContaCorrente};
    QList<QStringList> chaves;
    // Each pass uses a fresh reader over the same bytes, so equal results show that the numbering
    // depends only on the file's content.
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
    // The A tariffs count 1, 2 and 3 across the B line. B has no MEMO, so its description is
    // empty, and every key carries 341 and 0987 from the registered account.
    QCOMPARE(chaves[0], QStringList({"341|0987|12345-6|A|TARIFA|1", "341|0987|12345-6|A|TARIFA|2",
                                     "341|0987|12345-6|B||1", "341|0987|12345-6|A|TARIFA|3"}));
    QCOMPARE(chaves[1], chaves[0]);
}

// One bank exports one account twice over: once with the bank "1" and no branch, in
// Windows-1252; once with "001", the branch with its check digit, in UTF-8 and its own spacing.
// The lines both exports hold get the same keys, so the second import adds only the new days.
void TestExtrato::duasExportacoesDaMesmaConta() {
    // Builds a debit entry with a time and zone suffix on DTPOSTED and an amount of -54.90.
    const auto linha = [](const QByteArray& dia, const QByteArray& fitid, const QByteArray& memo) {
        return "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>202503" + dia + "120000[-3:BRT]\n" +
               "<TRNAMT>-54.90\n<FITID>" + fitid + "\n<MEMO>" + memo + "\n</STMTTRN>\n";
    };
    // The first export gives the bank as 1 with no branch, in charset 1252. Its memos hold single
    // non-ASCII bytes, and the A2 line of day 05 appears twice.
    const QByteArray primeira = "OFXHEADER:100\nCHARSET:1252\n\n<OFX>\n<BANKID>1\n"
                                "<ACCTID>56789-0\n" +
                                linha("03", "A1", "TARIFA PACOTE SERVI\xC7OS") +
                                linha("05", "A2", "PIX ENVIADO JO\xC3O") +
                                linha("05", "A2", "PIX ENVIADO JO\xC3O") + "</OFX>\n";
    // The second export uses closing tags, gives the bank as 001 and the branch as 1234-5, and is
    // encoded in UTF-8. Its first A2 memo differs in case and has extra blanks, a trailing one
    // among them, and it adds a TED line on day 07.
    const QByteArray segunda = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OFX>\n"
                               "<BANKID>001</BANKID>\n<BRANCHID>1234-5</BRANCHID>\n"
                               "<ACCTID>56789-0</ACCTID>\n" +
                               linha("05", "A2", "Pix  enviado Jo\xC3\xA3o ") +
                               linha("05", "A2", "PIX ENVIADO JOÃO") +
                               linha("03", "A1", "TARIFA PACOTE SERVIÇOS") +
                               linha("07", "A3", "TED RECEBIDA") + "</OFX>\n";
    // The registered account supplies 001 and branch 1234, and both exports take these values in
    // their keys.
    const TContaDoExtrato conta{"001", "1234", "56789-0", TipoContaCorrente};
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
    // The two A2 lines of day 05 stay two keys through their occurrences 1 and 2, and A1 makes the
    // third.
    QCOMPARE(chaves[0].size(), 3);
    // Only the TED line is new. Its key has the lower-cased description, the ISO date, -54.90 as
    // -5490 cents and occurrence 1.
    QCOMPARE(chaves[1] - chaves[0],
             QSet<QString>{"001|1234|56789-0|ted recebida|A3||2025-03-07|-5490|1"});
    // The lower-case, unaccented name in this key matches the one the UTF-8 export gives, so the
    // charset 1252 memo was read as the same text.
    QVERIFY(chaves[0].contains("001|1234|56789-0|pix enviado joao|A2||2025-03-05|-5490|2"));
    // Every key of the first import is also a key of the second import.
    QVERIFY(chaves[1].contains(chaves[0]));
}

// A file with one account's statements of two overlapping periods: the days both hold are sent
// once and counted as repeats, the tariff a day holds twice stays two lines.
void TestExtrato::extratosSobrepostos() {
    // Builds a tariff of -5 on the given day of November with the given fitid.
    const auto linha = [](const QByteArray& dia, const QByteArray& fitid) {
        return "<STMTTRN>\n<DTPOSTED>202511" + dia + "\n<TRNAMT>-5\n<FITID>" + fitid +
               "\n<MEMO>TARIFA\n</STMTTRN>\n";
    };
    // The account block is written once and reused in both statements. Its BANKID and ACCTID tags
    // have no closing tags.
    const QByteArray conta = "<BANKACCTFROM><BANKID>341<ACCTID>12345-6</BANKACCTFROM>\n";
    // The first statement holds A on day 01 and B twice on day 02. The second holds B twice on day
    // 02 and C on day 03.
    const QByteArray arquivo = "<OFX>\n<STMTRS>\n" + conta + linha("01", "A") + linha("02", "B") +
                               linha("02", "B") + "</STMTRS>\n<STMTRS>\n" + conta +
                               linha("02", "B") + linha("02", "B") + linha("03", "C") +
                               "</STMTRS>\n</OFX>\n";
    TOFXReader leitor;
    QVERIFY2(leitor.Ler(arquivo), qPrintable(leitor.Erro()));
    // Each STMTRS block becomes its own statement.
    QCOMPARE(leitor.Extratos().size(), 2);
    // The registered account has no branch and contaId 7, which every line must carry.
    const TContaDoExtrato registrada{"341", "", "12345-6", TipoContaCorrente, 7};
    QList<TLancamentoDoExtrato> lancamentos;
    for (const TOFXExtrato& extrato : leitor.Extratos())
        lancamentos << LancamentosDoExtrato(leitor, extrato, registrada);
    // The two B lines of the second statement have the same keys as B1 and B2 of the first, so
    // TirarRepetidos takes them out and reports 2.
    QCOMPARE(TirarRepetidos(lancamentos), 2);
    QStringList chaves;
    for (const TLancamentoDoExtrato& l : std::as_const(lancamentos)) {
        QCOMPARE(l.contaId, 7);
        chaves << l.fitid + QString::number(l.ocorrencia);
    }
    // The remaining lines keep the order in which they first appeared.
    QCOMPARE(chaves, QStringList({"A1", "B1", "B2", "C1"}));
}

void TestExtrato::lancamentosParecidos_data() {
    // "texto|documento|fitid|dia|centavos" a line
    QTest::addColumn<QStringList>("gravados");
    QTest::addColumn<QStringList>("aGravar");
    QTest::addColumn<QStringList>("pares"); // "a>g"
    // The stored line has the whole memo, while the new one has a cut text and a document number.
    // The same FITID, day and amount still pair them, and the identical tariff is not counted as a
    // look-alike.
    QTest::newRow("the full memo stored, the cut NAME with CHECKNUM and the FITID to add")
        << QStringList{"PAGAMENTO DE BOLETO CLINICA DE OLHOS SAO PAULO LTDA||F1|03|-5490",
                       "TARIFA||F2|03|-1000"}
        << QStringList{"PAGAMENTO DE BOLETO CLINICA DE O|000912|F1|03|-5490", "TARIFA||F2|03|-1000"}
        << QStringList{"0>0"};
    // Neither side has a FITID, so the text decides: a long dash against a plain dash, and accents
    // and case, do not keep the two apart.
    QTest::newRow("a dash for a long dash, no FITID")
        << QStringList{"PIX — JOÃO DA SILVA|||05|2000"}
        << QStringList{"Pix - Joao da Silva|||05|2000"} << QStringList{"0>0"};
    QTest::newRow("one lacks a FITID: the text decides")
        << QStringList{"PIX RECEBIDO||F9|05|2000", "TED RECEBIDA||F8|05|2000"}
        << QStringList{"TED RECEBIDA.|||05|2000"} << QStringList{"0>1"};
    // A different day or a difference of one cent rules a pair out, however alike the texts are.
    QTest::newRow("another day or amount is another line")
        << QStringList{"PIX RECEBIDO|||05|2000"}
        << QStringList{"PIX RECEBIDO.|||06|2000", "PIX RECEBIDO.|||05|2001"} << QStringList{};
    // A FITID built from day and amount is shared by lines with different texts, and none of them
    // pairs with the stored line.
    QTest::newRow("two payments sharing a FITID made of day and amount")
        << QStringList{"BOLETO ENERGIA||20261103-5490|03|-5490"}
        << QStringList{"BOLETO AGUA||20261103-5490|03|-5490", "BOLETO GAS||20261103-5490|03|-5490"}
        << QStringList{};
    // Two new lines that both fit one stored line leave it unpaired.
    QTest::newRow("a stored line pairs once")
        << QStringList{"PIX||F1|03|100"} << QStringList{"PIX|1|F1|03|100", "PIX|2|F1|03|100"}
        << QStringList{};
    // Equal stored lines are handed out one to each new line in order, giving 0>0 and 1>1.
    QTest::newRow("two stored, two to add, one each")
        << QStringList{"PIX - A|||03|100", "PIX - A|||03|100"}
        << QStringList{"PIX — A|||03|100", "PIX — A|||03|100"} << QStringList{"0>0", "1>1"};
    // An exact copy of a stored line is no look-alike. The stored "TARIFA." has another FITID, so
    // it is not taken either.
    QTest::newRow("a line stored as it is is no look-alike")
        << QStringList{"TARIFA||F2|03|-1000", "TARIFA.||F3|03|-1000"}
        << QStringList{"TARIFA||F2|03|-1000"} << QStringList{};
}

void TestExtrato::lancamentosParecidos() {
    QFETCH(QStringList, gravados);
    QFETCH(QStringList, aGravar);
    QFETCH(QStringList, pares);
    // Splits each row on '|' into a line of account 7 on the given day of November 2026, with
    // occurrence 1.
    const auto linhas = [](const QStringList& textos) {
        QList<TLancamentoDoExtrato> lista;
        for (const QString& t : textos) {
            const QStringList c = t.split('|');
            lista.append({"341", "0987", "12345-6", QDate(2026, 11, c[3].toInt()), c[0], c[1],
                          c[4].toLongLong(), c[2], 1, 7});
        }
        return lista;
    };
    QStringList achados;
    for (const TParecido& p : LancamentosParecidos(linhas(gravados), linhas(aGravar)))
        achados << QString::number(p.aGravar) + ">" + QString::number(p.gravado);
    QCOMPARE(achados, pares);
}

void TestExtrato::descricaoComparada_data() {
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("comparada");
    // Accents are dropped and the text is lower-cased.
    QTest::newRow("accents and case") << "Tarifa Pacote SERVIÇOS Ç"
                                      << "tarifa pacote servicos c";
    // Tabs, carriage returns, newlines and runs of blanks each become one space, and both ends are
    // trimmed.
    QTest::newRow("blanks collapsed and trimmed") << " \tPIX\r\n  RECEBIDO   "
                                                  << "pix recebido";
    // A non-breaking space is kept as it is and is not merged with blanks.
    QTest::newRow("a non-breaking space is no blank") << "PIX\u00a0A"
                                                      << "pix\u00a0a";
    QTest::newRow("empty") << ""
                           << "";
}

void TestExtrato::descricaoComparada() {
    QFETCH(QString, descricao);
    // QTEST fetches the expected value from the comparada column itself.
    QTEST(DescricaoComparada(descricao), "comparada");
}

void TestExtrato::mesmoBanco_data() {
    QTest::addColumn<QString>("registrado");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("mesmo");
    // Numeric codes compare as numbers, so leading zeros do not matter.
    QTest::newRow("leading zero") << "341"
                                  << "0341" << true;
    QTest::newRow("two leading zeros") << "1"
                                       << "001" << true;
    QTest::newRow("zero") << "0"
                          << "000" << true;
    // A trailing zero makes 3410 a different number.
    QTest::newRow("another bank") << "341"
                                  << "3410" << false;
    // Codes that are not numbers are compared as exact text.
    QTest::newRow("not a number, same text") << "SUNCORP"
                                             << "SUNCORP" << true;
    // A zero in front of a code that is not a number makes another bank.
    QTest::newRow("not a number, zero in front") << "A1"
                                                 << "0A1" << false;
}

void TestExtrato::mesmoBanco() {
    QFETCH(QString, registrado);
    QFETCH(QString, arquivo);
    QFETCH(bool, mesmo);
    QCOMPARE(MesmoBanco(registrado, arquivo), mesmo);
}

// Which registered account a statement is of: its kind, bank and number, as registers and
// banks write them.
void TestExtrato::contaDoExtrato_data() {
    QTest::addColumn<QList<TContaDoExtrato>>("contas");
    QTest::addColumn<TContaDoExtrato>("doArquivo");
    // The expected index of the matching registered account, or -1 when none matches or more than
    // one does.
    QTest::addColumn<int>("conta");
    const QList<TContaDoExtrato> corrente{{"341", "0987", "12345-6", TipoContaCorrente}};
    const QList<TContaDoExtrato> correnteEPoupanca{{"341", "0987", "12345-6", TipoContaCorrente},
                                                   {"341", "0987", "12345-6", TipoPoupanca}};
    const QList<TContaDoExtrato> semTipo{{"341", "0987", "12345-6", ""}};
    const TContaDoExtrato deCorrente{"341", "", "12345-6", TipoContaCorrente};
    const TContaDoExtrato dePoupanca{"341", "", "12345-6", TipoPoupanca};
    // When both kinds are registered for one number, the kind of the statement picks the account.
    QTest::newRow("checking of a number with checking and savings")
        << correnteEPoupanca << deCorrente << 0;
    QTest::newRow("savings of a number with checking and savings")
        << correnteEPoupanca << dePoupanca << 1;
    // A savings statement does not fall back to a checking account of the same number.
    QTest::newRow("savings with only checking registered") << corrente << dePoupanca << -1;
    QTest::newRow("investments with only checking registered")
        << corrente << TContaDoExtrato{"341", "", "12345-6", TipoInvestimentos} << -1;
    // An investment account is named by its broker's text in place of a bank code, and that text
    // must match.
    QTest::newRow("an investment account is its broker's")
        << QList<TContaDoExtrato>{{"341", "", "987", TipoContaCorrente},
                                  {"corretora.com", "", "987", TipoInvestimentos}}
        << TContaDoExtrato{"corretora.com", "", "987", TipoInvestimentos} << 1;
    QTest::newRow("another broker")
        << QList<TContaDoExtrato>{{"a.com", "", "987", TipoInvestimentos}}
        << TContaDoExtrato{"b.com", "", "987", TipoInvestimentos} << -1;
    // An account registered with no kind accepts a checking or card statement, but not savings. A
    // statement of no kind finds no account.
    QTest::newRow("an account of no kind takes checking") << semTipo << deCorrente << 0;
    QTest::newRow("an account of no kind takes a card")
        << semTipo << TContaDoExtrato{"", "", "12345-6", TipoCartao} << 0;
    QTest::newRow("an account of no kind takes no savings") << semTipo << dePoupanca << -1;
    QTest::newRow("a kind no account takes (a credit line)")
        << semTipo << TContaDoExtrato{"341", "", "12345-6", ""} << -1;
    QTest::newRow("another bank") << corrente
                                  << TContaDoExtrato{"237", "", "12345-6", TipoContaCorrente} << -1;
    QTest::newRow("leading zeros of the bank")
        << corrente << TContaDoExtrato{"0341", "", "12345-6", TipoContaCorrente} << 0;
    // Numbers are compared by their digits, so leading zeros and the dash are ignored.
    QTest::newRow("zeros and a dash in the number")
        << corrente << TContaDoExtrato{"341", "", "0000012345-6", TipoContaCorrente} << 0;
    QTest::newRow("no dash in the number")
        << corrente << TContaDoExtrato{"341", "", "123456", TipoContaCorrente} << 0;
    // Both accounts have the digits 123456, so the match is ambiguous and the result is -1.
    QTest::newRow("digits that two accounts share")
        << QList<TContaDoExtrato>{{"341", "", "12345-6", TipoContaCorrente},
                                  {"341", "", "1234-56", TipoContaCorrente}}
        << TContaDoExtrato{"341", "", "123456", TipoContaCorrente} << -1;
    // When one account has exactly the statement's text, it wins over an account that only shares
    // the digits.
    QTest::newRow("the same text wins over the same digits")
        << QList<TContaDoExtrato>{{"341", "", "12345-6", TipoContaCorrente},
                                  {"341", "", "123456", TipoContaCorrente}}
        << TContaDoExtrato{"341", "", "123456", TipoContaCorrente} << 1;
    // A card statement with no bank matches by number alone, and two accounts with that number
    // leave it unmatched.
    QTest::newRow("a card without a bank: one account of its number")
        << QList<TContaDoExtrato>{{"260", "", "4f1c", TipoCartao}, {"341", "", "4f1c", TipoCartao}}
        << TContaDoExtrato{"", "", "4f1c", TipoCartao} << -1;
}

void TestExtrato::contaDoExtrato() {
    QFETCH(QList<TContaDoExtrato>, contas);
    QFETCH(TContaDoExtrato, doArquivo);
    QFETCH(int, conta);
    QCOMPARE(ContaDoExtrato(contas, doArquivo), conta);
}

void TestExtrato::filtroDeNomes_data() {
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("filtro");
    // An empty list gives an empty string, so no filter is added.
    QTest::newRow("none") << QStringList{} << QString();
    // The names are joined with an encoded comma inside in.(…). A name holding a comma is quoted
    // as EncodeListValue does, and a plain name is not.
    QTest::newRow("a comma inside a name")
        << QStringList{"Aluguel", "Luz, água"}
        << "&tipo_de_despesa=in.(Aluguel%2C%22Luz%2C+%C3%A1gua%22)";
    // Each quote inside the name gets a backslash, written as %5C, and the whole name is wrapped
    // in escaped quotes.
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
