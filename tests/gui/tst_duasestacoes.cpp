// Two reception desks on one booking, against the stand-in: each opens the booking dialog
// before the other saves, as two stations would. No change made at one desk is lost without a
// word at the other.
#include "core/dm.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "support/testbackend.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <memory>

namespace {

const QString Conflito = "Este agendamento foi alterado ou apagado em outra estação; a agenda "
                         "será recarregada.";

} // namespace

class TestDuasEstacoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void cancelledAtOneDeskIsNotConfirmedOverAtTheOther();
    void deletedAtOneDeskIsNotSavedBackAtTheOther();
    void bothDesksBookTheSameFreeSlot();

private:
    // A desk's dialog on a booking (id above 0) or on the free 10:00 slot (id 0).
    std::unique_ptr<TfrmMarcarConsulta> estacao(qint64 id) const;
    QString reserva(const QString& horario, const QString& nome);
    QString situacao(const QString& id) {
        return db.scalar("select situacao_atendimento from agendamentos where id = $1", {id});
    }

    PgSession db;
    std::unique_ptr<SettingsFolder> folder;
    QString tag;
    QString agenda;
};

void TestDuasEstacoes::initTestCase() {
    ResetRunState();
    const TestBackend& backend = TestBackend::get();
    QVERIFY2(!backend.standinUrl.isEmpty(), "the stand-in is not running");
    folder = std::make_unique<SettingsFolder>(
        SettingsFolder::geral(backend.standinUrl, backend.anonKey));
    Dialogs::setTestMode(true);
    tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString email = "balcao." + tag + "@clinica.test";
    db.createUser(email, "senha-forte-1", "Balcão " + tag, {"Recepção"});
    agenda = Rows::Agenda(db).nome("Duas estações " + tag).insert();
    QVERIFY(EntrarComo(email, "senha-forte-1"));
    dm::DM = new TDM;
}

void TestDuasEstacoes::cleanupTestCase() {
    delete dm::DM;
    dm::DM = nullptr;
}

void TestDuasEstacoes::cleanup() {
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

std::unique_ptr<TfrmMarcarConsulta> TestDuasEstacoes::estacao(qint64 id) const {
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    frm->InserirHorariosNoComboBox({"09:00:00", "10:00:00"}, {}, QTime(id > 0 ? 9 : 10, 0));
    if (!frm->Abrir_Agendamento(int(id), agenda.toLongLong(), {}, relogio::Agora().date(),
                                QTime(id > 0 ? 9 : 10, 0)))
        qFatal("the booking could not be opened");
    return frm;
}

QString TestDuasEstacoes::reserva(const QString& horario, const QString& nome) {
    return Rows::Agendamento(db, agenda)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario(horario)
        .pacienteNome(nome)
        .telefone("(11) 96666-5555")
        .situacaoAtendimento("Marcado")
        .insert();
}

void TestDuasEstacoes::cancelledAtOneDeskIsNotConfirmedOverAtTheOther() {
    const QString id = reserva("09:00", "Rui Duas " + tag);
    auto balcao1 = estacao(id.toLongLong());
    auto balcao2 = estacao(id.toLongLong());

    Controle<QToolButton>(balcao2.get(), "btnCancelado")->click();
    Controle<QPushButton>(balcao2.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(balcao2->result(), int(QDialog::Accepted));
    QCOMPARE(situacao(id), "Cancelado");

    Controle<QToolButton>(balcao1.get(), "btnConfirmado")->click();
    Controle<QPushButton>(balcao1.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{Conflito});
    Dialogs::takeShown();
    QCOMPARE(situacao(id), "Cancelado");
    QCOMPARE(balcao1->result(), int(QDialog::Rejected));
    QVERIFY(Controle<QToolButton>(balcao1.get(), "btnConfirmado")->isChecked());

    // Told, the user may still save what the dialog shows: now it is a choice.
    Controle<QPushButton>(balcao1.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(balcao1->result(), int(QDialog::Accepted));
    QCOMPARE(situacao(id), "Confirmado");
}

void TestDuasEstacoes::deletedAtOneDeskIsNotSavedBackAtTheOther() {
    const QString id = reserva("09:00", "Lia Duas " + tag);
    auto balcao1 = estacao(id.toLongLong());
    auto balcao2 = estacao(id.toLongLong());

    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(balcao2.get(), "btnApagar")->click();
    QCOMPARE(balcao2->result(), int(QDialog::Accepted));
    Dialogs::takeShown();

    Controle<QToolButton>(balcao1.get(), "btnConfirmado")->click();
    Controle<QPushButton>(balcao1.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{Conflito});
    Dialogs::takeShown();
    QCOMPARE(situacao(id), "Marcado");
    QVERIFY(!db.scalar("select deleted_at from agendamentos where id = $1", {id}).isEmpty());
    // Nor is the deleted booking deleted "again" as if it had worked.
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(balcao1.get(), "btnApagar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{Conflito});
    Dialogs::takeShown();
    QCOMPARE(balcao1->result(), int(QDialog::Rejected));
}

void TestDuasEstacoes::bothDesksBookTheSameFreeSlot() {
    auto balcao1 = estacao(0);
    auto balcao2 = estacao(0);
    const QString primeiro = "Ana Primeira " + tag;
    for (auto* balcao : {balcao1.get(), balcao2.get()}) {
        Controle<QPushButton>(balcao, "btnMarcarSemCadastrar")->click();
        Controle<QLineEdit>(balcao, "edtNome")
            ->setText(balcao == balcao1.get() ? primeiro : "Bia Segunda " + tag);
        Controle<QLineEdit>(balcao, "edtTelefone")->setText("(11) 95555-4444");
    }
    Controle<QPushButton>(balcao1.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(balcao1->result(), int(QDialog::Accepted));

    const QString noHorario = "select count(*) from agendamentos where agenda_id = $1 and "
                              "horario = '10:00' and deleted_at is null";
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

QTEST_MAIN(TestDuasEstacoes)
#include "tst_duasestacoes.moc"
