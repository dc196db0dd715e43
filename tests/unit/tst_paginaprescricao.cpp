#include "support/programadetestes.h"
#include "views/prontuario/paginaprescricao.h"

#include <QTest>

namespace tst_paginaprescricao {

class TestPaginaPrescricao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alturaDoMemo_data();
    void alturaDoMemo();
    void linhasDoTexto_data();
    void linhasDoTexto();
    void paginasLadoALado();
    void apagarAUnicaPagina();
};

void TestPaginaPrescricao::alturaDoMemo_data() {
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("altura");
    QTest::newRow("empty") << 0 << 28;
    QTest::newRow("one line") << 1 << 28;
    QTest::newRow("two lines") << 2 << 48;
    QTest::newRow("three lines") << 3 << 68;
    QTest::newRow("fourteen lines") << 14 << 288;
    // Past fourteen lines the memo takes a line's room more.
    QTest::newRow("fifteen lines") << 15 << 328;
}

void TestPaginaPrescricao::alturaDoMemo() {
    QFETCH(int, linhas);
    QFETCH(int, altura);
    QCOMPARE(AlturaDoMemo(linhas), altura);
}

void TestPaginaPrescricao::linhasDoTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linhas");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one") << "Pingar 1 gota." << 1;
    QTest::newRow("three") << "a\nb\nc" << 3;
    QTest::newRow("last break opens none") << "a\nb\n" << 2;
    QTest::newRow("blank line inside") << "a\n\nc" << 3;
}

void TestPaginaPrescricao::linhasDoTexto() {
    QFETCH(QString, texto);
    QFETCH(int, linhas);
    QCOMPARE(LinhasDoTexto(texto), linhas);
}

void TestPaginaPrescricao::paginasLadoALado() {
    QList<TFolha> folhas;
    for (int numero = 1; numero <= 3; ++numero)
        folhas << TFolha{true, EsquerdaDaNovaPagina(folhas, numero)};
    QCOMPARE(folhas[0].esquerda, 16);
    QCOMPARE(folhas[1].esquerda, 618);
    QCOMPARE(folhas[2].esquerda, 1220);

    // Page 2 of three goes: page 3 closes the gap, and page 1 keeps its place.
    QCOMPARE(ApagarFolha(folhas, 1), 3);
    QCOMPARE(folhas[0].esquerda, 16);
    QVERIFY(!folhas[1].visivel);
    QCOMPARE(folhas[2].esquerda, 618);
    // The doctor now reads the stored page 3 as the second sheet.
    QCOMPARE(NumeroNaTela(folhas, 0), 1);
    QCOMPARE(NumeroNaTela(folhas, 2), 2);
    // The next page takes number 4 and stands right of page 3.
    QCOMPARE(folhas.size() + 1, 4);
    QCOMPARE(EsquerdaDaNovaPagina(folhas, 4), 1220);
}

void TestPaginaPrescricao::apagarAUnicaPagina() {
    QList<TFolha> folhas{TFolha{true, EsquerdaDaNovaPagina({}, 1)}};
    QCOMPARE(ApagarFolha(folhas, 0), -1);
    QCOMPARE(UltimaFolhaVisivel(folhas), -1);
    // Page 2 stands where page 1 stood, with the gap of a page other than the first.
    QCOMPARE(EsquerdaDaNovaPagina(folhas, 2), 32);
}

VESMA_TEST_GUILESS_MAIN(TestPaginaPrescricao)

} // namespace tst_paginaprescricao

#include "tst_paginaprescricao.moc"
