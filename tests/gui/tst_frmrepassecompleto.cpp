// The payout statement against the demo clinic, as the finance staff uses it: Dra Ana Souza's
// day and month, her payouts signed, a paid mark that stays, a paid material locked and a room
// fee's surgery opened from the list.
#include "componentes/novagrade.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/financeiro/frmrepassecompleto.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace tst_frmrepassecompleto {

namespace {

int Coluna(QTableView* grade, const QString& campo) {
    return ModeloDaGrade(grade)->columnOf(campo);
}

void Marcar(QTableView* grade, int linha, const QString& campo, bool marcado) {
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    QVERIFY(modelo->setData(modelo->index(linha, modelo->columnOf(campo)),
                            marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

} // namespace

class TestFrmRepasseCompletoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void opensOnTodayForTheFirstDoctor();
    void monthShowsSignedPayoutsAndItsRefunds();
    void paidMarkSurvivesAReload();
    void paidMaterialLockedAfterAClick();
    void feeOpensItsSurgeryAndReloadsFeesOnly();
    void paymentOpensItsReceiptAfterSavingTheRow();

private:
    std::unique_ptr<TfrmRepasseCompleto> janela;
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
};

void TestFrmRepasseCompletoGui::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    fixture->criarDM();
    janela = std::make_unique<TfrmRepasseCompleto>();
    janela->show();
}

void TestFrmRepasseCompletoGui::cleanupTestCase() {
    janela.reset();
    fixture.reset();
    demo.reset();
}

void TestFrmRepasseCompletoGui::opensOnTodayForTheFirstDoctor() {
    QCOMPARE(Controle<QComboBox>(janela, "cbListaDeMedicos")->currentText(),
             QString("Dra Ana Souza"));
    auto* pagamentos = Controle<TMemoryTable>(janela, "mPagamentos");
    // Her surgeries' payments of today: the billed surgery's two and those the demo's private
    // surgeries received; on some days of the month also one of the billing conference's demo
    // surgeries, which fall on fixed days and are paid on the day and a week later.
    const QDate hoje = relogio::Agora().toTimeZone(fusohorario::Zona()).date();
    const QString dela = "(select id from users where email = 'medico@clinica.local')";
    QCOMPARE(QString::number(pagamentos->recordCount()),
             demo->scalar("select count(*) from cirurgia_pagamento p join cirurgias c on c.id = "
                          "p.cirurgia_id where c.profissional = " +
                          dela + " and p.data_pagamento = '" + hoje.toString(Qt::ISODate) + "'"));
    QVERIFY(pagamentos->recordCount() >= 4);
    // 2500,00 by card, 200,00 deducted: 6% and 2,5% of 2300,00 and 1,50 taken off.
    bool cartao = false;
    for (int r = 0; r < pagamentos->recordCount() && !cartao; ++r)
        if (pagamentos->record(r).asString("valor") == "2500.00") {
            cartao = true;
            QCOMPARE(pagamentos->value(r, "tipo_pagamento").toString(), "Cartão de crédito");
            QCOMPARE(pagamentos->record(r).asCents("valor_liquido"), 230300);
        }
    QVERIFY(cartao);
    // Today's six surgeries of hers (and a conference one on its days), the cataract one, the
    // day's first, with its two payments.
    auto* arvore = Controle<QTreeWidget>(janela, "treeCirurgias");
    QCOMPARE(QString::number(arvore->topLevelItemCount()),
             demo->scalar("select count(*) from cirurgias where profissional = " + dela +
                          " and (horario at time zone '" + fusohorario::Zona().id() +
                          "')::date = '" + hoje.toString(Qt::ISODate) + "'"));
    QVERIFY(arvore->topLevelItemCount() >= 6);
    QCOMPARE(arvore->topLevelItem(0)->childCount(), 2);
    // Each text under its own title: the surgery's node names its doctor (no user id), each
    // payment its surgery's time in the clinic's zone, the patient, the surgery and the amount.
    const QStringList titulos{"ID",       "Data",  "Nome do paciente",
                              "Cirurgia", "Valor", "Profissional"};
    for (int coluna = 0; coluna < titulos.size(); ++coluna)
        QCOMPARE(arvore->headerItem()->text(coluna), titulos[coluna]);
    const QTreeWidgetItem* cirurgia = arvore->topLevelItem(0);
    QCOMPARE(cirurgia->text(5), QString("Dra Ana Souza"));
    for (int coluna = 1; coluna <= 4; ++coluna)
        QCOMPARE(cirurgia->text(coluna), QString());
    const QTreeWidgetItem* pagamento = cirurgia->child(0);
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(hoje.toString("dd/MM/yyyy")) +
                                R"( \d\d:\d\d$)")
                 .match(pagamento->text(1))
                 .hasMatch(),
             qPrintable(pagamento->text(1)));
    QCOMPARE(pagamento->text(2), QString("Irene Gomes"));
    QVERIFY(!pagamento->text(3).isEmpty());
    QVERIFY2(
        pagamento->text(4).startsWith("R$") &&
            QRegularExpression(R"(\d{1,3}(\.\d{3})*,\d\d$)").match(pagamento->text(4)).hasMatch(),
        qPrintable(pagamento->text(4)));
}

void TestFrmRepasseCompletoGui::monthShowsSignedPayoutsAndItsRefunds() {
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    auto* repasses = Controle<TMemoryTable>(janela, "mRepasses");
    QVERIFY(repasses->locate("username", "Dra. Helena Prado"));
    QCOMPARE(repasses->field("valor").asCents(), -25000);
    QCOMPARE(repasses->field("cirurgia_profissional").asString(), QString("Dra Ana Souza"));
    QVERIFY(repasses->locate("cirurgia_profissional", "Dra. Helena Prado"));
    QCOMPARE(repasses->field("valor").asCents(), 18000);
    auto* reembolsos = Controle<TMemoryTable>(janela, "mReembolsos");
    QVERIFY(reembolsos->locate("descricao", "Congresso de catarata"));
    QVERIFY(reembolsos->locate("descricao", "Táxi até o hospital"));
    // Dated the 1st of next month: next month's.
    QVERIFY(!reembolsos->locate("descricao", "Curso de capacitação"));
}

void TestFrmRepasseCompletoGui::paidMarkSurvivesAReload() {
    auto* grade = Controle<QTableView>(janela, "gridPagamentos");
    auto* pagamentos = Controle<TMemoryTable>(janela, "mPagamentos");
    QVERIFY(pagamentos->locate("tipo_pagamento", "Pix"));
    const qint64 id = pagamentos->field("id").asInteger();
    const int linha = pagamentos->recNo();
    Marcar(grade, linha, "repasse_pago", true);
    QVERIFY(ClicarNaCelula(grade, linha, Coluna(grade, "salvar")));
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    QVERIFY(pagamentos->locate("id", id));
    QVERIFY(pagamentos->field("repasse_pago").asBoolean());
    QCOMPARE(UnreadNotices(), QList<QString>());
}

void TestFrmRepasseCompletoGui::paidMaterialLockedAfterAClick() {
    auto* grade = Controle<QTableView>(janela, "gridProdutos");
    auto* produtos = Controle<TMemoryTable>(janela, "mProdutos");
    // The extra viscoelastic of the demo, used as 2.5 (today's sheets use fractions of their own).
    int extra = -1;
    for (int r = 0; r < produtos->recordCount() && extra < 0; ++r)
        if (produtos->value(r, "descricao").toString() == "Viscoelástico hialuronato de sódio 1%" &&
            produtos->value(r, "quantidade_gasta").toDouble() == 2.5)
            extra = r;
    QVERIFY(extra >= 0);
    produtos->setRecNo(extra);
    const qint64 id = produtos->field("id").asInteger();
    Marcar(grade, produtos->recNo(), "produto_pago", true);
    QVERIFY(ClicarNaCelula(grade, produtos->recNo(), Coluna(grade, "salvar")));
    // Stored without a word: the reply is no longer shown raw.
    QCOMPARE(UnreadNotices(), QList<QString>());
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    QVERIFY(produtos->locate("id", id));
    QCOMPARE(produtos->field("quantidade_gasta").asFloat(), 2.5);
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    const QModelIndex valor = modelo->index(produtos->recNo(), Coluna(grade, "valor_venda"));
    QVERIFY(modelo->flags(valor) & Qt::ItemIsEditable);
    Q_EMIT grade->pressed(valor);
    QVERIFY(!(modelo->flags(valor) & Qt::ItemIsEditable));
    // No "Salvar" on a paid row.
    QCOMPARE(produtos->field("salvar").asString(), QString());
}

void TestFrmRepasseCompletoGui::feeOpensItsSurgeryAndReloadsFeesOnly() {
    auto* taxas = Controle<TMemoryTable>(janela, "mTaxas");
    QVERIFY(taxas->locate("paciente_nome", "Irene Gomes"));
    const qint64 id = taxas->field("id").asInteger();
    demo->exec("update cirurgia_taxas set observacoes = 'Conferida' where id = " +
               QString::number(id));
    // A refund taken off the list stays off: the refunds are not read again.
    auto* reembolsos = Controle<TMemoryTable>(janela, "mReembolsos");
    const int antes = reembolsos->recordCount();
    reembolsos->first();
    reembolsos->deleteRow();
    bool aberto = false;
    OnNextModal<TfrmMarcarCirurgiaCompleto>([&](TfrmMarcarCirurgiaCompleto* frm) {
        aberto = true;
        QCOMPARE(Controle<QLabel>(frm, "lblNomePaciente")->text(), QString("  Irene Gomes"));
        frm->done(QDialog::Rejected);
    });
    auto* grade = Controle<QTableView>(janela, "gridTaxas");
    QVERIFY(ClicarNaCelula(grade, taxas->recNo(), Coluna(grade, "editar")));
    QVERIFY(aberto);
    QVERIFY(taxas->locate("id", id));
    QCOMPARE(taxas->field("observacoes").asString(), QString("Conferida"));
    QCOMPARE(reembolsos->recordCount(), antes - 1);
}

void TestFrmRepasseCompletoGui::paymentOpensItsReceiptAfterSavingTheRow() {
    auto* grade = Controle<QTableView>(janela, "gridPagamentos");
    auto* pagamentos = Controle<TMemoryTable>(janela, "mPagamentos");
    QVERIFY(pagamentos->locate("tipo_pagamento", "Cartão de crédito"));
    const qint64 id = pagamentos->field("id").asInteger();
    const bool confirmado = pagamentos->field("pagamento_confirmado").asBoolean();
    Marcar(grade, pagamentos->recNo(), "pagamento_confirmado", !confirmado);
    bool aberto = false;
    OnNextModal<TfrmReceberCirurgia>([&](TfrmReceberCirurgia* frm) {
        aberto = true;
        frm->done(QDialog::Rejected);
    });
    grade->setColumnHidden(Coluna(grade, "editar"), false);
    QVERIFY(ClicarNaCelula(grade, pagamentos->recNo(), Coluna(grade, "editar")));
    QVERIFY(aberto);
    QCOMPARE(demo->scalar("select pagamento_confirmado from cirurgia_pagamento where id = " +
                          QString::number(id)),
             QString(confirmado ? "f" : "t"));
    Dialogs::takeShown();
}

VESMA_TEST_MAIN(TestFrmRepasseCompletoGui)

} // namespace tst_frmrepassecompleto

#include "tst_frmrepassecompleto.moc"
