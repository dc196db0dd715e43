// The billing conference and the fee check against the stand-in: "Mês atual" lists the month's
// surgeries of the chosen doctor, "Receber" opens the receipt, a tick on "Conferido" is saved when
// the row is left and is there when the window opens again, and the fee check shows what each
// surgery still lacks.
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"
#include "views/faturamento/frmconferircirurgiastaxas.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace tst_conferenciadecirurgias {

class TestConferenciaDeCirurgias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void monthListedAndTickKept();
    void feeCheckShowsTheGaps();

private:
    // The window on the current month of this test's doctor.
    std::unique_ptr<TfrmConferirCirurgiasProdutos> conferencia() const;

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString autorizacaoA;
};

void TestConferenciaDeCirurgias::initTestCase() {
    fixture = std::make_unique<StandInFixture>("faturista", "Faturista", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    const QDate mes = relogio::Agora().date().addDays(1 - relogio::Agora().date().day());
    const auto cirurgia = [&](const QString& paciente, int dia) {
        return Rows::Cirurgia(db)
            .pacienteNome(paciente + " " + fixture->tag)
            .profissional(fixture->userId)
            .tipo("Facoemulsificação")
            .horario(mes.addDays(dia).toString("yyyy-MM-dd") + " 08:00")
            .insert();
    };
    // A has a payment only, B a fee only, C neither, D both.
    const QString a = cirurgia("A", 0);
    const QString b = cirurgia("B", 1);
    cirurgia("C", 2);
    const QString d = cirurgia("D", 3);
    autorizacaoA = Rows::CirurgiaAutorizacao(db, a).descricao("Faco A").valor("2500").insert();
    Rows::CirurgiaAutorizacao(db, b).descricao("Faco B").valor("2500").insert();
    Rows::CirurgiaPagamento(db, a).valor("1000").tipoPagamento("Pix").insert();
    Rows::CirurgiaTaxa(db, b).descricao("Sala B").valor("650").insert();
    Rows::CirurgiaPagamento(db, d).valor("900").tipoPagamento("Pix").insert();
    Rows::CirurgiaTaxa(db, d).descricao("Sala D").valor("650").insert();
    QVERIFY(fixture->entrar());
}

void TestConferenciaDeCirurgias::init() {
    fixture->criarDM();
}

std::unique_ptr<TfrmConferirCirurgiasProdutos> TestConferenciaDeCirurgias::conferencia() const {
    auto frm = std::make_unique<TfrmConferirCirurgiasProdutos>();
    EscolherNaLista(Controle<QComboBox>(frm.get(), "cbListaDeMedicos"), fixture->username);
    Controle<QPushButton>(frm.get(), "btnMesAtual")->click();
    return frm;
}

void TestConferenciaDeCirurgias::monthListedAndTickKept() {
    {
        auto frm = conferencia();
        auto* cirurgias = Controle<TMemoryTable>(frm.get(), "mCirurgias");
        QCOMPARE(cirurgias->recordCount(), 4);
        QCOMPARE(cirurgias->field("paciente_nome").asString(), "A " + fixture->tag);
        auto* grade = Controle<QTableView>(frm.get(), "gridAutorizacoes");
        QCOMPARE(grade->model()->rowCount(), 1);
        // "Receber" opens the receipt on A's payments.
        int recebidos = -1;
        OnNextModal<TfrmReceberCirurgia>([&recebidos](TfrmReceberCirurgia* recibo) {
            recebidos = Controle<TMemoryTable>(recibo, "mPagamentos")->recordCount();
        });
        QVERIFY(ClicarNaCelula(grade, 0, 10));
        QCOMPARE(recebidos, 1);
        QVERIFY(
            grade->model()->setData(grade->model()->index(0, 6), Qt::Checked, Qt::CheckStateRole));
        // Leaving the surgery saves the tick.
        auto* lista = Controle<QTableView>(frm.get(), "gridListaCirurgias");
        lista->setCurrentIndex(lista->model()->index(1, 1));
        QCOMPARE(
            db.scalar("select conferido from cirurgia_autorizacoes where id = $1", {autorizacaoA}),
            "t");
    }
    auto frm = conferencia();
    auto* autorizacoes = Controle<TMemoryTable>(frm.get(), "mAutorizacoes");
    QVERIFY(autorizacoes->locate("id", autorizacaoA.toLongLong()));
    QVERIFY(autorizacoes->field("conferido").asBoolean());
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestConferenciaDeCirurgias::feeCheckShowsTheGaps() {
    TfrmConferirCirurgiasTaxas frm;
    EscolherNaLista(Controle<QComboBox>(&frm, "cbListaDeMedicos"), fixture->username);
    auto* vst = Controle<QTreeWidget>(&frm, "VST");
    QStringList faltas;
    for (int k = 0; k < vst->topLevelItemCount(); ++k)
        faltas << vst->topLevelItem(k)->text(1) + ": " + vst->topLevelItem(k)->text(5);
    const QString& tag = fixture->tag;
    QCOMPARE(faltas,
             QStringList({"A " + tag + ": Sem taxa de sala", "B " + tag + ": Sem pagamentos",
                          "C " + tag + ": Sem taxa de sala, Sem pagamentos"}));
    QCOMPARE(vst->topLevelItem(0)->childCount(), 1);
    QCOMPARE(vst->topLevelItem(0)->child(0)->text(0), "Pagamentos");

    // With neither box ticked, every surgery of the month, each with its fees and payments.
    Controle<QCheckBox>(&frm, "ckbSemTaxaSala")->click();
    Controle<QCheckBox>(&frm, "ckbSemPagamentos")->click();
    QCOMPARE(vst->topLevelItemCount(), 4);
    QCOMPARE(vst->topLevelItem(3)->childCount(), 2);
    QCOMPARE(vst->topLevelItem(3)->child(0)->text(3), "R$\u00a0-650,00");
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

VESMA_TEST_MAIN(TestConferenciaDeCirurgias)

} // namespace tst_conferenciadecirurgias

#include "tst_conferenciadecirurgias.moc"
