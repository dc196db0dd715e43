// The traceability windows against the stand-in: a product's exits and the materials of the
// month, each with its patient, and both lists printed.
#include "platform/dialogs.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/rastreio/frmrastreamentomedicamentos.h"
#include "views/rastreio/frmrastreamentosaida.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace tst_rastreio {

// A single chain is seeded once: a controlled product, its batch, a patient, that patient's
// surgery, the surgery's material, and an exit of the batch for that surgery. Both windows reach
// the patient through this chain.
class TestRastreioGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saidasComPaciente();
    void materiaisDoMes();

private:
    // Yields the PDF text only when exactly one report came out, and otherwise an empty string, so
    // the caller's contains checks fail on zero or several outputs.
    QString Impresso();

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString paciente;
    QString produto;
};

void TestRastreioGui::initTestCase() {
    fixture = std::make_unique<StandInFixture>("rastreio", "Rastreio", QStringList{"Enfermeiro"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    TReport::setTestMode(true);
    QVERIFY(QDir(fixture->pasta()).mkpath("relatorios"));
    for (const char* modelo : {"rastreamento_saida.lrf", "rastreamento_medicamentos.lrf"})
        QVERIFY(QFile::copy(QString(VESMA_SOURCE_DIR "/relatorios/") + modelo,
                            fixture->pasta() + "/relatorios/" + modelo));
    paciente = "Irene Rastreada " + fixture->tag;
    const QString descricao = "Midazolam " + fixture->tag;
    // The "ml" presentation is what the exits grid shows in column 3.
    produto = Rows::Produto(db)
                  .descricao(descricao)
                  .tipoProduto("Medicamento")
                  .medControlado(true)
                  .conteudoApresentacao("ml")
                  .insert();
    const QString lote = Rows::ProdutoEstoque(db, produto).lote("M-" + fixture->tag).insert();
    const QString doente = Rows::Paciente(db).nome(paciente).insert();
    const QString cirurgia = Rows::Cirurgia(db).pacienteId(doente).pacienteNome(paciente).insert();
    const QString material = Rows::CirurgiaProduto(db, cirurgia, produto)
                                 .descricao(descricao)
                                 .lote("M-" + fixture->tag)
                                 .insert();
    // The exit is tied to the surgery and its material, which is how the exits list finds its
    // patient.
    Rows::ProdutoSaida(db, produto)
        .cirurgiaId(cirurgia)
        .cirurgiaProdutoId(material)
        .produtoEstoqueId(lote)
        .descricao(descricao)
        .lote("M-" + fixture->tag)
        .tipoDeSaida("Uso em cirurgia")
        .insert();
    QVERIFY(fixture->entrar());
}

QString TestRastreioGui::Impresso() {
    const QList<TReportOutput> impressos = TReport::takeOutputs();
    return impressos.size() == 1 ? PdfText(impressos[0].pdfPath) : QString();
}

void TestRastreioGui::saidasComPaciente() {
    TfrmRastreamentoSaida janela;
    // Picking the product in the list fills the grid with its exits, and exactly one is expected.
    EscolherNaLista(Controle<QComboBox>(janela, "cbProdutos"), "Midazolam " + fixture->tag);
    const QAbstractItemModel* grade = Controle<QTableView>(janela, "grid")->model();
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(grade->index(0, 7).data().toString(), paciente);
    QCOMPARE(grade->index(0, 6).data().toString(), "Uso em cirurgia");
    QCOMPARE(grade->index(0, 3).data().toString(), "ml");
    Controle<QPushButton>(janela, "btnImprimir")->click();
    const QString texto = Impresso();
    QVERIFY2(texto.contains(paciente) && texto.contains("M-" + fixture->tag), qPrintable(texto));
    // Any unread notice left by the window fails the test.
    QCOMPARE(UnreadNotices(), QStringList());
}

void TestRastreioGui::materiaisDoMes() {
    TfrmRastreamentoMedicamentos janela;
    // The seeded surgery is expected among the current month's materials.
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    const QAbstractItemModel* grade = Controle<QTableView>(janela, "GridCirurgiaProdutos")->model();
    int linha = -1;
    // Other runs' rows fill the grid as well, so the row is found by this run's patient name, and
    // the last match wins.
    for (int i = 0; i < grade->rowCount(); ++i)
        if (grade->index(i, 6).data().toString() == paciente)
            linha = i;
    QVERIFY(linha >= 0);
    QCOMPARE(grade->index(linha, 4).data().toString(), "M-" + fixture->tag);
    QCOMPARE(grade->index(linha, 8).data().toString(), "Uso em cirurgia");
    Controle<QPushButton>(janela, "btnImprimir")->click();
    // The name may wrap inside its column (the row grows): each of its words is printed.
    const QString impresso = Impresso();
    for (const QString& palavra : paciente.split(' '))
        QVERIFY2(impresso.contains(palavra), qPrintable(palavra + "\n" + impresso));
    QCOMPARE(UnreadNotices(), QStringList());
}

VESMA_TEST_MAIN(TestRastreioGui)

} // namespace tst_rastreio

#include "tst_rastreio.moc"
