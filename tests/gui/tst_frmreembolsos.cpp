// The refunds window against the demo clinic: a refund added, found by its doctor, paid, and
// an unpaid one deleted, each surviving the next load.
#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmreembolsos.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmreembolsos {

// Each slot opens its own refunds window against the demo backend that initTestCase starts. The
// fixture signs in as "admin".
class TestFrmReembolsosGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void addFilterPayDelete();
    void blanksAndNegativesAreRefused();

private:
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
};

void TestFrmReembolsosGui::initTestCase() {
    // The fixture is built on the demo backend, so the backend must be ready first.
    // cleanupTestCase resets them in reverse order.
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
}

void TestFrmReembolsosGui::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

void TestFrmReembolsosGui::addFilterPayDelete() {
    TfrmReembolsos janela;
    janela.show();
    // locate reports whether a row matches and, as the field and recNo calls after it rely on,
    // makes that row current.
    auto* tabela = Controle<TMemoryTable>(janela, "mReembolsos");
    // This month's of both doctors; next month's refund is not among them.
    QVERIFY(tabela->locate("profissional", "Dra. Helena Prado"));
    QVERIFY(tabela->locate("descricao", "Congresso de catarata"));
    // This refund of the demo data falls next month, outside the month the window loads.
    QVERIFY(!tabela->locate("descricao", "Curso de capacitação"));

    auto* para = Controle<QComboBox>(janela, "cbProfissional");
    para->setCurrentIndex(para->findText("Dra. Helena Prado"));
    // The quotes must be stored and found exactly as typed.
    Controle<QLineEdit>(janela, "edtDescricao")->setText("Jantar \"de trabalho\"");
    Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(120.4);
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    QVERIFY(tabela->locate("descricao", "Jantar \"de trabalho\""));
    // 120.4 entered in the spin box is held as 12040 cents.
    QCOMPARE(tabela->field("valor").asCents(), 12040);
    QCOMPARE(tabela->field("profissional").asString(), QString("Dra. Helena Prado"));

    auto* filtro = Controle<QComboBox>(janela, "cbFiltrarProfissional");
    // Choosing a doctor in the filter reloads the table. The loop then checks that every row is
    // hers.
    EscolherItemNaLista(filtro, filtro->findText("Dra. Helena Prado"));
    for (int r = 0; r < tabela->recordCount(); ++r)
        QCOMPARE(tabela->value(r, "profissional").toString(), QString("Dra. Helena Prado"));

    auto* grade = Controle<QTableView>(janela, "gridReembolsos");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    QVERIFY(tabela->locate("descricao", "Jantar \"de trabalho\""));
    const int linha = tabela->recNo();
    // Ticking "pago" through the grid's model only changes the row on screen. Clicking the row's
    // "salvar" cell stores it, and choosing the filter again reloads, so the check after it reads
    // the stored value.
    QVERIFY(modelo->setData(modelo->index(linha, modelo->columnOf("pago")), Qt::Checked,
                            Qt::CheckStateRole));
    QVERIFY(ClicarNaCelula(grade, linha, modelo->columnOf("salvar")));
    EscolherItemNaLista(filtro, filtro->findText("Dra. Helena Prado"));
    QVERIFY(tabela->locate("descricao", "Jantar \"de trabalho\""));
    QVERIFY(tabela->field("pago").asBoolean());

    // Paid: kept. The other one of hers: deleted, and gone after a load.
    QVERIFY(ClicarNaCelula(grade, tabela->recNo(), modelo->columnOf("apagar")));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não é possível apagar o reembolso selecionado."});
    QVERIFY(tabela->locate("descricao", "Táxi até o hospital"));
    // Confirms the delete question. takeShown then drains that question.
    Dialogs::setNextAnswer(true);
    QVERIFY(ClicarNaCelula(grade, tabela->recNo(), modelo->columnOf("apagar")));
    Dialogs::takeShown();
    EscolherItemNaLista(filtro, filtro->findText("Dra. Helena Prado"));
    QVERIFY(!tabela->locate("descricao", "Táxi até o hospital"));
    // Once the taxi refund is deleted, only the paid dinner added above is left among her refunds.
    QCOMPARE(tabela->recordCount(), 1);
    QCOMPARE(UnreadNotices(), QList<QString>());
}

// A description of blanks is no description, in the new refund's box and in the grid; nor is a
// negative value a refund. Nothing is stored.
void TestFrmReembolsosGui::blanksAndNegativesAreRefused() {
    // Count and sum are read as one text, so any stored row or changed value shows as a difference
    // in a single comparison.
    const QString contagem = "select count(*) || ' ' || sum(valor) from reembolsos";
    const QString antes = demo->scalar(contagem);
    TfrmReembolsos janela;
    janela.show();
    auto* para = Controle<QComboBox>(janela, "cbProfissional");
    para->setCurrentIndex(para->findText("Dra. Helena Prado"));
    DigitarNaCaixa(Controle<QLineEdit>(janela, "edtDescricao"), "   ");
    QTest::mouseClick(Controle<QPushButton>(janela, "btnAdicionar"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{"Favor detalhar o reembolso."});
    Dialogs::takeShown();

    auto* grade = Controle<QTableView>(janela, "gridReembolsos");
    // A negative row means the description was not found, which the check after it relies on.
    const int linha = LinhaDaGrade(grade, "descricao", "Táxi até o hospital");
    QVERIFY(linha >= 0);
    DigitarNaCelula(grade, linha, ColunaDaGrade(grade, "valor"), "-5");
    DigitarNaCelula(grade, linha, ColunaDaGrade(grade, "descricao"), "  ");
    // Each refused cell says so. The blank description's message shows nothing after the colon.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             (QList<QString>{"Valor inválido: -5", "Valor inválido: "}));
    Dialogs::takeShown();
    // Saving the row after both refusals must still store nothing, as the count and sum then show.
    ClicarComOMouse(grade, linha, ColunaDaGrade(grade, "salvar"));
    QCOMPARE(demo->scalar(contagem), antes);
    QCOMPARE(UnreadNotices(), QList<QString>());
}

VESMA_TEST_MAIN(TestFrmReembolsosGui)

} // namespace tst_frmreembolsos

#include "tst_frmreembolsos.moc"
