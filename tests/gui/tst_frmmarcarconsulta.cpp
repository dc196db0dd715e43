// Booking from the agenda board as the receptionist does it, against the stand-in: a free slot
// booked for a patient found by the sound of the name, a booking confirmed, a closed slot
// opened again, a new patient registered and booked from the dialog, an authorised procedure
// added to a booking and deleted. The board shows each change once the dialog closes.
#include "componentes/fecharcadastro.h"
#include "componentes/mcstringgrid.h"
#include "componentes/situacaoatendimento.h"
#include "core/dm.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/bookingdriver.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_frmmarcarconsulta {

namespace {

int LinhaDoHorario(const TMCStringGrid* grid, const QString& hhmm) {
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->OwnText(0, row) == hhmm)
            return row;
    return -1;
}

// visualRect gives the cell's rectangle in viewport coordinates, which is why every caller clicks
// on viewport(); arguments come as (col, row), like the grid's Cells, and are swapped for the
// model's index(row, col).
QPoint CentroDaCelula(const QTableView* view, int col, int row) {
    return view->visualRect(view->model()->index(row, col)).center();
}

// A single click on the cell comes before the double click, on the same centre point; the tests
// open the booking dialog with this double click on column 4, the patient-name column.
void DuploClique(TMCStringGrid* grid, int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CentroDaCelula(grid, col, row));
    DuploCliqueComOMouse(grid->viewport(), CentroDaCelula(grid, col, row));
}

} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test
// method.
class TestFrmMarcarConsultaGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freeSlotBookedForAPatientFoundBySound();
    void confirmingRecoloursTheBooking();
    void closedSlotReopensByApagar();
    void patientRegisteredInTheDialogIsBooked();
    void authorisedProcedureAddedAndDeleted();

private:
    // Looked up by object name on each call because init builds a new window for every test;
    // "gridAgenda0" is the only grid once the filter leaves one agenda ticked.
    TMCStringGrid* grade() const { return Controle<TMCStringGrid>(window.get(), "gridAgenda0"); }

    // Direct database session, used to insert rows and to check what the dialogs wrote.
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    // Rebuilt in init and destroyed in cleanup, so no board state carries from one test to the
    // next.
    std::unique_ptr<TfrmMain> window;
    // Taken from the fixture; appended to names and stored in the patients' obs so queries can
    // tell this run's rows apart.
    QString tag;
    // Id returned by the insert, used as agenda_id in every query.
    QString agenda;
    QString nomeDaAgenda;
    // Combined with "-Tabela 2026" to find the entry in the dialog's plan combo box.
    QString nomeDoPlano;
};

// Runs once for the whole class, so the agenda, plan and patients below are shared by every test;
// the fixture's tag keeps their names apart from rows left by other runs.
void TestFrmMarcarConsultaGui::initTestCase() {
    fixture = std::make_unique<StandInFixture>("reserva", "Recepção", QStringList{"Recepção"});
    // Fails early with the fixture's own error text when it could not be set up.
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    tag = fixture->tag;

    // Last of the filter, so the boards of other tests keep their own agendas; ticked below.
    nomeDaAgenda = "Agenda Reserva " + tag;
    agenda = Rows::Agenda(db).nome(nomeDaAgenda).ordem(2000000000).ativo(true).insert();
    // Slots every 30 minutes from 08:00 to 11:00; the tests use 08:00, 09:00, 09:30, 10:00 and
    // 10:30, each test its own slot, so the bookings they leave do not collide.
    Rows::AgendaHorario(db, agenda).inicio("2020-01-01").semana("08:00", "11:00", 30, {}).insert();
    nomeDoPlano = "Plano Reserva " + tag;
    // One plan, one table and one procedure, so the dialog's procedure list later has exactly one
    // row; its value 85.50 and quantity 2 come back on the authorisation as "2 85.50".
    const QString plano = Rows::PlanoDeSaude(db).nome(nomeDoPlano).insert();
    const QString tabela = Rows::PlanoDeSaudeTabela(db, plano).descricao("Tabela 2026").insert();
    Rows::PlanoDeSaudeProcedimento(db)
        .planoDeSaudeTabelaId(tabela)
        .descricao("Mapeamento de retina")
        .ordem(1)
        .valor("85.50")
        .quantidade("2")
        .insert();
    // Spelling twins: both sound like "Taís".
    for (const char* nome : {"Thaís Vieira", "Taís Rocha"})
        Rows::Paciente(db).nome(nome).telefoneCelular("(11) 97777-0000").obs(tag).insert();

    QVERIFY(fixture->entrar());
}

void TestFrmMarcarConsultaGui::init() {
    window = std::make_unique<TfrmMain>();
    // The global pointer is set to the test's window here and cleared in cleanup before the window
    // is destroyed.
    frmmain::frmMain = window.get();
    window->show();
    // Clicks are sent only after the window is exposed, so cell rectangles are laid out.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    fixture->criarDM();
    // The price tables, as the opening window loads them at start-up: the run's list of plans
    // outlives each test's data module.
    dm::DM->Get_PlanosDeSaude_DM();
    // Only this test's agenda on the board.
    auto* filtro = Controle<QListWidget>(window.get(), "ckFiltroListaAgendas");
    // Ours is ticked before the others are unticked, so at no step of the loops is every agenda
    // unticked.
    for (int k = 0; k < filtro->count(); ++k) {
        if (filtro->item(k)->text() == nomeDaAgenda)
            filtro->item(k)->setCheckState(Qt::Checked);
    }
    for (int k = filtro->count() - 1; k >= 0; --k) {
        if (filtro->item(k)->text() != nomeDaAgenda)
            filtro->item(k)->setCheckState(Qt::Unchecked);
    }
    // Proves the filter left a single agenda grid and that its header shows this test's agenda.
    QVERIFY(!window->findChild<TMCStringGrid*>("gridAgenda1"));
    QCOMPARE(grade()->Cells(1, 0), nomeDaAgenda);
}

void TestFrmMarcarConsultaGui::cleanup() {
    frmmain::frmMain = nullptr;
    window.reset();
    // Every dialog a test raised must have been taken by the test itself; one left over fails
    // here.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestFrmMarcarConsultaGui::freeSlotBookedForAPatientFoundBySound() {
    const int r0800 = LinhaDoHorario(grade(), "08:00");
    QVERIFY(grade()->OwnText(4, r0800).isEmpty());
    bool salvo = false;
    OnNextBookingDialog([&](TfrmMarcarConsulta* frm) {
        QCOMPARE(Controle<QTabWidget>(frm, "pgControl")->currentWidget(),
                 Controle<QWidget>(frm, "tabPesquisarPaciente"));
        Controle<QLineEdit>(frm, "edtProcurarPaciente")->setText("Taís");
        // "BitBtn6" starts the patient search for the typed text.
        QTest::mouseClick(Controle<QPushButton>(frm, "BitBtn6"), Qt::LeftButton);
        // Both spellings are found; pick "Taís Rocha".
        QTableView* lista = Controle<QTableView>(frm, "gridListaPacientes");
        int linha = -1;
        QStringList nomes;
        // Column 1 holds the name; if two rows read "Taís Rocha" the last one wins.
        for (int k = 0; k < lista->model()->rowCount(); ++k) {
            nomes << lista->model()->index(k, 1).data().toString();
            if (nomes.last() == "Taís Rocha")
                linha = k;
        }
        // On failure the message lists every name the search returned.
        QVERIFY2(nomes.contains("Thaís Vieira") && linha >= 0, qPrintable(nomes.join(", ")));
        // A click in column 3 of the chosen row picks the patient and moves to the booking tab,
        // filled with the name and set to "Marcado".
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, CentroDaCelula(lista, 3, linha));
        QCOMPARE(Controle<QTabWidget>(frm, "pgControl")->currentWidget(),
                 Controle<QWidget>(frm, "tabExibirAgendamento"));
        QCOMPARE(Controle<QLineEdit>(frm, "edtNome")->text(), "Taís Rocha");
        QVERIFY(Controle<QToolButton>(frm, "btnMarcado")->isChecked());
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvarEAgendar"), Qt::LeftButton);
        // The dialog is hidden only after the save went through.
        salvo = !frm->isVisible();
    });
    DuploClique(grade(), 4, r0800);
    QVERIFY(salvo);
    QCOMPARE(grade()->OwnText(4, r0800), "Taís Rocha");
    // Matching the patient by obs = tag counts only this run's "Taís Rocha", so the count must be
    // exactly 1.
    QCOMPARE(db.scalar("select count(*) from agendamentos where agenda_id = $1 and paciente_id = "
                       "(select id from pacientes where nome = 'Taís Rocha' and obs = $2)",
                       {agenda, tag}),
             "1");
}

void TestFrmMarcarConsultaGui::confirmingRecoloursTheBooking() {
    // Today's date from relogio::Agora, the same clock the board reads, so the booking lands on
    // the day shown.
    Rows::Agendamento(db, agenda)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario("09:00")
        .pacienteNome("Rui Confirma")
        .telefone("(11) 96666-5555")
        .situacaoAtendimento("Marcado")
        .insert();
    // The row was inserted behind the board's back; refreshing makes the grid load it.
    Controle<QPushButton>(window.get(), "btnConsultasAtualizar")->click();
    const int r0900 = LinhaDoHorario(grade(), "09:00");
    QCOMPARE(grade()->OwnText(4, r0900), "Rui Confirma");
    // Column 1 holds the colour of the booking's situation; here it must be the colour of
    // "Marcado".
    QCOMPARE(grade()->OwnText(1, r0900), CorDaSituacao(TSituacaoAtendimento::Marcado));
    OnNextBookingDialog([](TfrmMarcarConsulta* frm) {
        QCOMPARE(Controle<QLineEdit>(frm, "edtNome")->text(), "Rui Confirma");
        QVERIFY(Controle<QToolButton>(frm, "btnMarcado")->isChecked());
        QTest::mouseClick(Controle<QToolButton>(frm, "btnConfirmado"), Qt::LeftButton);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvarEAgendar"), Qt::LeftButton);
    });
    DuploClique(grade(), 4, r0900);
    QCOMPARE(grade()->OwnText(4, r0900), "Rui Confirma");
    // After saving, the board has reloaded the slot with the colour of "Confirmado".
    QCOMPARE(grade()->OwnText(1, r0900), CorDaSituacao(TSituacaoAtendimento::Confirmado));
}

void TestFrmMarcarConsultaGui::closedSlotReopensByApagar() {
    Rows::Agendamento(db, agenda)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario("10:30")
        .pacienteNome("Fechado")
        .situacaoAtendimento("Fechado")
        .insert();
    Controle<QPushButton>(window.get(), "btnConsultasAtualizar")->click();
    const int r1030 = LinhaDoHorario(grade(), "10:30");
    QCOMPARE(grade()->OwnText(4, r1030), "Fechado");
    OnNextBookingDialog([](TfrmMarcarConsulta* frm) {
        QVERIFY(Controle<QToolButton>(frm, "btnFechado")->isChecked());
        // Answers yes to the question btnApagar raises.
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnApagar"), Qt::LeftButton);
        // takeShown also empties the queue, so cleanup finds no dialog left over.
        QCOMPARE(Dialogs::takeShown().first().text, "Horário FECHADO. Deseja abrí-lo?");
    });
    DuploClique(grade(), 4, r1030);
    QVERIFY(grade()->OwnText(4, r1030).isEmpty());
    // The booking is marked with deleted_at rather than removed, and the slot shows empty again.
    QVERIFY(!db.scalar("select deleted_at from agendamentos where agenda_id = $1 and horario = "
                       "'10:30'",
                       {agenda})
                 .isNull());
}

void TestFrmMarcarConsultaGui::patientRegisteredInTheDialogIsBooked() {
    // The tag makes the name unique, so the final query finds only this patient.
    const QString nome = "Lívia Cadastrada " + tag;
    const int r0930 = LinhaDoHorario(grade(), "09:30");
    QVERIFY(grade()->OwnText(4, r0930).isEmpty());
    bool salvo = false;
    OnNextBookingDialog([&](TfrmMarcarConsulta* frm) {
        QTest::mouseClick(Controle<QPushButton>(frm, "btnNovoPaciente"), Qt::LeftButton);
        QCOMPARE(Controle<QTabWidget>(frm, "pgControl")->currentWidget(),
                 Controle<QWidget>(frm, "tabCadastroPaciente"));
        // Typed keys take only ASCII; the accented name goes in whole.
        Controle<QLineEdit>(frm, "edtCadastroNome")->setText(nome);
        QTest::keyClicks(Controle<QLineEdit>(frm, "edtCadastroTelefoneCelular"), "11955554444");
        // On the register, "Salvar e agendar" stores the patient and brings the booking back.
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvarEAgendar"), Qt::LeftButton);
        QCOMPARE(Controle<QTabWidget>(frm, "pgControl")->currentWidget(),
                 Controle<QWidget>(frm, "tabExibirAgendamento"));
        QCOMPARE(Controle<QLineEdit>(frm, "edtNome")->text(), nome);
        // The second "Salvar e agendar", now on the booking tab, saves the booking and closes the
        // dialog.
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvarEAgendar"), Qt::LeftButton);
        salvo = !frm->isVisible();
    });
    DuploClique(grade(), 4, r0930);
    QVERIFY(salvo);
    QCOMPARE(grade()->OwnText(4, r0930), nome);
    QCOMPARE(db.scalar("select p.telefone_celular from agendamentos a join pacientes p on "
                       "p.id = a.paciente_id where a.agenda_id = $1 and a.horario = '09:30' and "
                       "p.nome = $2",
                       {agenda, nome}),
             "(11) 95555-4444");
}

void TestFrmMarcarConsultaGui::authorisedProcedureAddedAndDeleted() {
    Rows::Agendamento(db, agenda)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario("10:00")
        .pacienteNome("Otávio Guia")
        .situacaoAtendimento("Marcado")
        .insert();
    Controle<QPushButton>(window.get(), "btnConsultasAtualizar")->click();
    const int r1000 = LinhaDoHorario(grade(), "10:00");
    // Reused before and after the delete: the count must go from 1 to 0 while the dialog is still
    // open.
    const QString autorizacoes = "select count(*) from agendamentos_autorizacoes z join "
                                 "agendamentos a on a.id = z.agendamento_id where a.agenda_id = "
                                 "$1 and a.horario = '10:00'";
    OnNextBookingDialog([&](TfrmMarcarConsulta* frm) {
        auto* planos = Controle<QComboBox>(frm, "cbPlanosDeSaude");
        const int plano = planos->findText(nomeDoPlano + "-Tabela 2026");
        // The entry must be found at an index past the first one; findText gives -1 when missing.
        QVERIFY(plano > 0);
        planos->setCurrentIndex(plano);
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the
        // signal is emitted by hand to load the table's procedures.
        emit planos->activated(plano);
        auto* procedimentos = Controle<QTableView>(frm, "gridProcedimentos");
        QCOMPARE(procedimentos->model()->rowCount(), 1);
        // Clicking column 1 of the only procedure adds it as an authorisation, written to the
        // database at once.
        QTest::mouseClick(procedimentos->viewport(), Qt::LeftButton, {},
                          CentroDaCelula(procedimentos, 1, 0));
        auto* autorizados = Controle<QTableView>(frm, "gridAutorizacoes");
        QCOMPARE(autorizados->model()->rowCount(), 1);
        QCOMPARE(autorizados->model()->index(0, 2).data().toString(), "Mapeamento de retina");
        QCOMPARE(db.scalar(autorizacoes, {agenda}), "1");
        QCOMPARE(db.scalar("select quantidade_autorizada::text || ' ' || valor::text from "
                           "agendamentos_autorizacoes z join agendamentos a on a.id = "
                           "z.agendamento_id where a.agenda_id = $1 and a.horario = '10:00'",
                           {agenda}),
                 "2 85.50");

        // Column 8 of the authorised row deletes it, from the grid and from the database alike.
        QTest::mouseClick(autorizados->viewport(), Qt::LeftButton, {},
                          CentroDaCelula(autorizados, 8, 0));
        QCOMPARE(autorizados->model()->rowCount(), 0);
        QCOMPARE(db.scalar(autorizacoes, {agenda}), "0");

        // The price table chosen was not saved with the booking: closing asks first.
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnFechar"), Qt::LeftButton);
        QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>{PerguntaNaoSalvos});
        Dialogs::takeShown();
    });
    DuploClique(grade(), 4, r1000);
    QCOMPARE(grade()->OwnText(4, r1000), "Otávio Guia");
}

VESMA_TEST_MAIN(TestFrmMarcarConsultaGui)

} // namespace tst_frmmarcarconsulta

#include "tst_frmmarcarconsulta.moc"
