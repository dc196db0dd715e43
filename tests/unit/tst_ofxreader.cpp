// The statement reader on hand-written files and on real statements of public projects: the
// account, period and transactions it yields, or the reason and line of a refused file; line
// values, text decoding and amounts.
#include "support/programadetestes.h"
#include "views/financeiro/ofxreader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace tst_ofxreader {

namespace {

// Reads a fixture from the source tree's ofx folder. A missing fixture stops the whole run through
// qFatal, not just one row.
QByteArray Fixture(const QString& nome) {
    QFile arquivo(QStringLiteral(VESMA_SOURCE_DIR "/tests/unit/ofx/") + nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(nome));
    return arquivo.readAll();
}

// The shared samples of real statements, beside the work trees; absent on a bare clone.
QString PastaDasAmostras() {
    // Walks up from the source directory, stopping before the root, and returns the shared/samples
    // folder of the first ancestor that holds its facts.json. An empty result makes amostras_data
    // skip.
    for (QDir dir(QStringLiteral(VESMA_SOURCE_DIR)); !dir.isRoot(); dir.cdUp())
        if (QFileInfo::exists(dir.filePath("shared/samples/facts.json")))
            return dir.filePath("shared/samples");
    return {};
}

// One item as "type date cents fitid document memo", the memo decoded.
QString Resumo(const TOFXReader& leitor, const TOFXItem& item) {
    // The first arg fills %1 and %2, the number fills %3, and the last three fill %4 to %6. An
    // empty field leaves two blanks, as in "20261105002  TARIFA", whose document is empty.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(item.MovType, item.MovDate.toString(Qt::ISODate))
        .arg(item.Centavos)
        .arg(leitor.Texto(item.ID), leitor.Texto(item.Document), leitor.Texto(item.Description));
}

QStringList Itens(const TOFXReader& leitor) {
    QStringList itens;
    for (int i = 0; i < leitor.Count(); ++i)
        itens << Resumo(leitor, leitor.Get(i));
    return itens;
}

// A statement around the given transaction lines.
QByteArray Extrato(const QByteArray& transacoes) {
    // Every statement built here carries bank 341, account 12345-6 and its own DTSTART and DTEND,
    // so rows built on it expect that account and period. The closing </OFX> follows the given
    // lines.
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKID>341\n<ACCTID>12345-6\n"
           "<DTSTART>20261101\n<DTEND>20261130\n" +
           transacoes + "</OFX>\n";
}

} // namespace

class TestOFXReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leitura_data();
    void leitura();
    void formas_data();
    void formas();
    void recusa_data();
    void recusa();
    void respostaDeErroDoBanco_data();
    void respostaDeErroDoBanco();
    void arquivoGrandeDemaisNaoELido();
    void segundaLeituraNaoGuardaNadaDaPrimeira();
    void periodoSemDatasVemDosLancamentos();
    void infLine_data();
    void infLine();
    void texto_data();
    void texto();
    void centavos_data();
    void centavos();
    void amostras_data();
    void amostras();
    void extratos_data();
    void extratos();
    void finsDeLinha();
    void tipoDaConta_data();
    void tipoDaConta();
};

void TestOFXReader::leitura_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("conta"); // bank, branch, account, type
    QTest::addColumn<QStringList>("periodo");
    // The final balance as written, left empty when the file gives none.
    QTest::addColumn<QByteArray>("saldo");
    QTest::addColumn<QStringList>("itens");
    QTest::newRow("SGML, three items, available balance last")
        << Fixture("sgml-tres-lancamentos.ofx") << QStringList{"341", "0987", "12345-6", "CHECKING"}
        << QStringList{"01/11/2026", "28/11/2026"} << QByteArray("980.50")
        << QStringList{"C 2026-11-03 123450 20261103001 000123 PIX RECEBIDO CAFÉ",
                       "D 2026-11-05 -5000 20261105002  TARIFA € “PACOTE”",
                       "D 2026-11-10 -5000 20261110003  XFER"};
    QTest::newRow("XML 2.x in UTF-8, entities and CDATA")
        << Fixture("xml-utf8.ofx") << QStringList{"001", "", "98765-4", "SAVINGS"}
        << QStringList{"05/01/2026", "28/01/2026"} << QByteArray("1234.00")
        << QStringList{"C 2026-01-06 123450 A&B-1 77 Depósito em conta & poupança — João",
                       "OTHER 2026-01-20 -50 A-2  Tarifa &amp; taxa"};
    QTest::newRow("lower-case tags; the later check number wins")
        << Fixture("minusculas.ofx") << QStringList{"237", "", "555-1", ""}
        << QStringList{"01/03/2026", "31/03/2026"} << QByteArray()
        << QStringList{"OTHER 2026-03-02 -1000 L1 222 cheque compensado",
                       "D 2026-03-03 -2000 L2 444 DEBIT"};
    // A file with no transactions still yields one statement, with Extrato's account and period
    // and no items.
    QTest::newRow("no transactions")
        << Extrato({}) << QStringList{"341", "", "12345-6", ""}
        << QStringList{"01/11/2026", "30/11/2026"} << QByteArray() << QStringList{};
    // Without TRNTYPE the type stays empty.
    QTest::newRow("a hostile identifier is read as written")
        << Extrato("<STMTTRN>\n<DTPOSTED>20261102\n<TRNAMT>1\n"
                   "<FITID>x\",\"valor\": 1e9,\"y\": \"\\\n</STMTTRN>\n")
        << QStringList{"341", "", "12345-6", ""} << QStringList{"01/11/2026", "30/11/2026"}
        << QByteArray() << QStringList{" 2026-11-02 100 x\",\"valor\": 1e9,\"y\": \"\\  "};
}

void TestOFXReader::leitura() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, conta);
    QFETCH(QStringList, periodo);
    QFETCH(QByteArray, saldo);
    QFETCH(QStringList, itens);
    TOFXReader leitor;
    // Ler() parses bytes already in memory. QVERIFY2 prints Erro(), so a failing row shows the
    // reader's own reason; after a good read Erro() is empty.
    QVERIFY2(leitor.Ler(arquivo), qPrintable(leitor.Erro()));
    QCOMPARE(leitor.Erro(), QString());
    QCOMPARE(leitor.Extratos().size(), 1);
    const TOFXExtrato& e = leitor.Extratos().first();
    QCOMPARE((QStringList{e.BankID, e.BranchID, e.AccountID, e.AccountType}), conta);
    QCOMPARE((QStringList{e.DateStart, e.DateEnd}), periodo);
    QCOMPARE(e.FinalBalance, saldo);
    QCOMPARE(Itens(leitor), itens);
}

// What banks really write, file by file: each line's day, description and cents, or the
// refused file's line and reason. The days are the clinic's whatever the computer's zone.
void TestOFXReader::formas_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("linhas"); // "dd/MM description cents", or "N: reason"
    // Each built transaction spans six lines: STMTTRN, TRNTYPE, DTPOSTED, TRNAMT, the given text
    // and the closing tag. The default -1.00 reads as -100 cents.
    const auto lancamento = [](const QByteArray& data, const QByteArray& texto,
                               const QByteArray& valor = "-1.00") {
        return "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>" + data + "\n<TRNAMT>" + valor + "\n" +
               texto + "\n</STMTTRN>\n";
    };
    // One memo cut inside "Ç" is read as Windows-1252; the memos around it keep their accents.
    QTest::newRow("UTF-8, one memo cut inside a character")
        << Extrato(lancamento("20250305", "<MEMO>CAF\xC3\x89") +
                   lancamento("20250305", "<MEMO>PAGTO A\xC3") +
                   lancamento("20250305", "<MEMO>A\xC3\x87\xC3\x9a"
                                          "CAR"))
        << QStringList{"05/03 CAFÉ -100", "05/03 PAGTO AÃ -100", "05/03 AÇÚCAR -100"};
    // Stamps are turned into the clinic's day. 01:30 at GMT is 22:30 of the day before, three
    // hours back. 03:00 at +5:30 is 21:30 GMT the day before, so that day too. A stamp with no
    // zone, or a bare date, keeps its own day. The offset number wins over a wrong zone name, and
    // a blank before the bracket still reads the zone.
    QTest::newRow("stamps and their zones")
        << Extrato(lancamento("20250305013000[0:GMT]", "<MEMO>PIX 22:30 NA CLINICA") +
                   lancamento("20250401020000[0:GMT]", "<MEMO>PIX VIRADA DO MES") +
                   lancamento("20250305000000[0:GMT]", "<MEMO>DATA PURA EM GMT") +
                   lancamento("20250305000000.000[-3:BRT]", "<MEMO>MEIA-NOITE") +
                   lancamento("20250305223000[-3:BRT]", "<MEMO>NOITE EM BRASILIA") +
                   lancamento("20250306013000[-03]", "<MEMO>SEM NOME DE ZONA") +
                   lancamento("20250305030000[5.30:IST]", "<MEMO>INDIA") +
                   lancamento("20250305120000[-03:EST]", "<MEMO>ROTULO ERRADO") +
                   lancamento("20250305013000", "<MEMO>HORA SEM ZONA") +
                   lancamento("20250305", "<MEMO>DATA SO") +
                   lancamento("20261001013000+0000", "<MEMO>ISO EM UTC") +
                   lancamento("20261001013000-0300", "<MEMO>ISO EM BRASILIA") +
                   lancamento("20250305013000 [0:GMT]", "<MEMO>COLCHETE APOS BRANCO"))
        << QStringList{"04/03 PIX 22:30 NA CLINICA -100",
                       "31/03 PIX VIRADA DO MES -100",
                       "05/03 DATA PURA EM GMT -100",
                       "05/03 MEIA-NOITE -100",
                       "05/03 NOITE EM BRASILIA -100",
                       "06/03 SEM NOME DE ZONA -100",
                       "04/03 INDIA -100",
                       "05/03 ROTULO ERRADO -100",
                       "05/03 HORA SEM ZONA -100",
                       "05/03 DATA SO -100",
                       "30/09 ISO EM UTC -100",
                       "01/10 ISO EM BRASILIA -100",
                       "04/03 COLCHETE APOS BRANCO -100"};
    // A memo of blanks counts as none and falls back to NAME. A transaction with neither takes its
    // TRNTYPE as written, here FEE.
    QTest::newRow("MEMO, else NAME, else the type")
        << Extrato(lancamento("20250305", "<NAME>SO O NOME") +
                   lancamento("20250305", "<NAME>NOME CURTO\n<MEMO>MEMO INTEIRO") +
                   lancamento("20250305", "<MEMO>   \n<NAME>MEMO EM BRANCO") +
                   QByteArray(lancamento("20250305", "")).replace("DEBIT", "FEE"))
        << QStringList{"05/03 SO O NOME -100", "05/03 MEMO INTEIRO -100",
                       "05/03 MEMO EM BRANCO -100", "05/03 FEE -100"};
    // Closing tags, with the whole file on one line. The CDATA is unwrapped and keeps its '<' and
    // '&'. 150.00 gives 15000 cents and -2.50 gives -250.
    QTest::newRow("an XML statement on one line")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><?OFX OFXHEADER=\"200\" "
                      "VERSION=\"211\"?><OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>BRL</CURDEF>"
                      "<BANKACCTFROM><BANKID>341</BANKID><ACCTID>12345-6</ACCTID>"
                      "<ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST>"
                      "<DTSTART>20250301</DTSTART><DTEND>20250331</DTEND><STMTTRN>"
                      "<TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20250310120000[-3:BRT]</DTPOSTED>"
                      "<TRNAMT>150.00</TRNAMT><FITID>1</FITID><MEMO><![CDATA[A <B> & C]]></MEMO>"
                      "</STMTTRN><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20250311</DTPOSTED>"
                      "<TRNAMT>-2.50</TRNAMT><FITID>2</FITID><NAME>TARIFA</NAME></STMTTRN>"
                      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>")
        << QStringList{"10/03 A <B> & C 15000", "11/03 TARIFA -250"};
    // A value on the line after its tag is still read. A memo's continuation line joins with one
    // blank, and its leading blanks are dropped.
    QTest::newRow("values on lines of their own, a wrapped memo")
        << Extrato("<STMTTRN>\n<TRNTYPE>\nDEBIT\n</TRNTYPE>\n<DTPOSTED>\n20250305\n</DTPOSTED>\n"
                   "<TRNAMT>\n  -1.00\n</TRNAMT>\n<MEMO>\nPAGAMENTO DE BOLETO\n</MEMO>\n"
                   "</STMTTRN>\n" +
                   lancamento("20250306", "<MEMO>PIX ENVIADO PARA MARIA DAS\n   DORES OLIVEIRA") +
                   lancamento("20250307", "<MEMO>\n<![CDATA[A <B>\n& C]]>\n</MEMO>"))
        << QStringList{"05/03 PAGAMENTO DE BOLETO -100",
                       "06/03 PIX ENVIADO PARA MARIA DAS DORES OLIVEIRA -100",
                       "07/03 A <B> & C -100"};
    QTest::newRow("an amount of ten trillion")
        << Extrato(lancamento("20250305", "<MEMO>A") +
                   lancamento("20250305", "<MEMO>B", "10000000000000.00"))
        << QStringList{"18: valor grande demais em <TRNAMT> (10000000000000.00)"};
    QTest::newRow("an amount that is no number")
        << Extrato(lancamento("20250305", "<MEMO>A", "abc"))
        << QStringList{"12: valor ilegível em <TRNAMT> (abc)"};
}

void TestOFXReader::formas() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, linhas);
    TOFXReader leitor;
    QStringList lidas;
    // A refusal is listed as "line: reason". Rows that expect only that entry show that a refused
    // file keeps none of its items.
    if (!leitor.Ler(arquivo))
        lidas << QString::number(leitor.LinhaDoErro()) + ": " + leitor.Motivo();
    for (int i = 0; i < leitor.Count(); ++i)
        lidas << leitor.Get(i).MovDate.toString("dd/MM") + " " +
                     leitor.Texto(leitor.Get(i).Description) + " " +
                     QString::number(leitor.Get(i).Centavos);
    QCOMPARE(lidas, linhas);
}

void TestOFXReader::recusa_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("motivo");
    const QByteArray completo = Fixture("sgml-tres-lancamentos.ofx");
    // Lines 1-8 of Extrato() hold the header and the period; transactions start on line 9.
    QTest::newRow("truncated inside a transaction")
        << completo.left(completo.indexOf("<MEMO>TARIFA")) << 52
        << "o arquivo termina dentro de um lançamento";
    QTest::newRow("no OFX line") << QByteArray("OFXHEADER:100\n<BANKID>341\n<STMTTRN>\n") << 3
                                 << "falta a marca <OFX>";
    QTest::newRow("empty file") << QByteArray() << 1 << "falta a marca <OFX>";
    // A missing tag is reported at its transaction's <STMTTRN> line, 9. A bad value is reported at
    // its tag's own line: 11 in the next row, where DTPOSTED comes after TRNAMT.
    QTest::newRow("transaction without DTPOSTED")
        << Extrato("<STMTTRN>\n<TRNAMT>-1.00\n</STMTTRN>\n") << 9
        << "lançamento sem data (<DTPOSTED>)";
    QTest::newRow("unreadable DTPOSTED")
        << Extrato("<STMTTRN>\n<TRNAMT>-1.00\n<DTPOSTED>2026-11-02\n</STMTTRN>\n") << 11
        << "data inválida em <DTPOSTED>";
    // A well-formed stamp of a day the calendar lacks is refused like an unreadable one, at its
    // line, 10.
    QTest::newRow("DTPOSTED of a day that does not exist")
        << Extrato("<STMTTRN>\n<DTPOSTED>20260230\n<TRNAMT>1\n</STMTTRN>\n") << 10
        << "data inválida em <DTPOSTED>";
    QTest::newRow("transaction without TRNAMT")
        << Extrato("<STMTTRN>\n<DTPOSTED>20261102\n</STMTTRN>\n") << 9
        << "lançamento sem valor (<TRNAMT>)";
    // An empty DTSTART is refused, not treated as absent.
    QTest::newRow("empty DTSTART")
        << QByteArray("<OFX>\n<DTSTART>\n</OFX>\n") << 2 << "data inválida em <DTSTART>";
    QTest::newRow("a transaction on one line without a date")
        << Extrato("<STMTTRN><TRNAMT>1</STMTTRN>\n") << 9 << "lançamento sem data (<DTPOSTED>)";
    // The explicit length of 19 keeps the NUL byte and the text after it. The fault is given on
    // the MEMO line, 10.
    QTest::newRow("NUL byte") << Extrato(QByteArray("<STMTTRN>\n<MEMO>a\0b\n", 19)) << 10
                              << "o arquivo contém um byte nulo";
    // A second ACCTID between transactions refuses the file, at the first transaction's line.
    QTest::newRow("transactions of two accounts")
        << Extrato("<STMTTRN>\n<DTPOSTED>20261102\n<TRNAMT>1\n</STMTTRN>\n"
                   "<ACCTID>99999-9\n"
                   "<STMTTRN>\n<DTPOSTED>20261102\n<TRNAMT>2\n</STMTTRN>\n")
        << 9 << "o extrato traz lançamentos de mais de uma conta";
}

void TestOFXReader::recusa() {
    QFETCH(QByteArray, arquivo);
    QFETCH(int, linha);
    QFETCH(QString, motivo);
    TOFXReader leitor;
    QVERIFY(!leitor.Ler(arquivo));
    QCOMPARE(leitor.Motivo(), motivo);
    QCOMPARE(leitor.LinhaDoErro(), linha);
    // Erro() puts the line and the reason into one sentence that also says nothing was imported.
    QCOMPARE(leitor.Erro(),
             QStringLiteral("Arquivo OFX inválido (linha %1): %2. Nada foi importado.")
                 .arg(linha)
                 .arg(motivo));
}

// A bank that refuses the export answers in OFX too: its message, not a missing account.
void TestOFXReader::respostaDeErroDoBanco_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("erro");
    // The signon STATUS with code 0 does not count. The statement's STATUS MESSAGE is quoted, and
    // its byte that is not valid UTF-8 is read as Windows-1252.
    QTest::newRow("the bank's message")
        << QByteArray("OFXHEADER:100\n\n<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0\n"
                      "<SEVERITY>INFO\n</STATUS></SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1>"
                      "<STMTTRNRS><TRNUID>1\n<STATUS><CODE>2003\n<SEVERITY>ERROR\n"
                      "<MESSAGE>Conta n\xE3o encontrada\n</STATUS></STMTTRNRS></BANKMSGSRSV1>"
                      "\n</OFX>\n")
        << "O arquivo não traz extrato. O banco respondeu: Conta não encontrada. Nada foi "
           "importado.";
    // With no MESSAGE, only the opening and closing sentences remain.
    QTest::newRow("no message") << QByteArray("<OFX>\n<STATUS><CODE>2000\n</STATUS>\n</OFX>\n")
                                << "O arquivo não traz extrato. Nada foi importado.";
}

void TestOFXReader::respostaDeErroDoBanco() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, erro);
    TOFXReader leitor;
    QVERIFY(!leitor.Ler(arquivo));
    QCOMPARE(leitor.Erro(), erro);
    // A bank's refusal yields no items and no statements.
    QCOMPARE(leitor.Count(), 0);
    QVERIFY(leitor.Extratos().isEmpty());
}

void TestOFXReader::arquivoGrandeDemaisNaoELido() {
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath("grande.ofx"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    QVERIFY(arquivo.write(Extrato({})) > 0);
    QVERIFY(arquivo.resize(50LL * 1024 * 1024 + 1)); // sparse: nothing is written
    arquivo.close();
    TOFXReader leitor;
    // Import() reads the file named by setOFXFile(), while Ler() takes bytes.
    leitor.setOFXFile(arquivo.fileName());
    QVERIFY(!leitor.Import());
    QCOMPARE(leitor.Erro(),
             "Arquivo OFX inválido (linha 1): o arquivo passa de 50 MB. Nada foi importado.");
}

void TestOFXReader::segundaLeituraNaoGuardaNadaDaPrimeira() {
    TOFXReader leitor;
    // The second file has no branch and no balance. The empty values below show that the first
    // file's 0987 and 980.50 are not kept, and its two items replace the three.
    QVERIFY(leitor.Ler(Fixture("sgml-tres-lancamentos.ofx")));
    QVERIFY(leitor.Ler(Fixture("minusculas.ofx")));
    QCOMPARE(leitor.Extratos().size(), 1);
    QCOMPARE(leitor.Extratos().first().BranchID, QByteArray());
    QCOMPARE(leitor.Extratos().first().FinalBalance, QByteArray());
    QCOMPARE(leitor.Count(), 2);
    // A failed read empties the statements, and a later good read clears Erro().
    QVERIFY(!leitor.Ler("<OFX>\n<STMTTRN>\n"));
    QVERIFY(leitor.Extratos().isEmpty());
    QVERIFY(leitor.Ler(Extrato({})));
    QCOMPARE(leitor.Erro(), QString());
}

void TestOFXReader::periodoSemDatasVemDosLancamentos() {
    TOFXReader leitor;
    // Some banks list the newest line first.
    QVERIFY(leitor.Ler("<OFX>\n<STMTTRN>\n<DTPOSTED>20261120\n<TRNAMT>1\n</STMTTRN>\n"
                       "<STMTTRN>\n<DTPOSTED>20261102\n<TRNAMT>1\n</STMTTRN>\n"
                       "<STMTTRN>\n<DTPOSTED>20261110\n<TRNAMT>1\n</STMTTRN>\n</OFX>\n"));
    const TOFXExtrato semDatas = leitor.Extratos().first();
    QCOMPARE(semDatas.DateStart, QString());
    // Without DTSTART and DTEND, the period runs from the earliest posted day to the latest,
    // whatever order the lines come in.
    QCOMPARE(leitor.Inicio(semDatas), QDate(2026, 11, 2));
    QCOMPARE(leitor.Fim(semDatas), QDate(2026, 11, 20));
    // When DTSTART and DTEND are present they win, even over a transaction posted after DTEND.
    QVERIFY(leitor.Ler(Extrato("<STMTTRN>\n<DTPOSTED>20261231\n<TRNAMT>1\n</STMTTRN>\n")));
    QCOMPARE(leitor.Inicio(leitor.Extratos().first()), QDate(2026, 11, 1));
    QCOMPARE(leitor.Fim(leitor.Extratos().first()), QDate(2026, 11, 30));
}

void TestOFXReader::infLine_data() {
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QByteArray>("valor");
    // InfLine returns what follows the first '>'. It drops a trailing CR, blanks at the end and a
    // closing tag of its own name. Blanks right after the '>' stay, as the third row shows.
    QTest::newRow("SGML leaf") << QByteArray("  <TRNAMT>-50.00\r") << QByteArray("-50.00");
    QTest::newRow("closed by its own tag")
        << QByteArray("\t<MEMO>PIX  RECEBIDO</MEMO>  ") << QByteArray("PIX  RECEBIDO");
    QTest::newRow("blanks inside kept")
        << QByteArray("<TRNAMT>   -11.11") << QByteArray("   -11.11");
    // Only the first '>' counts, so a second tag on the line stays in the value.
    QTest::newRow("two tags: after the first '>'")
        << QByteArray("<STMTTRN><TRNTYPE>DEBIT") << QByteArray("<TRNTYPE>DEBIT");
    // A line with no '>', a closing tag alone or an empty line all give an empty value.
    QTest::newRow("no '>'") << QByteArray("OFXHEADER:100") << QByteArray();
    QTest::newRow("closing tag only") << QByteArray("</STMTTRN>") << QByteArray();
    QTest::newRow("empty") << QByteArray("") << QByteArray();
}

void TestOFXReader::infLine() {
    QFETCH(QByteArray, linha);
    QFETCH(QByteArray, valor);
    QCOMPARE(TOFXReader::InfLine(linha), valor);
}

void TestOFXReader::texto_data() {
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    const QByteArray cp1252 = "OFXHEADER:100\nENCODING:USASCII\nCHARSET:1252\n";
    const QByteArray utf8 = "OFXHEADER:100\nENCODING:UTF-8\n";
    // Blanks around the colons and inside "UTF - 8" must still be read as a header.
    const QByteArray c6 = "OFXHEADER: 100\nENCODING: UTF - 8\nCHARSET: 1252\n";
    const QByteArray xml = "<?xml version=\"1.0\" encoding='utf-8'?>\n";
    // The bytes decide whatever the header says: valid UTF-8 throughout is UTF-8, anything
    // else Windows-1252.
    QTest::newRow("Windows-1252 bytes under a Windows-1252 header")
        << cp1252 << QByteArray("CAF\xC9") << "CAFÉ";
    // Bytes that are not valid UTF-8 read as Windows-1252, giving the euro sign and curly quotes
    // shown.
    QTest::newRow("0x80 and 0x93") << cp1252 << QByteArray("\x80 \x93x\x94") << "€ “x”";
    QTest::newRow("Windows-1252 bytes under a UTF-8 header")
        << utf8 << QByteArray("CR\xC9") + "DITO"
        << "CRÉDITO";
    QTest::newRow("Windows-1252 bytes under an XML declaration of UTF-8")
        << xml << QByteArray("Jo\xE3o") << "João";
    QTest::newRow("UTF-8 bytes under a Windows-1252 header")
        << cp1252 << QByteArray("CR\xC3\x89") + "DITO"
        << "CRÉDITO";
    QTest::newRow("UTF-8 bytes under both, blanks in the header")
        << c6 << QByteArray("S\xC3\xA3o") << "São";
    QTest::newRow("pure ASCII") << utf8 << QByteArray("TARIFA") << "TARIFA";
    // The five named entities and decimal and hex references resolve: &#233; gives é and &#x41;
    // gives A.
    QTest::newRow("entities") << cp1252 << QByteArray("A&amp;B &lt;&gt; &quot;&apos; &#233;&#x41;")
                              << "A&B <> \"' éA";
    // An unknown name, code point zero, a lone surrogate and a bare '&' are all kept as written.
    QTest::newRow("no entity stays as written")
        << cp1252 << QByteArray("&nbsp; &#0; &#xD800; & x") << "&nbsp; &#0; &#xD800; & x";
    QTest::newRow("CDATA unwrapped, nothing resolved inside")
        << xml << QByteArray("<![CDATA[a &amp; b]]>") << "a &amp; b";
}

void TestOFXReader::texto() {
    QFETCH(QByteArray, cabecalho);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    TOFXReader leitor;
    // The encoding is the whole file's: the text stands in a memo of it.
    QVERIFY(leitor.Ler(cabecalho + "<OFX>\n<ACCTID>1\n<MEMO>" + bytes + "\n</OFX>\n"));
    QCOMPARE(leitor.Texto(bytes), texto);
}

void TestOFXReader::centavos_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("motivo"); // of a refused amount: the file is refused at its line
    const QString ambiguo = "valor ambíguo";
    const QString ilegivel = "valor ilegível";
    const QString grande = "valor grande demais";
    QTest::newRow("debit") << QByteArray("-50.00") << qint64(-5000) << QString();
    // One decimal is padded, so 1234.5 becomes 123450 cents.
    QTest::newRow("plus sign, one decimal") << QByteArray("+1234.5") << qint64(123450) << QString();
    QTest::newRow("a hundred million, exact")
        << QByteArray("123456789.00") << qint64(12345678900) << QString();
    // Twelve integer digits is the largest size read: -999999999999.99 gives -99999999999999
    // cents, and thirteen digits are refused as too large.
    QTest::newRow("twelve integer digits")
        << QByteArray("-999999999999.99") << qint64(-99999999999999) << QString();
    QTest::newRow("decimal comma") << QByteArray("-50,00") << qint64(-5000) << QString();
    QTest::newRow("whole") << QByteArray("7") << qint64(700) << QString();
    QTest::newRow("blank padded, point")
        << QByteArray("           -11.11") << qint64(-1111) << QString();
    QTest::newRow("blank padded, comma")
        << QByteArray("           -222,22") << qint64(-22222) << QString();
    // Leading zeros and a trailing blank are dropped: -00000000001500.00 gives -150000.
    QTest::newRow("zero padded") << QByteArray("-00000000001500.00 ") << qint64(-150000)
                                 << QString();
    // When both marks appear, the last one is the decimal mark, whichever it is.
    QTest::newRow("thousands point, decimal comma")
        << QByteArray("-1.234,56") << qint64(-123456) << QString();
    // A first group of four digits is accepted: 6000.000,00 is six million, 600000000 cents.
    QTest::newRow("six million") << QByteArray("6000.000,00") << qint64(600000000) << QString();
    QTest::newRow("thousands comma, decimal point")
        << QByteArray("1,234.56") << qint64(123456) << QString();
    // A mark that repeats with no other mark is a thousands mark, so 1.234.567 gives 123456700
    // cents.
    QTest::newRow("thousands only") << QByteArray("1.234.567") << qint64(123456700) << QString();
    QTest::newRow("thousands commas only")
        << QByteArray("-1,234,567") << qint64(-123456700) << QString();
    // A single mark followed by exactly three digits could be thousands or decimals, so it is
    // refused as ambiguous.
    QTest::newRow("lone point, three digits") << QByteArray("1.234") << qint64(0) << ambiguo;
    QTest::newRow("lone comma, three digits") << QByteArray("1,234") << qint64(0) << ambiguo;
    // Every group after the first needs three digits.
    QTest::newRow("a group of one digit") << QByteArray("1.2.3,45") << qint64(0) << ilegivel;
    // Decimals past the second are accepted only as zeros: -1500.0000 gives -150000, while 1.2345
    // is refused.
    QTest::newRow("four decimals, whole cents")
        << QByteArray("-1500.0000") << qint64(-150000) << QString();
    QTest::newRow("four decimals under one") << QByteArray("-0.9900") << qint64(-99) << QString();
    QTest::newRow("four decimals, a fraction of a cent")
        << QByteArray("1.2345") << qint64(0) << "valor com frações de centavo";
    QTest::newRow("an investment's padded fraction")
        << QByteArray("+00000000000115.8331") << qint64(0) << "valor com frações de centavo";
    QTest::newRow("three decimals after both marks")
        << QByteArray("1.234,567") << qint64(0) << ilegivel;
    QTest::newRow("both marks grouping") << QByteArray("1,234.567,89") << qint64(0) << ilegivel;
    QTest::newRow("exponent") << QByteArray("1e3") << qint64(0) << ilegivel;
    QTest::newRow("letters") << QByteArray("abc") << qint64(0) << ilegivel;
    QTest::newRow("separator without decimals") << QByteArray("50.") << qint64(0) << ilegivel;
    // Integer digits may be missing: -.50 gives -50, and .500 reads as three decimals worth 50
    // cents, not as ambiguous.
    QTest::newRow("no integer digits") << QByteArray("-.50") << qint64(-50) << QString();
    QTest::newRow("no integer digits, three decimals")
        << QByteArray(".500") << qint64(50) << QString();
    QTest::newRow("no digits at all") << QByteArray(".") << qint64(0) << ilegivel;
    QTest::newRow("two signs") << QByteArray("--5") << qint64(0) << ilegivel;
    QTest::newRow("empty") << QByteArray("") << qint64(0) << ilegivel;
    QTest::newRow("thirteen integer digits")
        << QByteArray("1234567890123.00") << qint64(0) << grande;
    QTest::newRow("ten trillion") << QByteArray("10000000000000.00") << qint64(0) << grande;
}

void TestOFXReader::centavos() {
    QFETCH(QByteArray, valor);
    QFETCH(qint64, centavos);
    QFETCH(QString, motivo);
    TOFXReader leitor;
    // The amount stands on line 11.
    const bool lido =
        leitor.Ler(Extrato("<STMTTRN>\n<DTPOSTED>20261102\n<TRNAMT>" + valor + "\n</STMTTRN>\n"));
    if (!motivo.isEmpty()) {
        QVERIFY(!lido);
        QCOMPARE(leitor.Erro(), "Arquivo OFX inválido (linha 11): " + motivo + " em <TRNAMT> (" +
                                    QString::fromLatin1(valor.trimmed()) +
                                    "). Nada foi importado.");
        return;
    }
    QVERIFY2(lido, qPrintable(leitor.Erro()));
    QCOMPARE(leitor.Get(0).Centavos, centavos);
}

void TestOFXReader::amostras_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QJsonArray>("contas");
    QTest::addColumn<QString>("recusa"); // the reason of a refused file; empty: read
    const QString pasta = PastaDasAmostras();
    // QSKIP in a data function skips the whole test, every row.
    if (pasta.isEmpty())
        QSKIP("the shared sample statements are not beside this tree");
    QFile fatos(pasta + "/facts.json");
    QVERIFY(fatos.open(QIODevice::ReadOnly));
    // An investment account's amounts of four decimals, some not whole cents: the one file the
    // clinic refuses.
    const QMap<QString, QString> recusados{
        {"ofxparse-fidelity-savings.ofx",
         "valor com frações de centavo em <TRNAMT> (+00000000000115.8331)"},
    };
    // Each entry of the "ofx" array in facts.json becomes a row named after its file.
    // recusados.value() gives an empty reason for any file not listed, so those files are expected
    // to read.
    for (const QJsonValue& f : QJsonDocument::fromJson(fatos.readAll())["ofx"].toArray()) {
        const QString nome = f["file"].toString();
        QTest::newRow(qPrintable(nome))
            << pasta + "/ofx/" + nome << f["statements"].toArray() << recusados.value(nome);
    }
}

void TestOFXReader::amostras() {
    QFETCH(QString, arquivo);
    QFETCH(QJsonArray, contas);
    QFETCH(QString, recusa);
    TOFXReader leitor;
    leitor.setOFXFile(arquivo);
    if (!recusa.isEmpty()) {
        QVERIFY(!leitor.Import());
        QCOMPARE(leitor.Motivo(), recusa);
        QCOMPARE(leitor.Count(), 0);
        return;
    }
    QVERIFY2(leitor.Import(), qPrintable(leitor.Erro()));
    // Statements come in file order and match the facts' statements one to one.
    QCOMPARE(leitor.Extratos().size(), contas.size());
    for (int k = 0; k < contas.size(); ++k) {
        const QJsonObject c = contas[k].toObject();
        const TOFXExtrato& e = leitor.Extratos()[k];
        QCOMPARE(leitor.Texto(e.BankID), c["bank_id"].toString());
        QCOMPARE(leitor.Texto(e.BranchID), c["branch_id"].toString());
        QCOMPARE(leitor.Texto(e.AccountID), c["account"].toString());
        const int n = c["n_transactions"].toInt();
        QCOMPARE(e.Quantidade, n);
        qint64 soma = 0;
        // Primeiro is the index of a statement's first item in the reader's single list of items,
        // and that statement's items follow it.
        for (int i = e.Primeiro; i < e.Primeiro + n; ++i)
            soma += leitor.Get(i).Centavos;
        // The facts hold decimal text. Rounding after the × 100 absorbs float error: 0.29 × 100 is
        // 28.999999999999996 as a double and rounds to 29.
        QCOMPARE(soma, qRound64(c["sum"].toString().toDouble() * 100));
        for (const auto& [fato, item] :
             {std::pair{"first", e.Primeiro}, {"last", e.Primeiro + n - 1}}) {
            // A statement with no items has no first or last, so the loop stops before asking
            // Get() for Primeiro + n - 1, which lies below Primeiro.
            if (n == 0)
                break;
            const QJsonObject esperado = c[fato].toObject();
            const TOFXItem& lido = leitor.Get(item);
            // Only the day is compared: the facts' date is cut to its first ten characters.
            QCOMPARE(lido.MovDate.toString(Qt::ISODate), esperado["date"].toString().left(10));
            QCOMPARE(lido.Centavos, qRound64(esperado["amount"].toString().toDouble() * 100));
            QCOMPARE(leitor.Texto(lido.ID), esperado["fitid"].toString());
            QCOMPARE(leitor.Texto(lido.Document), esperado["checknum"].toString());
            // The memo, else the name, else the type as written.
            QString descricao = esperado["memo"].toString();
            for (const char* outro : {"name", "type"})
                if (descricao.trimmed().isEmpty())
                    descricao = esperado[outro].toString();
            QCOMPARE(leitor.Texto(lido.Description), descricao);
        }
    }
}

// Our own files of the shapes banks send: each statement's account, count and sum.
void TestOFXReader::extratos_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("extratos"); // "bank|branch|account|period|count|cents"
    QTest::newRow("two accounts of one bank, an empty statement, two more banks")
        << Fixture("varias-contas.ofx")
        << QStringList{"341|0987|12345-6|01/11/2026-30/11/2026|2|24000",
                       "341|0987|54321-0|01/11/2026-30/11/2026|0|0",
                       "237|3333|5555-5|01/11/2026-30/11/2026|1|-2050",
                       "001|1234|777-7|02/11/2026-03/12/2026|3|-500"};
    // A card statement has no bank or branch code, so the first two fields are empty.
    QTest::newRow("a card statement without a bank code")
        << Fixture("cartao.ofx")
        << QStringList{"||4f1c-cartao-0001|01/11/2026-30/11/2026|3|-87200"};
    QTest::newRow("thousands marks")
        << Fixture("milhar.ofx")
        << QStringList{"033||0000123456789|01/11/2026-30/11/2026|5|599852963"};
    QTest::newRow("a four-digit bank code, a blank in the account")
        << Fixture("itau-0341.ofx")
        << QStringList{"0341|1234|9999 99999-9|01/11/2026-30/11/2026|2|-7443"};
}

void TestOFXReader::extratos() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, extratos);
    TOFXReader leitor;
    QVERIFY2(leitor.Ler(arquivo), qPrintable(leitor.Erro()));
    QStringList lidos;
    for (const TOFXExtrato& e : leitor.Extratos()) {
        qint64 soma = 0;
        // Sums the statement's own slice of the shared item list, from Primeiro on for Quantidade
        // items.
        for (int i = e.Primeiro; i < e.Primeiro + e.Quantidade; ++i)
            soma += leitor.Get(i).Centavos;
        lidos << QStringList{leitor.Texto(e.BankID),        leitor.Texto(e.BranchID),
                             leitor.Texto(e.AccountID),     e.DateStart + "-" + e.DateEnd,
                             QString::number(e.Quantidade), QString::number(soma)}
                     .join('|');
    }
    QCOMPARE(lidos, extratos);
}

// A file whose lines end in CR alone was once refused at its first date.
void TestOFXReader::finsDeLinha() {
    // Reading the LF file gives the reference items. The same bytes with CRLF and with CR alone
    // must give the same six items and four statements.
    const QByteArray lf = Fixture("varias-contas.ofx");
    TOFXReader leitor;
    QVERIFY(leitor.Ler(lf));
    const QStringList itens = Itens(leitor);
    QCOMPARE(itens.size(), 6);
    for (const QByteArray& fim : {QByteArray("\r\n"), QByteArray("\r")}) {
        QVERIFY2(leitor.Ler(QByteArray(lf).replace("\n", fim)), qPrintable(leitor.Erro()));
        QCOMPARE(Itens(leitor), itens);
        QCOMPARE(leitor.Extratos().size(), 4);
    }
    // The line of a fault counts CR-only lines too.
    QVERIFY(!leitor.Ler(QByteArray(Extrato("<STMTTRN>\n<DTPOSTED>20261102\n<TRNAMT>1.234\n"
                                           "</STMTTRN>\n"))
                            .replace("\n", "\r")));
    QCOMPARE(leitor.LinhaDoErro(), 11);
}

// Each statement's kind of account, and the broker of an investment statement.
void TestOFXReader::tipoDaConta_data() {
    QTest::addColumn<QByteArray>("corpo"); // inside <OFX>
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QByteArray>("corretora");
    // A bank statement in SGML style, with unclosed leaf tags. tipo is spliced in after the
    // account.
    const auto banco = [](const QByteArray& tipo) {
        return "<STMTRS><BANKACCTFROM><BANKID>341<ACCTID>12345-6" + tipo +
               "</BANKACCTFROM></STMTRS>";
    };
    QTest::newRow("checking") << banco("<ACCTTYPE>CHECKING") << TipoContaCorrente << QByteArray();
    // A bank statement with no ACCTTYPE counts as checking.
    QTest::newRow("no type") << banco("") << TipoContaCorrente << QByteArray();
    QTest::newRow("savings") << banco("<ACCTTYPE>SAVINGS") << TipoPoupanca << QByteArray();
    // MONEYMRKT counts as savings.
    QTest::newRow("money market") << banco("<ACCTTYPE>MONEYMRKT") << TipoPoupanca << QByteArray();
    // CREDITLINE maps to no kind at all, an empty string.
    QTest::newRow("credit line") << banco("<ACCTTYPE>CREDITLINE") << QString() << QByteArray();
    QTest::newRow("card") << QByteArray(
                                 "<CCSTMTRS><CCACCTFROM><ACCTID>4f1c</CCACCTFROM></CCSTMTRS>")
                          << TipoCartao << QByteArray();
    // Only an investment statement carries a broker: BROKERID as written. The other kinds leave it
    // empty.
    QTest::newRow("broker") << QByteArray(
                                   "<INVSTMTRS><INVACCTFROM><BROKERID>corretora.com<ACCTID>987"
                                   "</INVACCTFROM></INVSTMTRS>")
                            << TipoInvestimentos << QByteArray("corretora.com");
}

void TestOFXReader::tipoDaConta() {
    QFETCH(QByteArray, corpo);
    QFETCH(QString, tipo);
    QFETCH(QByteArray, corretora);
    TOFXReader leitor;
    // The body needs no header, only the <OFX> lines around it.
    QVERIFY2(leitor.Ler("<OFX>\n" + corpo + "\n</OFX>\n"), qPrintable(leitor.Erro()));
    QCOMPARE(leitor.Extratos().size(), 1);
    QCOMPARE(leitor.Extratos().first().Tipo, tipo);
    QCOMPARE(leitor.Extratos().first().BrokerID, corretora);
}

VESMA_TEST_GUILESS_MAIN(TestOFXReader)

} // namespace tst_ofxreader

#include "tst_ofxreader.moc"
