// The "Pacientes" page against the stand-in: both spellings found by sound, a deleted booking
// in the patient's list, and a rename that the search then finds.
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/pacientes/frmalterarnomepaciente.h"
#include "views/pacientes/paginapacientes.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_paginapacientes {

namespace {

// qobject_cast returns null when the grid's model is not a TMemoryTableModel, and callers then
// dereference it.
TMemoryTableModel* modelo(const QWidget* pagina, const char* grade) {
    return qobject_cast<TMemoryTableModel*>(Controle<QTableView>(pagina, grade)->model());
}

// Reads column c of every row, as display text, in model order.
QStringList coluna(const TMemoryTableModel* m, int c) {
    QStringList textos;
    for (int k = 0; k < m->rowCount(); ++k)
        textos << m->index(k, c).data().toString();
    return textos;
}

} // namespace

// One test that walks search, booking list and rename in sequence, each step relying on the state
// the previous one left.
class TestPaginaPacientesGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findListAndRename();

private:
    void procurar(TPaginaPacientes& pagina, const QString& texto);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString tag;
};

void TestPaginaPacientesGui::initTestCase() {
    // The fourth argument sets the fixture's tag to "Zq" plus six lowercase hex characters of a
    // fresh UUID, because Id128 has no braces or dashes.
    fixture = std::make_unique<StandInFixture>(
        "pacientes", "Recepção", QStringList{"Recepção"},
        "Zq" + QUuid::createUuid().toString(QUuid::Id128).left(6).toLower());
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // A name of this run only, so that other tests' patients stay out of the checks.
    tag = fixture->tag;
    QVERIFY(fixture->entrar());
}

// Types the text into the search box and clicks the search button, and the patient grid reloads.
void TestPaginaPacientesGui::procurar(TPaginaPacientes& pagina, const QString& texto) {
    Controle<QLineEdit>(&pagina, "edtPacientesProcurar")->setText(texto);
    QTest::mouseClick(Controle<QPushButton>(&pagina, "btnProcurarPaciente"), Qt::LeftButton);
}

void TestPaginaPacientesGui::findListAndRename() {
    // The two surnames differ only in spelling, so searching for "Sousa" must find "Souza" as
    // well.
    const QString sousa = "Ana Sousa " + tag;
    const QString souza = "Bia Souza " + tag;
    const QString pacienteId = Rows::Paciente(db).nome(sousa).insert();
    Rows::Paciente(db).nome(souza).insert();
    const QString agenda = Rows::Agenda(db).nome("Dr " + tag).insert();
    const QString hoje = relogio::Agora().date().toString(Qt::ISODate);
    Rows::Agendamento(db, agenda)
        .pacienteId(pacienteId)
        .pacienteNome(sousa)
        .date(hoje)
        .horario("09:00")
        .insert();
    // Yesterday's booking was deleted today at 08:30 (−03:00), and the patient's list must still
    // show it.
    Rows::Agendamento(db, agenda)
        .pacienteId(pacienteId)
        .pacienteNome(sousa)
        .date(relogio::Agora().date().addDays(-1).toString(Qt::ISODate))
        .horario("10:00")
        .deletedAt(hoje + "T08:30:00-03:00")
        .insert();

    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto& pagina = *Controle<TPaginaPacientes>(&window, "tabPacientes");
    procurar(pagina, "Sousa " + tag);
    auto* lista = modelo(&pagina, "gridListaPacientes");
    const QStringList nomes = coluna(lista, 1);
    QVERIFY2(nomes.contains(sousa) && nomes.contains(souza), qPrintable(nomes.join(", ")));

    // The action on column 3 of Ana's row loads her bookings into the second grid.
    QVERIFY(lista->triggerAction(lista->index(int(nomes.indexOf(sousa)), 3)));
    auto* agendamentos = modelo(&pagina, "gridPacientesListaAgendamentos");
    QCOMPARE(agendamentos->rowCount(), 2);
    // Newest first: today's booking, then yesterday's deleted one with no documents.
    QVERIFY(agendamentos->index(0, 4).data().toString().isEmpty());
    // Column 4 shows the deletion moment in local dd/MM/yyyy hh:mm, and it is empty for the live
    // booking.
    QCOMPARE(agendamentos->index(1, 4).data().toString(),
             relogio::Agora().date().toString("dd/MM/yyyy") + " 08:30");
    QVERIFY(agendamentos->index(1, 7).data().toString().isEmpty());
    QCOMPARE(agendamentos->index(0, 7).data().toString(), "Medicamentos");

    const QString novo = "Carla Renomeada " + tag;
    // The handler is registered before the action that opens the rename dialog, so it fills the
    // new name and confirms when that modal appears.
    OnNextModal<TfrmAlterarNomePaciente>([novo](TfrmAlterarNomePaciente* frm) {
        Controle<QLineEdit>(frm, "edtNovoNome")->setText(novo);
        QTest::mouseClick(Controle<QPushButton>(frm, "Button1"), Qt::LeftButton);
    });
    // Column 11 of today's booking opens the rename dialog.
    QVERIFY(agendamentos->triggerAction(agendamentos->index(0, 11)));
    // value(0) gives an empty entry when no dialog was shown, so this comparison fails instead of
    // reading past the end.
    QCOMPARE(Dialogs::takeShown().value(0).text, "Nome alterado com sucesso.");

    // The back end computed the new name's codes: its sound finds it.
    procurar(pagina, "Renomeada " + tag);
    QVERIFY2(coluna(lista, 1).contains(novo), qPrintable(coluna(lista, 1).join(", ")));
    QVERIFY(lista->triggerAction(lista->index(int(coluna(lista, 1).indexOf(novo)), 3)));
    // Reopening the renamed patient shows the new name in the bookings grid too.
    QVERIFY(coluna(agendamentos, 1).contains(novo));
}

VESMA_TEST_MAIN(TestPaginaPacientesGui)

} // namespace tst_paginapacientes

#include "tst_paginapacientes.moc"
