// The agenda-hours editor as reception uses it from the menu, against the stand-in: evening
// hours opened and a morning time closed show on the board once it closes, and each opening
// starts from the board's times alone; an hour two desks open or close at once is stored once.
#include "componentes/mcstringgrid.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "shell/frmalterarhorarios.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/grade.h"
#include "support/gridsdoquadro.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/standinfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_alterarhorarios {

namespace {

template <class T> T* Controle(QWidget* janela, const char* nome) {
    auto* controle = janela->findChild<T*>(nome);
    if (!controle)
        qFatal("no control %s", nome);
    return controle;
}

void Clicar(QWidget* janela, const char* nome) {
    QTest::mouseClick(Controle<QPushButton>(janela, nome), Qt::LeftButton);
}

// The time column of the board's first grid.
QStringList Horarios(QWidget* janela) {
    auto* grid = Controle<TMCStringGrid>(janela, "gridAgenda0");
    QStringList horarios;
    for (int row = 1; row < grid->RowCount(); ++row)
        horarios << grid->OwnText(0, row);
    return horarios;
}

// The board shows this test's agenda alone. The board ticks the first four agendas of the
// list, and the suite's other tests add agendas before this one: the editor lists the ticked.
void SoEstaAgenda(QWidget* janela, const QString& nome) {
    QListWidget* filtro = Controle<QListWidget>(janela, "ckFiltroListaAgendas");
    const QList<QListWidgetItem*> minha = filtro->findItems(nome, Qt::MatchExactly);
    QCOMPARE(minha.size(), 1);
    minha[0]->setCheckState(Qt::Checked);
    for (int i = 0; i < filtro->count(); ++i)
        if (filtro->item(i) != minha[0])
            filtro->item(i)->setCheckState(Qt::Unchecked);
}

} // namespace

class TestAlterarHorarios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensEveningHoursAndClosesAMorningTime();
    void anHourOpenedAtBothDesksIsStoredOnce();
    void anHourClosedAtBothDesksIsStoredOnce();

private:
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString agenda;
    QString nome;
};

void TestAlterarHorarios::initTestCase() {
    // "Agendas" is an Admin's entry.
    fixture =
        std::make_unique<StandInFixture>("horas", "Recepção", QStringList{"Recepção", "Admin"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // Last in the list, so that the boards of the tests beside keep their own agendas.
    nome = "Horas " + tag;
    agenda = Rows::Agenda(db).nome(nome).ordem(2000000000).ativo(true).insert();
    Rows::AgendaHorario(db, agenda)
        .inicio("2020-01-01")
        .semana("08:00", "12:00", 30, {"10:30"})
        .insert();

    QVERIFY(fixture->entrar());
}

void TestAlterarHorarios::opensEveningHoursAndClosesAMorningTime() {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    SoEstaAgenda(&janela, nome);
    QCOMPARE(Controle<TMCStringGrid>(&janela, "gridAgenda0")->Cells(1, 0), nome);
    QCOMPARE(Horarios(&janela).last(), "12:00");

    const QString hoje = relogio::Agora().date().toString("dd/MM/yyyy");
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* editor) {
        QCOMPARE(Controle<QLineEdit>(editor, "edtData")->text(), hoje);
        auto* lista = Controle<QComboBox>(editor, "cbListaDeAgendas");
        QCOMPARE(lista->count(), 2);
        lista->setCurrentIndex(1);
        Controle<QLineEdit>(editor, "edtInicial")->setText("18:00");
        Controle<QLineEdit>(editor, "edtFinal")->setText("20:00");
        Controle<QComboBox>(editor, "edtIntervalo")->setCurrentText("30");
        Clicar(editor, "Button1");
        auto* grid = Controle<QTableWidget>(editor, "gridHorarios");
        GradeClicar(grid, 3, GradeLinha(grid, 3, "19:00"));
        Dialogs::setNextAnswer(true);
        Clicar(editor, "btnAlterar");
        QVERIFY(!editor->isVisible());
    });
    Controle<QAction>(&janela, "MenuItem22")->trigger();
    QCOMPARE(Horarios(&janela).mid(8), QStringList({"12:00", "18:00", "18:30", "19:30", "20:00"}));

    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* editor) {
        auto* lista = Controle<QComboBox>(editor, "cbListaDeAgendas");
        QCOMPARE(lista->currentIndex(), 0);
        lista->setCurrentIndex(1);
        // Nothing of the first opening: the board's times, nothing generated or to open.
        auto* grid = Controle<QTableWidget>(editor, "gridHorarios");
        QCOMPARE(GradeColuna(grid, 1).mid(8),
                 QStringList({"12:00", "18:00", "18:30", "19:30", "20:00"}));
        QVERIFY(GradeColuna(grid, 2).isEmpty());
        QVERIFY(GradeColuna(grid, 3).isEmpty());
        Clicar(editor, "btnFecharHorarios");
        auto* fechar = Controle<QTableWidget>(editor, "gridFecharHorarios");
        QCOMPARE(GradeColuna(fechar, 2), QStringList{"10:30"});
        GradeClicar(fechar, 1, GradeLinha(fechar, 1, "09:00"));
        Dialogs::setNextAnswer(true);
        Clicar(editor, "btnAlterar");
        QVERIFY(!editor->isVisible());
    });
    Controle<QAction>(&janela, "MenuItem22")->trigger();
    QCOMPARE(NomeNoHorario(&janela, "09:00"), "Fechado");
    QCOMPARE(NomeNoHorario(&janela, "10:30"), "Fechado");
    QCOMPARE(NomeNoHorario(&janela, "09:30"), "");

    QCOMPARE(Dialogs::takeShown().size(), 2); // the two confirmations
    frmmain::frmMain = nullptr;
}

// Both desks open 21:00 from the same board; the other desk stores it first. This desk is told,
// nothing more is stored, and the editor shows 21:00 as the agenda's with nothing left to open.
void TestAlterarHorarios::anHourOpenedAtBothDesksIsStoredOnce() {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    SoEstaAgenda(&janela, nome);

    const QString hoje = relogio::Agora().date().toString("yyyy-MM-dd");
    const QString contagem =
        "select count(*) from agendas_horarios_extras where agenda_id = " + agenda +
        " and data = '" + hoje + "' and horario = '21:00'";
    Dialogs::takeShown();
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* editor) {
        auto* lista = Controle<QComboBox>(editor, "cbListaDeAgendas");
        QVERIFY(lista->findText(nome) > 0);
        lista->setCurrentIndex(lista->findText(nome));
        auto* extra = Controle<QLineEdit>(editor, "edtUmHorarioExtra");
        extra->setFocus();
        QTest::keyClick(extra, Qt::Key_Home);
        QTest::keyClicks(extra, "2100");
        Clicar(editor, "btnAbrirUmHorarioExtra");
        auto* grid = Controle<QTableWidget>(editor, "gridHorarios");
        QCOMPARE(GradeColuna(grid, 3), QStringList{"21:00"});

        TSegundaEstacao outra(QStringList{"Recepção", "Admin"});
        outra.Insere(
            "agendas_horarios_extras",
            QString(R"({"agenda_id":%1,"data":"%2","horario":"21:00"})").arg(agenda, hoje));
        Dialogs::setNextAnswer(true);
        Clicar(editor, "btnAlterar");
        QVERIFY(editor->isVisible());
        QCOMPARE(Dialogs::takeShown().last().text, "O horário 21:00 já está aberto nesta agenda.");
        QVERIFY(GradeColuna(grid, 3).isEmpty());
        QVERIFY(GradeColuna(grid, 1).contains("21:00"));
        Clicar(editor, "btnFechar");
    });
    Controle<QAction>(&janela, "MenuItem22")->trigger();
    QCOMPARE(db.scalar(contagem), "1");
    frmmain::frmMain = nullptr;
}

// Both desks close 11:00; the other desk stores it first. This desk is told, nothing more is
// stored, and the editor shows 11:00 as closed with nothing left to close.
void TestAlterarHorarios::anHourClosedAtBothDesksIsStoredOnce() {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    SoEstaAgenda(&janela, nome);
    const QString hoje = relogio::Agora().date().toString("yyyy-MM-dd");
    const QString contagem = "select count(*) from agendamentos where agenda_id = " + agenda +
                             " and date = '" + hoje + "' and horario = '11:00' and " +
                             "situacao_atendimento = 'Fechado' and deleted_at is null";
    Dialogs::takeShown();
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* editor) {
        auto* lista = Controle<QComboBox>(editor, "cbListaDeAgendas");
        QVERIFY(lista->findText(nome) > 0);
        lista->setCurrentIndex(lista->findText(nome));
        Clicar(editor, "btnFecharHorarios");
        auto* fechar = Controle<QTableWidget>(editor, "gridFecharHorarios");
        GradeClicar(fechar, 1, GradeLinha(fechar, 1, "11:00"));
        QCOMPARE(GradeColuna(fechar, 3), QStringList{"11:00"});

        TSegundaEstacao outra(QStringList{"Recepção", "Admin"});
        outra.Insere("agendamentos",
                     QString(R"({"agenda_id":%1,"date":"%2","horario":"11:00",)"
                             R"("paciente_nome":"Fechado","situacao_atendimento":"Fechado"})")
                         .arg(agenda, hoje));
        Dialogs::setNextAnswer(true);
        Clicar(editor, "btnAlterar");
        QVERIFY(editor->isVisible());
        QCOMPARE(Dialogs::takeShown().last().text, "O horário 11:00 já está fechado nesta agenda.");
        QVERIFY(GradeColuna(fechar, 3).isEmpty());
        QVERIFY(GradeColuna(fechar, 2).contains("11:00"));
        Clicar(editor, "btnFechar");
    });
    Controle<QAction>(&janela, "MenuItem22")->trigger();
    QCOMPARE(db.scalar(contagem), "1");
    frmmain::frmMain = nullptr;
}

VESMA_TEST_MAIN(TestAlterarHorarios)

} // namespace tst_alterarhorarios

#include "tst_alterarhorarios.moc"
