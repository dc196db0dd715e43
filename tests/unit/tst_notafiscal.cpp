/*
 * Tests the NF-e reader through LerNotaFiscalDoTexto for XML held in memory and LerNotaFiscal for
 * files on disk; both return a TLeituraDaNotaFiscal carrying either a TNotaFiscal or an error
 * text. Small helpers build invoices from fragments, and Resumo flattens a reading into strings so
 * that each case compares a single list. The cases cover item extraction and rounding, the status
 * questions built from Ressalvas and PerguntaDaSituacao, example files in the source tree, and
 * optional shared samples described by a facts file. They also cover refusals for declared
 * document types, oversized files and deep nesting.
 */
#include "support/programadetestes.h"
#include "views/estoque/notafiscal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_notafiscal {

// The NF-e reader: the items of an invoice found by their element names whatever blocks stand
// around them, numbers as the invoice writes them, and a file that is no invoice, is broken or
// asks for anything outside itself refused with the text the stock keeper reads.
namespace {

// The one refusal text expected for input that parses but is not a readable invoice, including
// declared document types and over-deep nesting.
const QString NaoENFe = "O arquivo escolhido não é uma NF-e que o programa leia.";

// "data|numero|serie" then one "descricao|quantidade|centavos|codigo" per item; "-" for an
// empty member.
QStringList Resumo(const TLeituraDaNotaFiscal& leitura) {
    // A failed reading collapses to a single line holding its error, so error cases compare as a
    // one-element list.
    if (!leitura.nota)
        return {leitura.erro};
    const TNotaFiscal& n = *leitura.nota;
    // An invoice without an issue date gives an empty date part, as in the "|9|" of the indented
    // case.
    QStringList linhas{n.data.toString("yyyy-MM-dd") + "|" + n.numero + "|" + n.serie};
    for (const TItemDaNotaFiscal& i : n.itens)
        linhas << i.descricao + "|" +
                      (i.quantidade ? QString::number(*i.quantidade) : QString("-")) + "|" +
                      (i.precoCentavos ? QString::number(*i.precoCentavos) : QString("-")) + "|" +
                      i.codigo;
    return linhas;
}

// Wraps item fragments in a fixed invoice with series 1 and number 9, with empty sibling blocks
// around the items that the reader must pass over. Any envelope other than "NFe" yields the
// namespaced nfeProc wrapper; "NFe" gives the bare invoice.
QByteArray Nota(const QByteArray& itens, const QByteArray& envelope = "nfeProc") {
    QByteArray nfe = "<NFe><infNFe><ide><serie>1</serie><nNF>9</nNF>"
                     "<dhEmi>2026-03-01T10:00:00-03:00</dhEmi></ide><emit/><dest/>" +
                     itens + "<total/><transp/><cobr/><pag/><infAdic/></infNFe></NFe>";
    return envelope == "NFe"
               ? nfe
               : "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe + "</nfeProc>";
}

// Every item gets nItem 1, and the case with three items still expects all three, so the reader
// does not key items on that attribute.
QByteArray Det(const QByteArray& prod) {
    return "<det nItem=\"1\"><prod>" + prod + "</prod></det>";
}

// n elements, each inside the one before.
QByteArray Aninhados(int n) {
    // For example, Aninhados(3) gives three nested x elements with no text: three levels of depth.
    return QByteArray("<x>").repeated(n) + QByteArray("</x>").repeated(n);
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies rows to the slot of the same
// name.
class TestNotaFiscal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void situacao_data();
    void situacao();
    void ourExampleFiles_data();
    void ourExampleFiles();
    void publishedSamples();
    void nothingOutsideTheFileIsRead();
    void overTenMegabytesIsRefused();
    void deepFileIsRefused();
};

void TestNotaFiscal::reads_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("resumo");
    // qCom 10.0000 and vProd 150.00 are expected as quantity 10 and 15000 cents.
    const QByteArray lente = Det("<cProd>L1</cProd><xProd>Lente</xProd><qCom>10.0000</qCom>"
                                 "<vProd>150.00</vProd>");
    QTest::newRow("envelope") << Nota(lente) << QStringList{"2026-03-01|9|1", "Lente|10|15000|L1"};
    QTest::newRow("bare NFe") << Nota(lente, "NFe")
                              << QStringList{"2026-03-01|9|1", "Lente|10|15000|L1"};
    // Whitespace between elements and a padded " 3.0000 " are accepted; with no serie or dhEmi in
    // ide, the header reads "|9|".
    QTest::newRow("indented") << QByteArray("<NFe>\n  <infNFe>\n    <ide>\n      <nNF>9</nNF>\n"
                                            "    </ide>\n    <det>\n      <prod>\n        "
                                            "<xProd>Lente</xProd>\n        <qCom>\n 3.0000 "
                                            "</qCom>\n      </prod>\n    </det>\n  </infNFe>\n"
                                            "</NFe>\n")
                              << QStringList{"|9|", "Lente|3|-|"};
    QTest::newRow("no qCom, no vProd, no cProd")
        << Nota(Det("<xProd>Sem quantidade</xProd>"))
        << QStringList{"2026-03-01|9|1", "Sem quantidade|-|-|"};
    // Quantities round half to even: 2.5 gives 2, 3.5 gives 4, and 389.95 gives 390. A comma
    // thousands separator in vProd is accepted, so 1,234.50 is 123450 cents.
    QTest::newRow("half to even and thousands")
        << Nota(Det("<xProd>A</xProd><qCom>2.5000</qCom><vProd>1,234.50</vProd>") +
                Det("<xProd>B</xProd><qCom>3.5000</qCom><vProd>0.10</vProd>") +
                Det("<xProd>C</xProd><qCom>389.9500</qCom><vProd>19466.30</vProd>"))
        << QStringList{"2026-03-01|9|1", "A|2|123450|", "B|4|10|", "C|390|1946630|"};
    QTest::newRow("other blocks between the items")
        << Nota("<autXML><CNPJ>1</CNPJ></autXML>" + lente +
                "<infRespTec><CNPJ>2</CNPJ>"
                "</infRespTec>")
        << QStringList{"2026-03-01|9|1", "Lente|10|15000|L1"};
    QTest::newRow("no items") << Nota({}) << QStringList{"2026-03-01|9|1"};
    // Beyond the fields of the grid: the cell stays empty instead of showing a wrapped number.
    QTest::newRow("qCom beyond 32 bits, vProd beyond 64 bits of cents")
        << Nota(Det("<xProd>A</xProd><qCom>99999999999999</qCom><vProd>1e300</vProd>") +
                Det("<xProd>B</xProd><qCom>2147483647</qCom><vProd>-1e17</vProd>"))
        << QStringList{"2026-03-01|9|1", "A|-|-|", "B|2147483647|-|"};
    // nfeProc, NFe, infNFe, det and prod are five levels: 59 more inside prod make 64.
    QTest::newRow("64 open elements")
        << Nota(Det("<xProd>A</xProd>" + Aninhados(59))) << QStringList{"2026-03-01|9|1", "A|-|-|"};
    // One level beyond the 64 of the previous case turns the whole file into a refusal, not just a
    // dropped item.
    QTest::newRow("65 open elements")
        << Nota(Det("<xProd>A</xProd>" + Aninhados(60))) << QStringList{NaoENFe};
    QTest::newRow("truncated") << QByteArray("<nfeProc>\n<NFe>\n<infNFe>\n<det><prod>\n")
                               << QStringList{"Não foi possível ler a nota fiscal: XML inválido "
                                              "na linha 5."};
    QTest::newRow("badly nested")
        << QByteArray("<NFe>\n<infNFe>\n<ide></infNFe>\n</NFe>")
        << QStringList{"Não foi possível ler a nota fiscal: XML inválido na linha 3."};
    // A root other than nfeProc or NFe is refused, even with a det inside it.
    QTest::newRow("an event, not an invoice")
        << QByteArray("<evento><infEvento><det/></infEvento></evento>") << QStringList{NaoENFe};
    QTest::newRow("NFe without infNFe")
        << QByteArray("<NFe><outro/></NFe>") << QStringList{NaoENFe};
    QTest::newRow("empty file")
        << QByteArray()
        << QStringList{"Não foi possível ler a nota fiscal: XML inválido na linha 1."};
    // The nested entities would expand to a very large text; the expected result is the plain
    // refusal, the same as for any declared document type.
    QTest::newRow("entity bomb")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n"
                      "<NFe><infNFe><det><prod><xProd>&d;&d;&d;</xProd></prod></det></infNFe>"
                      "</NFe>")
        << QStringList{NaoENFe};
}

void TestNotaFiscal::reads() {
    QFETCH(QByteArray, xml);
    // QTEST compares the lines of Resumo with the "resumo" column of the current row.
    QTEST(Resumo(LerNotaFiscalDoTexto(xml)), "resumo");
}

// The tax authority's answer: an authorised invoice (100, or 150 authorised late) and a file with
// no answer at all list without a word; any other status is asked about, in its own words.
void TestNotaFiscal::situacao_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("cnpjDaClinica");
    QTest::addColumn<QString>("pergunta"); // empty: listed without asking
    // Inserts a protNFe with the given cStat and xMotivo just before the closing nfeProc. A bare
    // NFe has no such tag, so on it the replace changes nothing.
    const auto protocolo = [](const QByteArray& cStat, const QByteArray& xMotivo,
                              const QByteArray& nota = Nota(Det("<xProd>A</xProd>"))) {
        return QByteArray(nota).replace(
            "</nfeProc>", "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><cStat>" + cStat +
                              "</cStat><xMotivo>" + xMotivo +
                              "</xMotivo></infProt></protNFe></nfeProc>");
    };
    const QByteArray autorizada = protocolo("100", "Autorizado o uso da NF-e");
    const QString mesmoAssim = " Listar os itens mesmo assim?";
    const QString semProtocolo = "Esta NF-e não traz o protocolo de autorização.";
    QTest::newRow("authorised") << autorizada << QString() << QString();
    QTest::newRow("authorised late")
        << protocolo("150", "Autorizado o uso da NF-e, autorizacao fora de prazo") << QString()
        << QString();
    QTest::newRow("cancelled") << protocolo("101", "Cancelamento de NF-e homologado") << QString()
                               << "Esta NF-e não está autorizada (cStat 101: Cancelamento de NF-e "
                                  "homologado)." +
                                      mesmoAssim;
    // The padded " 110 " appears trimmed in the question, so cStat is read without its surrounding
    // spaces.
    QTest::newRow("denied") << protocolo(" 110 ", "Uso Denegado") << QString()
                            << "Esta NF-e não está autorizada (cStat 110: Uso Denegado)." +
                                   mesmoAssim;
    QTest::newRow("envelope without protNFe")
        << Nota(Det("<xProd>A</xProd>")) << QString() << semProtocolo + mesmoAssim;
    // A protNFe with no infProt counts the same as no protocol.
    QTest::newRow("protNFe without infProt")
        << QByteArray(Nota(Det("<xProd>A</xProd>")))
               .replace("</nfeProc>", "<protNFe versao=\"4.00\"/></nfeProc>")
        << QString() << semProtocolo + mesmoAssim;
    QTest::newRow("bare NFe") << Nota(Det("<xProd>A</xProd>"), "NFe") << QString()
                              << semProtocolo + mesmoAssim;
    const QByteArray paraOutro =
        protocolo("100", "Autorizado",
                  QByteArray(Nota(Det("<xProd>A</xProd>")))
                      .replace("<dest/>", "<dest><CNPJ>11222333000181</CNPJ></dest>"));
    // Punctuation in the clinic's CNPJ is ignored when it is matched against the addressee.
    QTest::newRow("the clinic's CNPJ, written with marks")
        << paraOutro << "11.222.333/0001-81" << QString();
    QTest::newRow("another addressee")
        << paraOutro << "99.888.777/0001-66"
        << "Esta NF-e foi emitida para outro CNPJ (11222333000181)." + mesmoAssim;
    // An empty clinic CNPJ skips the addressee check entirely.
    QTest::newRow("no CNPJ of the clinic set: not asked") << paraOutro << QString() << QString();
    // Several reservations are joined in order: missing protocol, other addressee ("nenhum" when
    // dest has no CNPJ), then homologation from tpAmb 2, with a single closing question.
    QTest::newRow("homologation, no protocol, another addressee")
        << QByteArray(Nota(Det("<xProd>A</xProd>"), "NFe"))
               .replace("<serie>", "<tpAmb>2</tpAmb><serie>")
        << "99.888.777/0001-66"
        << semProtocolo +
               " Esta NF-e foi emitida para outro CNPJ (nenhum). Esta NF-e foi emitida "
               "em homologação, sem valor fiscal." +
               mesmoAssim;
}

// Every row must read successfully. Ressalvas lists the reservations for the clinic's CNPJ, and an
// empty list means the invoice is listed without asking. The item count confirms that reservations
// never remove the item.
void TestNotaFiscal::situacao() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, cnpjDaClinica);
    QFETCH(QString, pergunta);
    const TLeituraDaNotaFiscal leitura = LerNotaFiscalDoTexto(xml);
    QVERIFY2(leitura.nota, qPrintable(leitura.erro));
    const QStringList ressalvas = leitura.nota->Ressalvas(cnpjDaClinica);
    QCOMPARE(ressalvas.isEmpty() ? QString() : PerguntaDaSituacao(ressalvas), pergunta);
    QCOMPARE(leitura.nota->itens.size(), 1);
}

void TestNotaFiscal::ourExampleFiles_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QStringList>("resumo");
    QTest::newRow("two items") << "nfe-duas-lentes.xml"
                               << QStringList{"2026-06-10|12345|1",
                                              "LENTE INTRAOCULAR DOBRAVEL +21,0 D|6|210000|LX-2100",
                                              "VISCOELASTICO HIALURONATO DE SODIO 1%|10|85000|"
                                              "VX-0010"};
    // Quantity 1000 and the three codes in order show that items keep their sequence around the
    // autXML and infRespTec blocks.
    QTest::newRow("three items around autXML and infRespTec")
        << "nfe-tres-itens-autxml.xml"
        << QStringList{"2026-07-02|678|2",
                       "COLIRIO ANESTESICO PROXIMETACAINA 0,5% 15 ML|12|25800|PRX-05",
                       "AZUL DE TRIPANO 0,06%|2|23750|AZT-006",
                       "MIDAZOLAM 5 MG/ML AMPOLA 3 ML|1000|123450|MDZ-5"};
}

void TestNotaFiscal::ourExampleFiles() {
    QFETCH(QString, arquivo);
    // VESMA_SOURCE_DIR is pasted as a string literal, so the example folder path is fixed when the
    // test is built.
    QTEST(Resumo(LerNotaFiscal(QStringLiteral(VESMA_SOURCE_DIR "/exemplos/nfe/") + arquivo)),
          "resumo");
}

// Invoices written by others, each read as its published facts say: every item, its quantity
// rounded half to even, its value to the cent; events and envelopes that are no invoice refused.
void TestNotaFiscal::publishedSamples() {
    // The samples sit in "shared/samples" beside the clone (or beside the folder of work trees).
    QString pasta;
    // Climbs the parent folders of the source directory, stopping at the first one that holds the
    // facts file; when none does, the test is skipped instead of failing.
    for (QDir d(QStringLiteral(VESMA_SOURCE_DIR)); pasta.isEmpty() && d.cdUp();)
        if (d.exists("shared/samples/facts.json"))
            pasta = d.filePath("shared/samples/");
    if (pasta.isEmpty())
        QSKIP("the shared samples are not beside this tree");
    QFile fatos(pasta + "facts.json");
    QVERIFY(fatos.open(QIODevice::ReadOnly));
    const QJsonArray notas = QJsonDocument::fromJson(fatos.readAll())["nfe"].toArray();
    QVERIFY(!notas.isEmpty());
    for (const QJsonValue& v : notas) {
        const QJsonObject f = v.toObject();
        const QString nome = f["file"].toString();
        const TLeituraDaNotaFiscal leitura = LerNotaFiscal(pasta + "nfe/" + nome);
        // Samples marked to be refused must fail with exactly the not-an-NF-e text, not with a
        // parse error.
        if (f["verdict"].toString().startsWith("MUST BE REFUSED")) {
            QVERIFY2(!leitura.nota && leitura.erro == NaoENFe, qPrintable(nome));
            continue;
        }
        QVERIFY2(leitura.nota, qPrintable(nome + ": " + leitura.erro));
        const TNotaFiscal& n = *leitura.nota;
        QCOMPARE(n.numero, f["number"].toString());
        QCOMPARE(n.serie, f["series"].toString());
        // Only the first ten characters of the issue timestamp, the date part, are compared.
        QCOMPARE(n.data.toString("yyyy-MM-dd"), f["issued"].toString().left(10));
        // protocol_status holds cStat and xMotivo joined by a space, or is empty when the invoice
        // carries no protocol.
        QCOMPARE(n.protocolada ? n.cStat + " " + n.xMotivo : QString(),
                 f["protocol_status"].toString());
        // With an empty CNPJ no addressee reservation arises, and the protocol reservation must
        // appear exactly when protocolada is false.
        QCOMPARE(n.Ressalvas({}).contains("Esta NF-e não traz o protocolo de autorização."),
                 !n.protocolada);
        const QJsonArray itens = f["items"].toArray();
        QCOMPARE(n.itens.size(), itens.size());
        for (int i = 0; i < itens.size(); ++i) {
            const QJsonObject esperado = itens[i].toObject();
            const TItemDaNotaFiscal& item = n.itens[i];
            QCOMPARE(item.descricao, esperado["description"].toString());
            QCOMPARE(item.codigo, esperado["code"].toString());
            // -1 stands in for a missing quantity or price. std::nearbyint rounds in the default
            // mode, to nearest with ties to even, matching the reader's rule; the total is
            // multiplied by 100 and rounded to whole cents.
            QCOMPARE(item.quantidade.value_or(-1),
                     int(std::nearbyint(esperado["quantity"].toString().toDouble())));
            QCOMPARE(item.precoCentavos.value_or(-1),
                     qRound64(esperado["total"].toString().toDouble() * 100));
        }
    }
}

// A declared document type is refused before any entity in it is used: the file it names is
// never read into the items.
void TestNotaFiscal::nothingOutsideTheFileIsRead() {
    QTemporaryDir pasta;
    // The secret file really exists with known contents, so an entity that was resolved would have
    // something to put into the items.
    QFile segredo(pasta.filePath("segredo.txt"));
    QVERIFY(segredo.open(QIODevice::WriteOnly));
    segredo.write("SEGREDO");
    segredo.close();
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY s SYSTEM \"file://" +
                           segredo.fileName().toUtf8() +
                           "\">]>\n<NFe><infNFe><det><prod><xProd>&s;</xProd></prod></det>"
                           "</infNFe></NFe>";
    QCOMPARE(Resumo(LerNotaFiscalDoTexto(xml)), QStringList{NaoENFe});
}

void TestNotaFiscal::overTenMegabytesIsRefused() {
    QTemporaryDir pasta;
    const QByteArray nota = Nota(Det("<xProd>A</xProd>"));
    // Builds an XML comment of n filler bytes. With 10 MiB of filler the file is over the limit,
    // while the same invoice with 1000 bytes of filler still gives its header and one item.
    const auto comentario = [](qsizetype n) { return "<!--" + QByteArray(n, 'x') + "-->"; };
    QFile arquivo(pasta.filePath("grande.xml"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(nota + comentario(10 * 1024 * 1024));
    arquivo.close();
    // The size limit is checked when reading the file by name; the smaller case goes through
    // LerNotaFiscalDoTexto directly.
    QCOMPARE(Resumo(LerNotaFiscal(arquivo.fileName())), QStringList{"O arquivo passa de 10 MB."});
    QCOMPARE(Resumo(LerNotaFiscalDoTexto(nota + comentario(1000))).size(), 2);
}

// 400,000 elements one inside the other (1.2 MB) once overflowed the stack.
void TestNotaFiscal::deepFileIsRefused() {
    // 400000 levels far exceed the 64 allowed. The size check confirms the text is over 1.2
    // million bytes, still well under the 10 MB file limit, so the refusal comes from depth rather
    // than size.
    const QByteArray xml = Nota(Det("<xProd>A</xProd>" + Aninhados(400000)));
    QVERIFY(xml.size() > 1200000);
    QCOMPARE(Resumo(LerNotaFiscalDoTexto(xml)), QStringList{NaoENFe});
}

VESMA_TEST_APPLESS_MAIN(TestNotaFiscal)

} // namespace tst_notafiscal

#include "tst_notafiscal.moc"
