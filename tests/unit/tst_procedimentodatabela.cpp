// The bodies and the catalogue search of a price table's procedures: which figures go as null,
// and how typed words reach the query.
#include "support/programadetestes.h"
#include "views/financeiro/procedimentodatabela.h"

#include <QTest>

namespace tst_procedimentodatabela {

// Checks the JSON bodies for a saved table row and for a new procedure, and the search query built
// from typed words.
class TestProcedimentoDaTabela : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nullOnlyForNone_data();
    void nullOnlyForNone();
    void savedRowBody();
    void newProcedureBody();
    void searchText_data();
    void searchText();
};

// "fator" and "co" get the same value. Each is written as null only when it rounds to zero at two
// decimals: 0.004 becomes null, while 0.3 becomes 0.30 and -0.4 becomes -0.40.
void TestProcedimentoDaTabela::nullOnlyForNone_data() {
    QTest::addColumn<double>("fator");
    QTest::addColumn<qint64>("ordem");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("zero") << 0.0 << qint64(0) << QByteArray(R"("fator": null)");
    QTest::newRow("below a cent") << 0.004 << qint64(0) << QByteArray(R"("fator": null)");
    // Rounded to a whole number 0.3 is 0, and it used to be erased.
    QTest::newRow("three tenths") << 0.3 << qint64(2) << QByteArray(R"("fator": 0.30)");
    QTest::newRow("one and a half") << 1.5 << qint64(1) << QByteArray(R"("fator": 1.50)");
    QTest::newRow("negative") << -0.4 << qint64(-1) << QByteArray(R"("fator": -0.40)");
}

void TestProcedimentoDaTabela::nullOnlyForNone() {
    QFETCH(double, fator);
    QFETCH(qint64, ordem);
    QFETCH(QByteArray, esperado);
    // A default-constructed procedure in which only fator, co and ordem are set.
    TProcedimentoDaTabela p;
    p.fator = fator;
    p.co = fator;
    p.ordem = ordem;
    const QByteArray corpo = CorpoDoProcedimento(p);
    QVERIFY2(corpo.contains(esperado), corpo);
    // replace changes esperado in place, so the same expectation is checked again under the key
    // "co".
    QVERIFY2(corpo.contains(esperado.replace("\"fator\"", "\"co\"")), corpo);
    // An ordem of 0 goes as null. Any other whole number, including -1, is written as it is.
    QVERIFY2(corpo.contains(ordem == 0 ? QByteArray(R"("ordem": null)")
                                       : R"("ordem": )" + QByteArray::number(ordem)),
             corpo);
}

// The saved row's body keeps a fixed member order. Booleans are written as the quoted strings
// "false" and "true", decimals with two places (12.5 becomes 12.50, 1 becomes 1.00), and a co of 0
// as null.
void TestProcedimentoDaTabela::savedRowBody() {
    TProcedimentoDaTabela p;
    p.ativo = false;
    // The outer blanks are trimmed away, and the quotes and the backslash are escaped in the body.
    p.descricao = " Exérese \"A\" \\ ";
    p.codigoTuss = "30301173";
    p.custo = 12.5;
    p.fator = 1;
    p.numeroAuxiliares = 2;
    p.ordem = 7;
    p.porteAnestesico = "2";
    p.quantidade = 1;
    p.tipoProcedimento = "Cirurgia";
    p.valor = 890;
    p.co = 0;
    p.porte = "5A";
    p.faturarGuia = true;
    p.repasseFixo = 300;
    QCOMPARE(
        CorpoDoProcedimento(p),
        QByteArray("{\"ativo\": \"false\",\"descricao\": \"Exérese \\\"A\\\" \\\\\","
                   R"("codigo_tuss": "30301173","custo": 12.50,"fator": 1.00,)"
                   R"("numero_auxiliares": 2,"ordem": 7,"porte_anestesico": "2",)"
                   R"("quantidade": 1.00,"tipo_procedimento": "Cirurgia","valor": 890.00,)"
                   R"("co": null,"porte": "5A","faturar_guia": "true","repasse_fixo": 300.00})"));
}

// The new procedure's body formats numbers differently from a saved row: fator 1.5, quantidade 1
// and co 3 keep their short form, ordem 0 stays 0 instead of null, and only valor gets two places.
// ativo and faturar_guia come out "true", though the test sets neither.
void TestProcedimentoDaTabela::newProcedureBody() {
    TNovoProcedimento n;
    n.tabelaId = 12;
    n.descricao = "Trabeculectomia";
    n.codigoTuss = "30310083";
    n.fator = 1.5;
    n.numeroAuxiliares = 1;
    n.ordem = 0;
    n.porteAnestesico = "3";
    n.quantidade = 1;
    n.tipoProcedimento = "Cirurgia";
    n.valor = 150;
    n.co = 3;
    n.porte = "7C";
    QCOMPARE(CorpoDoNovoProcedimento(n),
             QByteArray(R"({"plano_de_saude_tabela_id": 12,"ativo": "true",)"
                        R"("descricao": "Trabeculectomia","codigo_tuss": "30310083",)"
                        R"("fator": 1.5,"numero_auxiliares": 1,"ordem": 0,)"
                        R"("porte_anestesico": "3","quantidade": 1,)"
                        R"("tipo_procedimento": "Cirurgia","valor": 150.00,"co": 3,)"
                        R"("porte": "7C","faturar_guia": "true"})"));
    // A description typed by hand names no catalogue entry: no kind at all.
    n.tipoProcedimento.clear();
    // A whole fator is written without decimals: "fator": 1.
    n.fator = 1;
    const QByteArray semTipo = CorpoDoNovoProcedimento(n);
    QVERIFY2(!semTipo.contains("tipo_procedimento"), semTipo);
    QVERIFY2(semTipo.contains(R"("fator": 1,)"), semTipo);
}

// Each of the first two blank-separated words becomes a *word* pattern, and the patterns are
// joined with commas. Non-ASCII letters are percent-encoded as UTF-8, so "ção" becomes
// %C3%A7%C3%A3o.
void TestProcedimentoDaTabela::searchText_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("lista");
    QTest::newRow("one word") << "faco"
                              << "*faco*";
    QTest::newRow("two words") << "retina laser"
                               << "*retina*,*laser*";
    QTest::newRow("a third is ignored") << "lente de contato"
                                        << "*lente*,*de*";
    QTest::newRow("encoded") << "ção"
                             << "*%C3%A7%C3%A3o*";
    // A comma or a brace would end the value or the list: quoted.
    QTest::newRow("comma") << "a,b c}"
                           << "%22*a%2Cb*%22,%22*c%7D*%22";
    // The two blanks leave an empty second word, which is dropped, so "metria" never reaches the
    // list.
    QTest::newRow("double blank") << "tono  metria"
                                  << "*tono*";
}

void TestProcedimentoDaTabela::searchText() {
    QFETCH(QString, digitado);
    QFETCH(QString, lista);
    // Every search matches the patterns with ilike(any) on "descricao" and sorts by descricao in
    // descending order.
    QCOMPARE(BuscaDeProcedimentos(digitado),
             "procedimentos?descricao=ilike(any).{" + lista + "}&select=*&order=descricao.desc");
}

VESMA_TEST_GUILESS_MAIN(TestProcedimentoDaTabela)

} // namespace tst_procedimentodatabela

#include "tst_procedimentodatabela.moc"
