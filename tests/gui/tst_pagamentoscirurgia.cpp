// Surgery payments against the demo clinic, as the surgical centre and the finance staff work
// them: a private surgery received in instalments, a payment confirmed, the paid payout's row
// locked, the payments list's periods, filters and net values, and the insurer guides.
#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/autorizacoes/frmgerarguiasadt.h"
#include "views/faturamento/frmcirurgiaguiassadt.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_pagamentoscirurgia {

namespace {

// Returns the TMemoryTableModel behind the QTableView with this name in the given window, through
// ModeloDaGrade.
TMemoryTableModel* Modelo(const QObject* janela, const char* grade) {
    return ModeloDaGrade(Controle<QTableView>(janela, grade));
}

// Reads a cell's display text, locating the column by field name through columnOf.
QString Celula(const TMemoryTableModel* m, int linha, const QString& campo) {
    return m->index(linha, m->columnOf(campo)).data().toString();
}

// Returns the first record whose field compares equal to the value as a QVariant, or -1 when none
// does. Every caller checks the result before using it.
int Linha(const TMemoryTable* t, const QString& campo, const QVariant& valor) {
    for (int r = 0; r < t->recordCount(); ++r)
        if (t->value(r, campo) == valor)
            return r;
    return -1;
}

} // namespace

// The demo backend and fixture are built once for all test slots, so rows written by one test stay
// visible to the next. That is why instalmentsAreWholeNumbers compares payment counts before and
// after instead of expecting a fixed number.
class TestPagamentosCirurgia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aPrivateSurgeryIsReceivedInInstalments();
    void instalmentsAreWholeNumbers();
    void thePaidPayoutsRowIsLocked();
    void thePaymentsList();
    void theInsurerGuides();

private:
    // Returns the first value of the query as a string. It is used both for ids, converted with
    // toInt or toLongLong, and for counts such as "4".
    QString Id(const QString& sql) const { return demo->scalar(sql); }

    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
};

void TestPagamentosCirurgia::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    // The demo must be ready before the fixture is built from it. A failure here skips every test.
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    fixture->criarDM();
}

void TestPagamentosCirurgia::cleanupTestCase() {
    // The fixture is released before the demo it was built from.
    fixture.reset();
    demo.reset();
}

// Lúcia's private surgery of today: 1.000,00 in 3 by card add up to the total; one of them
// confirmed keeps no "Apagar", and is still confirmed when the receipt opens again.
void TestPagamentosCirurgia::aPrivateSurgeryIsReceivedInInstalments() {
    const qint32 cirurgia =
        Id("select id from cirurgias where paciente_nome = 'Lúcia Helena Castro'").toInt();
    const qint32 procedimento =
        Id("select id from cirurgia_autorizacoes where cirurgia_id = " + QString::number(cirurgia))
            .toInt();
    // toInt gives 0 for an empty or non-numeric result, so this verify catches a surgery or
    // procedure that is missing from the demo data.
    QVERIFY(cirurgia > 0 && procedimento > 0);
    QString total;
    qint64 confirmado = 0;
    // The callback is registered before Abrir opens the window modally and runs while that window
    // is shown. QCOMPARE inside the lambda returns only from the lambda, so results are carried
    // out through total and confirmado and checked after Abrir returns.
    OnNextModal<TfrmReceberCirurgia>([&](TfrmReceberCirurgia* janela) {
        QCOMPARE(Controle<TMemoryTable>(janela, "mPagamentos")->recordCount(),
                 1); // the Pix of the demo
        Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Cartão de crédito");
        // Three card instalments for 1000. One click of the add button creates three rows, taking
        // the table from 1 row to 4.
        Controle<QDoubleSpinBox>(janela, "edtNumeroParcelas")->setValue(3);
        Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(1000);
        Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú - conta clínica");
        Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
        QCOMPARE(Controle<TMemoryTable>(janela, "mPagamentos")->recordCount(), 4);
        // Hiding the Pix row makes lblTotalValor show only the three new card rows. The filter is
        // cleared again before row numbers are looked up, so the rows below refer to the
        // unfiltered table.
        Controle<TMemoryTable>(janela, "mPagamentos")->setFilter([](const TRecordView& r) {
            return r.asString("tipo_pagamento") != "Pix";
        });
        total = Controle<QLabel>(janela, "lblTotalValor")->text();
        Controle<TMemoryTable>(janela, "mPagamentos")->clearFilter();

        TMemoryTableModel* m = Modelo(janela, "rxPagamentos");
        // valor is kept in hundredths, as the Pix of 400.00 is found by 40000 in thePaymentsList.
        // So 33334 is the instalment of 333,34.
        const int linha =
            Linha(Controle<TMemoryTable>(janela, "mPagamentos"), "valor", qint64(33334));
        QVERIFY(linha >= 0);
        confirmado = Controle<TMemoryTable>(janela, "mPagamentos")->value(linha, "id").toLongLong();
        // Ticks the confirmation through CheckStateRole, then triggers the "salvar" cell to save
        // it. After that, the row offers no "apagar" and the footer is empty.
        QVERIFY(m->setData(m->index(linha, m->columnOf("pagamento_confirmado")), Qt::Checked,
                           Qt::CheckStateRole));
        QVERIFY(m->triggerAction(m->index(linha, m->columnOf("salvar"))));
        QCOMPARE(Celula(m, linha, "apagar"), QString());
        QCOMPARE(Controle<QLabel>(janela, "pnlRodape")->text(), QString());
    });
    TfrmReceberCirurgia::Abrir(nullptr, cirurgia, procedimento);
    QCOMPARE(total, "1.000,00");

    OnNextModal<TfrmReceberCirurgia>([&](TfrmReceberCirurgia* janela) {
        // The confirmed row is found again by its saved id, not by its position in the table.
        const int linha = Linha(Controle<TMemoryTable>(janela, "mPagamentos"), "id", confirmado);
        QVERIFY(Controle<TMemoryTable>(janela, "mPagamentos")
                    ->record(linha)
                    .asBoolean("pagamento_confirmado"));
        QCOMPARE(Celula(Modelo(janela, "rxPagamentos"), linha, "apagar"), QString());
    });
    TfrmReceberCirurgia::Abrir(nullptr, cirurgia, procedimento);
    // The 4 rows are the demo's Pix plus the three card instalments, now stored for this surgery
    // and procedure.
    QCOMPARE(Id("select count(*) from cirurgia_pagamento where cirurgia_id = " +
                QString::number(cirurgia) +
                " and cirurgia_autorizacoes_id = " + QString::number(procedimento)),
             "4");
}

// "1.5" instalments were stored as 15: refused on screen, the box shows its number again and the
// click that left it records no payment.
void TestPagamentosCirurgia::instalmentsAreWholeNumbers() {
    const qint32 cirurgia =
        Id("select id from cirurgias where paciente_nome = 'Lúcia Helena Castro'").toInt();
    const qint32 procedimento =
        Id("select id from cirurgia_autorizacoes where cirurgia_id = " + QString::number(cirurgia))
            .toInt();
    const QString pagamentos =
        "select count(*) from cirurgia_pagamento where cirurgia_id = " + QString::number(cirurgia);
    // The count before is taken so the result does not depend on payments added by earlier tests.
    const QString antes = Id(pagamentos);
    // Drains the dialogs recorded so far, so ShownTexts below sees only messages raised in this
    // window.
    Dialogs::takeShown();
    OnNextModal<TfrmReceberCirurgia>([](TfrmReceberCirurgia* janela) {
        janela->activateWindow();
        // The window must be active before the typing helpers send input to it.
        QVERIFY(QTest::qWaitForWindowActive(janela));
        EscolherNaLista(Controle<QComboBox>(janela, "cbTipoPagamento"), "Cartão de crédito");
        auto* parcelas = Controle<QDoubleSpinBox>(janela, "edtNumeroParcelas");
        QVERIFY(parcelas->isVisible());
        DigitarNaCaixa(Controle<QDoubleSpinBox>(janela, "edtValor"), "100");
        EscolherNaLista(Controle<QComboBox>(janela, "cbContasRecebimento"), "Itaú - conta clínica");
        // Value and account are already set, so the instalment count "1.5" is the only invalid
        // input when the button is clicked.
        DigitarNaCaixa(parcelas, "1.5");
        QTest::mouseClick(Controle<QPushButton>(janela, "btnAdicionarProcedimentos"),
                          Qt::LeftButton);
        // Closed without adding what was typed, as asked.
        Dialogs::setNextAnswer(true);
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Valor inválido: 1.5"});
        // After the refusal, the instalment box shows "1" again.
        QCOMPARE(parcelas->text(), "1");
    });
    TfrmReceberCirurgia::Abrir(nullptr, cirurgia, procedimento);
    // An unchanged count shows that the refused click stored no payment.
    QCOMPARE(Id(pagamentos), antes);
    QCOMPARE(UnreadNotices(), {});
}

void TestPagamentosCirurgia::thePaidPayoutsRowIsLocked() {
    // The surgery whose situacao is 'Faturado' holds a row whose payout is already paid.
    const qint32 cirurgia = Id("select id from cirurgias where situacao = 'Faturado'").toInt();
    OnNextModal<TfrmReceberCirurgia>([](TfrmReceberCirurgia* janela) {
        TMemoryTableModel* m = Modelo(janela, "rxPagamentos");
        // On that row, neither the "salvar" nor the "apagar" cell shows an action, and the valor
        // cell lacks the editable flag.
        const int pago = Linha(Controle<TMemoryTable>(janela, "mPagamentos"), "repasse_pago", true);
        QVERIFY(pago >= 0);
        QCOMPARE(Celula(m, pago, "salvar"), QString());
        QCOMPARE(Celula(m, pago, "apagar"), QString());
        QVERIFY(!(m->flags(m->index(pago, m->columnOf("valor"))) & Qt::ItemIsEditable));
        // The confirmed one with a deduction may still be corrected, not deleted.
        const int deducao =
            Linha(Controle<TMemoryTable>(janela, "mPagamentos"), "deducao", qint64(3000));
        QCOMPARE(Celula(m, deducao, "salvar"), "Salvar");
        QCOMPARE(Celula(m, deducao, "apagar"), QString());
    });
    TfrmReceberCirurgia::Abrir(nullptr, cirurgia);
}

// "Vencidos" lists the open instalments; type and account narrow the list; an edit of "Valor"
// changes the net value at once; "Editar" opens that surgery's receipt.
void TestPagamentosCirurgia::thePaymentsList() {
    TfrmFinanceiroListaPagamentos janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    TMemoryTable* t = Controle<TMemoryTable>(janela, "rxMemFinanceiroListaPagamentos");
    // Lists each record as its type and its valor as the record renders it, with a dot before the
    // decimals ("Pix 400.00"). The grid cells checked below use a comma ("376,00").
    const auto observacoes = [t] {
        QStringList lista;
        for (int r = 0; r < t->recordCount(); ++r)
            lista << t->value(r, "tipo_pagamento").toString() + " " +
                         t->record(r).asString("valor");
        return lista;
    };
    // Today: the Pix of the demo and the second card instalment at least.
    QVERIFY(observacoes().contains("Pix 400.00"));
    QVERIFY(observacoes().contains("Cartão de crédito 1325.00"));

    // btnVencidos also sets the confirmation filter to "Não confirmados", and every row left must
    // be unconfirmed.
    Controle<QPushButton>(janela, "btnVencidos")->click();
    QCOMPARE(Controle<QComboBox>(janela, "ckbPagamentoConfirmado")->currentText(),
             "Não confirmados");
    // Last month's and this one's (other demo surgeries add instalments of their own).
    QVERIFY(observacoes().count("Cartão de crédito 1325.00") >= 2);
    for (int r = 0; r < t->recordCount(); ++r)
        QVERIFY(!t->record(r).asBoolean("pagamento_confirmado"));

    // Type and account narrow the list further, and every remaining row must match both.
    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Pix");
    Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú - conta clínica");
    QVERIFY(t->recordCount() >= 1);
    for (int r = 0; r < t->recordCount(); ++r)
        QCOMPARE(t->record(r).asString("tipo_pagamento") + "|" + t->record(r).asString("conta"),
                 "Pix|Itaú - conta clínica");

    TMemoryTableModel* m = Modelo(&janela, "dgbFinanceiroDetalhesPagamento");
    // 40000 hundredths is the 400,00 Pix. The net value is 400 minus 6 %, giving 376,00. After the
    // edit to 500,00, the same rule gives 470,00.
    const int pix = Linha(t, "valor", qint64(40000));
    QVERIFY(pix >= 0);
    QCOMPARE(Celula(m, pix, "valor_liquido"), "376,00"); // Pix takes 6 %
    QVERIFY(m->setData(m->index(pix, m->columnOf("valor")), "500,00"));
    QCOMPARE(Celula(m, pix, "valor_liquido"), "470,00");

    const QString cirurgia =
        Id("select id from cirurgias where paciente_nome = 'Lúcia Helena Castro'");
    QString aberto;
    OnNextModal<TfrmReceberCirurgia>(
        [&](TfrmReceberCirurgia*) { aberto = QString::number(unt_receber_cirurgia::cirurgiaId); });
    QVERIFY(m->triggerAction(m->index(pix, m->columnOf("editar"))));
    QCOMPARE(aberto, cirurgia);
    // The stored Pix valor of "500.00" shows that the grid edit was written to the database.
    QCOMPARE(Id("select valor from cirurgia_pagamento where cirurgia_id = " + cirurgia +
                " and tipo_pagamento = 'Pix'"),
             "500.00");
}

// "Irene" finds her guide; her surgery's guide window groups the procedures by guide, marks the
// one without a guide and shows the main guide number.
void TestPagamentosCirurgia::theInsurerGuides() {
    TfrmCirurgiaGuiasSADT lista;
    // The search for "Irene" must leave exactly one row, whose guide name is written in capitals.
    lista.Get_ListaGuias("Irene");
    TMemoryTableModel* m = Modelo(&lista, "gridListaPacientes");
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(Celula(m, 0, "paciente_nome"), "Irene Gomes");
    QCOMPARE(Celula(m, 0, "nome_guia"), "IRENE GOMES");

    TfrmGerarGuiaSADT guias(
        Id("select id from cirurgias where paciente_nome = 'Irene Gomes'").toLongLong());
    TMemoryTableModel* g = Modelo(&guias, "gridAutorizacoes");
    QStringList situacoes;
    for (int r = 0; r < g->rowCount(); ++r)
        situacoes << Celula(g, r, "situacao");
    const QString guia = Id("select id from cirurgia_guia_sadt where \"10_nome\" = 'IRENE GOMES'");
    // Five procedures in this order. The second has an empty situacao, and the third names the
    // guide by its id.
    QCOMPARE(situacoes,
             QStringList({"Guia a emitir", "", "Guia " + guia, "Ver guia SADT", "Ver guia SADT"}));
    // Clicking the empty situacao cell marks that row "Selecionado" and enables btnGerarGuia.
    guias.gridAutorizacoesCellClick(g->index(1, g->columnOf("situacao")));
    QCOMPARE(Celula(g, 1, "situacao"), "Selecionado");
    QVERIFY(Controle<QPushButton>(guias, "btnGerarGuia")->isEnabled());
    // Clicking a "Ver guia SADT" cell fills the main guide number and moves pgGuias to its second
    // page.
    guias.gridAutorizacoesCellClick(g->index(3, g->columnOf("situacao")));
    QCOMPARE(Controle<QLineEdit>(guias, "edtNumeroGuiaPrincipal")->text(), "2026000123");
    QCOMPARE(Controle<QTabWidget>(guias, "pgGuias")->currentIndex(), 1);
}

VESMA_TEST_MAIN(TestPagamentosCirurgia)

} // namespace tst_pagamentoscirurgia

#include "tst_pagamentoscirurgia.moc"
