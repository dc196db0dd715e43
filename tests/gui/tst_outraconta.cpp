// "Login" from the top band as another account: what the pages show was read as the account
// before, and is read again as the new one, on the clinic's smallest laptop screen.
#include "componentes/gradedodia.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/standinhttp.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace tst_outraconta {

class TestOutraConta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void contaSemPapelEsvaziaAsPaginas();

private:
    // Whether a row of the attendance list names this test's patient.
    bool pacienteNaLista(const TfrmMain& janela) const;

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
};

void TestOutraConta::initTestCase() {
    fixture = std::make_unique<StandInFixture>("outra", "Dra Outra", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    const QString agenda =
        Rows::Agenda(db).nome("Outra " + fixture->tag).userId(fixture->userId).ativo(true).insert();
    Rows::AgendaHorario(db, agenda).inicio("2020-01-01").semana("08:00", "12:00", 30, {}).insert();
    const QString paciente = Rows::Paciente(db).nome("Lia Outra " + fixture->tag).insert();
    Rows::Agendamento(db, agenda)
        .pacienteId(paciente)
        .pacienteNome("Lia Outra " + fixture->tag)
        .userId(fixture->userId)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario("09:00")
        .situacaoAtendimento("Recepção")
        .insert();
    QVERIFY(fixture->entrar());
}

void TestOutraConta::cleanupTestCase() {
    fixture.reset();
}

bool TestOutraConta::pacienteNaLista(const TfrmMain& janela) const {
    const auto* grade = janela.findChild<TGradeDoDia*>("KGridAtendimentos");
    for (int row = 0; row < grade->rowCount(); ++row)
        for (int col = 0; col < grade->columnCount(); ++col)
            if (grade->Cells(col, row).contains(fixture->tag))
                return true;
    return false;
}

// A confirmed account that holds no role signs in over the doctor's session: the day's
// patients and the agendas the doctor read leave the screen.
void TestOutraConta::contaSemPapelEsvaziaAsPaginas() {
    auto janela = std::make_unique<TfrmMain>();
    frmmain::frmMain = janela.get();
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    auto* agendas = janela->findChild<QListWidget*>("ckFiltroListaAgendas");
    // The doctor ticks her agenda in the list, which the board and the day's lists then show.
    const QList<QListWidgetItem*> minha =
        agendas->findItems("Outra " + fixture->tag, Qt::MatchExactly);
    QCOMPARE(minha.size(), 1);
    if (minha.first()->checkState() != Qt::Checked) {
        agendas->scrollToItem(minha.first());
        QTest::mouseClick(agendas->viewport(), Qt::LeftButton, {},
                          agendas->visualItemRect(minha.first()).center());
        QTest::keyClick(agendas, Qt::Key_Space);
    }
    QCOMPARE(minha.first()->checkState(), Qt::Checked);

    QTabBar* abas = janela->findChild<QTabWidget*>("pgControl")->tabBar();
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == "Atendimentos")
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
    QVERIFY(pacienteNaLista(*janela));

    Dialogs::takeShown();
    const QString email = "sempapel." + fixture->tag + "@clinica.test";
    StandinHttp::createUser(email, fixture->senha, "Sem Papel " + fixture->tag, {});
    OnNextLoginDialog(
        [&](TResourcelessLoginForm* dialog) { PressLogin(dialog, email, fixture->senha); });
    QTest::mouseClick(janela->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(janela->findChild<QLabel*>("pnlUsername")->text(), "Sem Papel " + fixture->tag);
    QTRY_COMPARE(agendas->count(), 0);
    QTRY_VERIFY(!pacienteNaLista(*janela));
    QVERIFY2(UnreadNotices().isEmpty(), qPrintable(UnreadNotices().join("|")));
    frmmain::frmMain = nullptr;
}

VESMA_TEST_MAIN_NA_TELA(TestOutraConta)

} // namespace tst_outraconta

#include "tst_outraconta.moc"
