// Booking from the agenda board as the receptionist does it, against the stand-in: a free slot
// booked for a patient found by the sound of the name, a booking confirmed, a closed slot
// opened again. The board shows each change once the dialog closes.
#include "componentes/mcstringgrid.h"
#include "componentes/situacaoatendimento.h"
#include "core/dm.h"
#include "core/resourcelessloginform.h"
#include "core/runstate.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/bookingdriver.h"
#include "support/controle.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <memory>

namespace {

int LinhaDoHorario(const TMCStringGrid* grid, const QString& hhmm) {
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->OwnText(0, row) == hhmm)
            return row;
    return -1;
}

QPoint CentroDaCelula(const QTableView* view, int col, int row) {
    return view->visualRect(view->model()->index(row, col)).center();
}

void DuploClique(TMCStringGrid* grid, int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CentroDaCelula(grid, col, row));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CentroDaCelula(grid, col, row));
}

} // namespace

class TestFrmMarcarConsultaGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freeSlotBookedForAPatientFoundBySound();
    void confirmingRecoloursTheBooking();
    void closedSlotReopensByApagar();

private:
    TMCStringGrid* grade() const { return Controle<TMCStringGrid>(window.get(), "gridAgenda0"); }

    PgSession db;
    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<TfrmMain> window;
    QString tag;
    QString agenda;
    QString nomeDaAgenda;
};

void TestFrmMarcarConsultaGui::initTestCase() {
    const TestBackend& backend = TestBackend::get();
    QVERIFY2(!backend.standinUrl.isEmpty(), "the stand-in is not running");
    folder = std::make_unique<SettingsFolder>(
        SettingsFolder::geral(backend.standinUrl, backend.anonKey));
    tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString email = "reserva." + tag + "@clinica.test";
    StandinHttp::createUser(email, "senha-forte-1", "Recepção " + tag, {"Recepção"});

    // Last of the filter, so the boards of other tests keep their own agendas; ticked below.
    nomeDaAgenda = "Agenda Reserva " + tag;
    agenda = Rows::Agenda(db).nome(nomeDaAgenda).ordem(2000000000).ativo(true).insert();
    Rows::AgendaHorario(db, agenda).inicio("2020-01-01").semana("08:00", "11:00", 30, {}).insert();
    // Spelling twins: both sound like "Taís".
    for (const char* nome : {"Thaís Vieira", "Taís Rocha"})
        Rows::Paciente(db).nome(nome).telefoneCelular("(11) 97777-0000").obs(tag).insert();

    Dialogs::setTestMode(true);
    OnNextLoginDialog(
        [email](TResourcelessLoginForm* dialog) { PressLogin(dialog, email, "senha-forte-1"); });
    QVERIFY(LoginIsCorrectDlg());
}

void TestFrmMarcarConsultaGui::init() {
    window = std::make_unique<TfrmMain>();
    frmmain::frmMain = window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    dm::DM = new TDM;
    // Only this test's agenda on the board.
    auto* filtro = Controle<QListWidget>(window.get(), "ckFiltroListaAgendas");
    for (int k = 0; k < filtro->count(); ++k) {
        if (filtro->item(k)->text() == nomeDaAgenda)
            filtro->item(k)->setCheckState(Qt::Checked);
    }
    for (int k = filtro->count() - 1; k >= 0; --k) {
        if (filtro->item(k)->text() != nomeDaAgenda)
            filtro->item(k)->setCheckState(Qt::Unchecked);
    }
    QVERIFY(!window->findChild<TMCStringGrid*>("gridAgenda1"));
    QCOMPARE(grade()->Cells(1, 0), nomeDaAgenda);
}

void TestFrmMarcarConsultaGui::cleanup() {
    delete dm::DM;
    dm::DM = nullptr;
    frmmain::frmMain = nullptr;
    window.reset();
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
        QTest::mouseClick(Controle<QPushButton>(frm, "BitBtn6"), Qt::LeftButton);
        // Both spellings are found; pick "Taís Rocha".
        QTableView* lista = Controle<QTableView>(frm, "gridListaPacientes");
        int linha = -1;
        QStringList nomes;
        for (int k = 0; k < lista->model()->rowCount(); ++k) {
            nomes << lista->model()->index(k, 1).data().toString();
            if (nomes.last() == "Taís Rocha")
                linha = k;
        }
        QVERIFY2(nomes.contains("Thaís Vieira") && linha >= 0, qPrintable(nomes.join(", ")));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, CentroDaCelula(lista, 3, linha));
        QCOMPARE(Controle<QTabWidget>(frm, "pgControl")->currentWidget(),
                 Controle<QWidget>(frm, "tabExibirAgendamento"));
        QCOMPARE(Controle<QLineEdit>(frm, "edtNome")->text(), "Taís Rocha");
        QVERIFY(Controle<QToolButton>(frm, "btnMarcado")->isChecked());
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvarEAgendar"), Qt::LeftButton);
        salvo = !frm->isVisible();
    });
    DuploClique(grade(), 4, r0800);
    QVERIFY(salvo);
    QCOMPARE(grade()->OwnText(4, r0800), "Taís Rocha");
    QCOMPARE(db.scalar("select count(*) from agendamentos where agenda_id = $1 and paciente_id = "
                       "(select id from pacientes where nome = 'Taís Rocha' and obs = $2)",
                       {agenda, tag}),
             "1");
}

void TestFrmMarcarConsultaGui::confirmingRecoloursTheBooking() {
    Rows::Agendamento(db, agenda)
        .date(QDate::currentDate().toString("yyyy-MM-dd"))
        .horario("09:00")
        .pacienteNome("Rui Confirma")
        .telefone("(11) 96666-5555")
        .situacaoAtendimento("Marcado")
        .insert();
    Controle<QPushButton>(window.get(), "btnConsultasAtualizar")->click();
    const int r0900 = LinhaDoHorario(grade(), "09:00");
    QCOMPARE(grade()->OwnText(4, r0900), "Rui Confirma");
    QCOMPARE(grade()->OwnText(1, r0900), CorDaSituacao(TSituacaoAtendimento::Marcado));
    OnNextBookingDialog([](TfrmMarcarConsulta* frm) {
        QCOMPARE(Controle<QLineEdit>(frm, "edtNome")->text(), "Rui Confirma");
        QVERIFY(Controle<QToolButton>(frm, "btnMarcado")->isChecked());
        QTest::mouseClick(Controle<QToolButton>(frm, "btnConfirmado"), Qt::LeftButton);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvarEAgendar"), Qt::LeftButton);
    });
    DuploClique(grade(), 4, r0900);
    QCOMPARE(grade()->OwnText(4, r0900), "Rui Confirma");
    QCOMPARE(grade()->OwnText(1, r0900), CorDaSituacao(TSituacaoAtendimento::Confirmado));
}

void TestFrmMarcarConsultaGui::closedSlotReopensByApagar() {
    Rows::Agendamento(db, agenda)
        .date(QDate::currentDate().toString("yyyy-MM-dd"))
        .horario("10:30")
        .pacienteNome("Fechado")
        .situacaoAtendimento("Fechado")
        .insert();
    Controle<QPushButton>(window.get(), "btnConsultasAtualizar")->click();
    const int r1030 = LinhaDoHorario(grade(), "10:30");
    QCOMPARE(grade()->OwnText(4, r1030), "Fechado");
    OnNextBookingDialog([](TfrmMarcarConsulta* frm) {
        QVERIFY(Controle<QToolButton>(frm, "btnFechado")->isChecked());
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnApagar"), Qt::LeftButton);
        QCOMPARE(Dialogs::takeShown().first().text, "Horário FECHADO. Deseja abrí-lo?");
    });
    DuploClique(grade(), 4, r1030);
    QVERIFY(grade()->OwnText(4, r1030).isEmpty());
    QVERIFY(!db.scalar("select deleted_at from agendamentos where agenda_id = $1 and horario = "
                       "'10:30'",
                       {agenda})
                 .isNull());
}

QTEST_MAIN(TestFrmMarcarConsultaGui)
#include "tst_frmmarcarconsulta.moc"
