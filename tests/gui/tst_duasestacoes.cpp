// Two reception desks on one booking, against the stand-in: the dialog under test has loaded the
// booking when the other desk changes or deletes it. No change made at one desk is lost or
// undone without a word at the other, and a deleted booking is never booked again.
#include "core/dm.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_duasestacoes {

namespace {

// Expected notice when a desk acts on a booking the other desk has deleted; both the save path and
// the delete path must show exactly this text, and the no-procedure test expects it again after
// its warning.
const QString Apagado = "Este agendamento foi apagado em outra estação; nada foi gravado.";

} // namespace

class TestDuasEstacoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void cancelledAtOneDeskIsNotConfirmedOverAtTheOther();
    void deletedAtOneDeskIsNotSavedBackAtTheOther_data();
    void deletedAtOneDeskIsNotSavedBackAtTheOther();
    void noProcedureIsAddedToABookingDeletedElsewhere();
    void bothDesksBookTheSameFreeSlot();
    void movedAtOneDeskShowsWhereItIsAtTheOther();

private:
    // A desk's dialog on a booking (id above 0) or on the free 10:00 slot (id 0).
    std::unique_ptr<TfrmMarcarConsulta> estacao(qint64 id) const;
    QString reserva(const QString& horario, const QString& nome);
    // Reads the stored situation from the database, not from the dialog, so a test sees what was
    // really saved.
    QString situacao(const QString& id) {
        return db.scalar("select situacao_atendimento from agendamentos where id = $1", {id});
    }

    // Direct session on the same database, used to insert rows and read back what each desk
    // stored.
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TSegundaEstacao> outra;
    // Id of the agenda row inserted in initTestCase, kept as text; every booking the tests create
    // belongs to it.
    QString agenda;
};

void TestDuasEstacoes::initTestCase() {
    // Steps run in this order: the fixture must report ready before the agenda row is inserted,
    // and the login comes before the second desk and the data module are created.
    fixture = std::make_unique<StandInFixture>("balcao", "Balcão", QStringList{"Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    agenda = Rows::Agenda(db).nome("Duas estações " + fixture->tag).insert();
    QVERIFY(fixture->entrar());
    outra = std::make_unique<TSegundaEstacao>(QStringList{"Recepção"});
    fixture->criarDM();
}

void TestDuasEstacoes::cleanupTestCase() {
    // Released in reverse order of creation: the second desk first, then the fixture.
    outra.reset();
    fixture.reset();
}

void TestDuasEstacoes::cleanup() {
    // Every test must take each dialog it caused, so a notice that nobody checked fails the test
    // here.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

// The id picks both the open mode and the time. For example, estacao(0) opens the free 10:00 slot,
// while estacao(42) opens booking 42 at 09:00, which matches the time reserva gives it.
std::unique_ptr<TfrmMarcarConsulta> TestDuasEstacoes::estacao(qint64 id) const {
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    frm->InserirHorariosNoComboBox({"09:00:00", "10:00:00"}, {}, QTime(id > 0 ? 9 : 10, 0));
    // A failed open calls qFatal, which stops the whole run rather than just failing this test.
    if (!frm->Abrir_Agendamento(int(id), agenda.toLongLong(), {}, relogio::Agora().date(),
                                QTime(id > 0 ? 9 : 10, 0)))
        qFatal("the booking could not be opened");
    return frm;
}

QString TestDuasEstacoes::reserva(const QString& horario, const QString& nome) {
    // Inserts a "Marcado" booking for today on the shared agenda and returns its id as text, which
    // the tests pass on via toLongLong.
    return Rows::Agendamento(db, agenda)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario(horario)
        .pacienteNome(nome)
        .telefone("(11) 96666-5555")
        .situacaoAtendimento("Marcado")
        .insert();
}

void TestDuasEstacoes::cancelledAtOneDeskIsNotConfirmedOverAtTheOther() {
    const QString id = reserva("09:00", "Rui Duas " + fixture->tag);
    auto balcao = estacao(id.toLongLong());
    // The other desk writes after this dialog has loaded the row, so the dialog's copy is stale
    // when it saves.
    outra->Altera("agendamentos", id.toLongLong(),
                  R"({"situacao_atendimento":"Cancelado","telefone":"(11) 97777-1111"})");

    // This desk ticks "Confirmado" and types a note over the stale booking.
    Controle<QToolButton>(balcao.get(), "btnConfirmado")->click();
    auto* notas = Controle<QPlainTextEdit>(balcao.get(), "mmMaisInformacoes");
    notas->setFocus();
    QTest::keyClicks(notas, "Traz exames");
    Controle<QPushButton>(balcao.get(), "btnSalvarEAgendar")->click();
    // The notice lists each field the other desk stored, with its new value, so the user sees what
    // changed.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este agendamento foi alterado em outra estação. Gravado agora: "
                            "Situação: Cancelado; Telefone: (11) 97777-1111. O que você digitou "
                            "continua na tela; confira e salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(situacao(id), "Cancelado");
    // Rejected means the stale save did not close the dialog, and nothing from this desk was
    // written.
    QCOMPARE(balcao->result(), int(QDialog::Rejected));
    // The stored booking shows: its situation and phone; the note typed stays.
    QVERIFY(Controle<QToolButton>(balcao.get(), "btnCancelado")->isChecked());
    QCOMPARE(Controle<QLineEdit>(balcao.get(), "edtTelefone")->text(), "(11) 97777-1111");
    QCOMPARE(notas->toPlainText(), "Traz exames");

    // Saved again as it shows, the cancellation is kept and the note stored with it.
    Controle<QPushButton>(balcao.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(balcao->result(), int(QDialog::Accepted));
    QCOMPARE(situacao(id), "Cancelado");
    QCOMPARE(db.scalar("select mais_informacoes from agendamentos where id = $1", {id}),
             "Traz exames");
}

// Runs the deleted-booking check twice, once for each button that could write the row back.
void TestDuasEstacoes::deletedAtOneDeskIsNotSavedBackAtTheOther_data() {
    QTest::addColumn<QString>("acao"); // this desk's button after the other desk deleted
    QTest::newRow("Salvar e agendar") << "btnSalvarEAgendar";
    QTest::newRow("Apagar") << "btnApagar";
}

void TestDuasEstacoes::deletedAtOneDeskIsNotSavedBackAtTheOther() {
    QFETCH(QString, acao);
    const QString nome = "Lia Duas " + fixture->tag + " " + acao;
    const QString id = reserva("09:00", nome);
    auto balcao = estacao(id.toLongLong());
    outra->Altera("agendamentos", id.toLongLong(), R"({"deleted_at":"2026-01-05T10:00:00Z"})");
    // Keeps the stored deletion mark, so the test can later show this desk neither restored the
    // row nor rewrote its mark.
    const QString marca = db.scalar("select deleted_at from agendamentos where id = $1", {id});

    Controle<QToolButton>(balcao.get(), "btnConfirmado")->click();
    if (acao == "btnApagar")
        Dialogs::setNextAnswer(true);
    Controle<QPushButton>(balcao.get(), qPrintable(acao))->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{Apagado});
    Dialogs::takeShown();
    QCOMPARE(balcao->result(), int(QDialog::Rejected));
    QCOMPARE(situacao(id), "Marcado");
    QCOMPARE(db.scalar("select deleted_at from agendamentos where id = $1", {id}), marca);
    // Nothing left to save: a second click can book nothing anew.
    QVERIFY(!Controle<QPushButton>(balcao.get(), "btnSalvarEAgendar")->isEnabled());
    QVERIFY(!Controle<QPushButton>(balcao.get(), "btnApagar")->isEnabled());
    // A count of one proves no new booking was inserted under the same patient name to replace the
    // deleted one.
    QCOMPARE(db.scalar("select count(*) from agendamentos where paciente_nome = $1", {nome}), "1");
}

// The other desk deletes the booking while this one chooses its procedures: the "+" adds
// nothing, and once the deletion is said neither list takes a click.
void TestDuasEstacoes::noProcedureIsAddedToABookingDeletedElsewhere() {
    const QString plano = Rows::PlanoDeSaude(db).nome("Plano Duas " + fixture->tag).insert();
    const QString tabela = Rows::PlanoDeSaudeTabela(db, plano).descricao("Tabela 2026").insert();
    Rows::PlanoDeSaudeProcedimento(db)
        .planoDeSaudeTabelaId(tabela)
        .descricao("Mapeamento de retina")
        .ordem(1)
        .valor("85.50")
        .quantidade("1")
        .insert();
    // Reloads the plans into the data module so the plan just inserted shows up in the dialog's
    // combo box.
    dm::DM->Get_PlanosDeSaude_DM();
    const QString id = reserva("09:00", "Bia Duas " + fixture->tag);
    auto balcao = estacao(id.toLongLong());
    balcao->show();
    auto* planos = Controle<QComboBox>(balcao.get(), "cbPlanosDeSaude");
    // The combo shows a plan as its name, a dash and then the table description.
    EscolherItemNaLista(planos, planos->findText("Plano Duas " + fixture->tag + "-Tabela 2026"));
    auto* procedimentos = Controle<QTableView>(balcao.get(), "gridProcedimentos");
    QCOMPARE(procedimentos->model()->rowCount(), 1);
    // The deletion lands after the procedure list has loaded, so the list still offers the
    // procedure.
    outra->Altera("agendamentos", id.toLongLong(), R"({"deleted_at":"2026-01-05T10:00:00Z"})");

    ClicarComOMouse(procedimentos, 0, 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não foi possível incluir o procedimento.\nEste agendamento foi "
                            "apagado."});
    Dialogs::takeShown();
    const QString autorizacoes =
        "select count(*) from agendamentos_autorizacoes where agendamento_id = $1";
    // The failed "+" click must leave no authorisation row behind.
    QCOMPARE(db.scalar(autorizacoes, {id}), "0");

    Controle<QPushButton>(balcao.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{Apagado});
    Dialogs::takeShown();
    // Once the deletion has been announced, both lists are disabled, so the click below must store
    // nothing either.
    QVERIFY(!procedimentos->isEnabled());
    QVERIFY(!Controle<QTableView>(balcao.get(), "gridAutorizacoes")->isEnabled());
    ClicarComOMouse(procedimentos, 0, 1);
    QCOMPARE(db.scalar(autorizacoes, {id}), "0");
}

void TestDuasEstacoes::bothDesksBookTheSameFreeSlot() {
    // Both dialogs open the same free 10:00 slot, and neither knows about the other's booking.
    auto balcao1 = estacao(0);
    auto balcao2 = estacao(0);
    const QString primeiro = "Ana Primeira " + fixture->tag;
    for (auto* balcao : {balcao1.get(), balcao2.get()}) {
        Controle<QPushButton>(balcao, "btnMarcarSemCadastrar")->click();
        Controle<QLineEdit>(balcao, "edtNome")
            ->setText(balcao == balcao1.get() ? primeiro : "Bia Segunda " + fixture->tag);
        Controle<QLineEdit>(balcao, "edtTelefone")->setText("(11) 95555-4444");
    }
    Controle<QPushButton>(balcao1.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(balcao1->result(), int(QDialog::Accepted));

    // Counts only live bookings at 10:00 on this agenda, because deleted rows are excluded.
    const QString noHorario = "select count(*) from agendamentos where agenda_id = $1 and "
                              "horario = '10:00' and deleted_at is null";
    // Declines the extra-booking question, so the second desk's save must store nothing and leave
    // its dialog open.
    Dialogs::setNextAnswer(false);
    Controle<QPushButton>(balcao2.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Este horário foi ocupado por " + primeiro + ". Marcar como encaixe?"});
    Dialogs::takeShown();
    QCOMPARE(db.scalar(noHorario, {agenda}), "1");
    QCOMPARE(balcao2->result(), int(QDialog::Rejected));

    // Booked as an extra on purpose, both stay.
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(balcao2.get(), "btnSalvarEAgendar")->click();
    Dialogs::takeShown();
    QCOMPARE(db.scalar(noHorario, {agenda}), "2");
}

// The other desk moves the 09:00 booking to 11:00; this desk's save meets it changed. After the
// notice the dialog shows the stored day and time, so a save again keeps the booking at 11:00
// instead of showing a time it no longer has.
void TestDuasEstacoes::movedAtOneDeskShowsWhereItIsAtTheOther() {
    const QString id = reserva("09:00", "Ivo Movido " + fixture->tag);
    auto balcao = estacao(id.toLongLong());
    auto* horario = Controle<QComboBox>(balcao.get(), "cbHorario");
    QCOMPARE(horario->currentText(), "09:00");
    // Moves the booking to a time that the combo box was not filled with.
    outra->Altera("agendamentos", id.toLongLong(), R"({"horario":"11:00:00"})");

    auto* notas = Controle<QPlainTextEdit>(balcao.get(), "mmMaisInformacoes");
    notas->setFocus();
    QTest::keyClicks(notas, "Remarcado");
    Controle<QPushButton>(balcao.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message).size(), 1);
    Dialogs::takeShown();
    // The combo now shows the stored 11:00 even though it was filled only with 09:00 and 10:00,
    // while the typed note is kept.
    QCOMPARE(horario->currentText(), "11:00");
    QCOMPARE(Controle<QLineEdit>(balcao.get(), "edtData")->text(),
             relogio::Agora().date().toString("dd/MM/yyyy"));
    QCOMPARE(notas->toPlainText(), "Remarcado");

    Controle<QPushButton>(balcao.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(balcao->result(), int(QDialog::Accepted));
    // Time and note are checked in one query, so a single comparison proves both were stored by
    // the second save.
    QCOMPARE(db.scalar("select horario || ' ' || mais_informacoes from agendamentos where id = $1",
                       {id}),
             "11:00:00 Remarcado");
}

VESMA_TEST_MAIN(TestDuasEstacoes)

} // namespace tst_duasestacoes

#include "tst_duasestacoes.moc"
