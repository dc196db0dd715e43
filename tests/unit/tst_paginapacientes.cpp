// The patient's appointment list: which appointments still offer the rename, what a deleted
// one shows, and the order.
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/programadetestes.h"
#include "support/tablecolumn.h"
#include "views/agendamentos/agendamento.h"
#include "views/pacientes/paginapacientes.h"

#include <QTest>

#include <memory>

namespace tst_paginapacientes {

namespace {

// Every day below is an offset from this fixed date, and the loader receives it as today, so
// results do not depend on the clock.
const QDate Hoje(2025, 6, 30);

// Builds one appointment as JSON text for patient 7 on agenda 3 with a nested health plan; an
// empty apagada writes deleted_at as JSON null, anything else as a quoted string.
QByteArray agendamento(int id, const QDate& dia, const QString& horario,
                       const QString& apagada = {}) {
    // The first arg fills %1 with the id; the second call fills %2, %3 and %4 in order.
    return QString(R"({"id":%1,"paciente_id":7,"agenda_id":3,"paciente_nome":"Ana",)"
                   R"("date":"%2","horario":"%3","situacao_atendimento":"Marcado",)"
                   R"("deleted_at":%4,"plano_de_saude_tabelas":)"
                   R"({"plano_de_saude":{"nome":"Vida Plena Saúde"}}})")
        .arg(id)
        .arg(dia.toString(Qt::ISODate), horario,
             apagada.isEmpty() ? QString("null") : '"' + apagada + '"')
        .toUtf8();
}

} // namespace

class TestPaginaPacientes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renameOnlyForRecentAppointments_data();
    void renameOnlyForRecentAppointments();
    void deletedAppointmentShowsWhenAndNoDocuments();
    void newestFirst();
};

void TestPaginaPacientes::renameOnlyForRecentAppointments_data() {
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("horario");
    QTest::addColumn<QString>("acao");
    // The expected results place the cut-off inside the day 90 days back: at midnight the action
    // is absent, at 08:45 it shows, and future appointments always offer it.
    QTest::newRow("100 days ago") << Hoje.addDays(-100) << "10:00:00"
                                  << "";
    QTest::newRow("90 days ago at midnight") << Hoje.addDays(-90) << "00:00:00"
                                             << "";
    QTest::newRow("90 days ago at 08:45") << Hoje.addDays(-90) << "08:45:00"
                                          << "Alterar nome";
    QTest::newRow("next week") << Hoje.addDays(7) << "14:30:00"
                               << "Alterar nome";
}

void TestPaginaPacientes::renameOnlyForRecentAppointments() {
    QFETCH(QDate, dia);
    QFETCH(QString, horario);
    QFETCH(QString, acao);
    // The test owns the table through unique_ptr, and nullptr is passed as the argument.
    std::unique_ptr<TMemoryTable> tabela(NovaListaDeAgendamentosDoPaciente(nullptr));
    // The loader reads a JSON array, so even a single appointment is wrapped in brackets.
    TPaginaPacientes::Carregar_PacienteListaAgendamentos(
        *tabela, '[' + agendamento(1, dia, horario) + ']', Hoje);
    QCOMPARE(tabela->field("alterar_nome_paciente").asString(), acao);
    // Date and horario are merged into one timestamp in the zone given by fusohorario::Zona().
    QCOMPARE(tabela->field("data").value().toDateTime(),
             QDateTime(dia, QTime::fromString(horario, "HH:mm:ss"), fusohorario::Zona()));
    QCOMPARE(tabela->field("plano_de_saude_nome").asString(), "Vida Plena Saúde");
    // A live appointment shows the action's label as the cell text.
    QCOMPARE(tabela->field("medicamentos").asString(), "Medicamentos");
}

void TestPaginaPacientes::deletedAppointmentShowsWhenAndNoDocuments() {
    std::unique_ptr<TMemoryTable> tabela(NovaListaDeAgendamentosDoPaciente(nullptr));
    TPaginaPacientes::Carregar_PacienteListaAgendamentos(
        *tabela, '[' + agendamento(1, Hoje, "09:00:00", "2025-06-29T17:42:31.123456-03:00") + ']',
        Hoje);
    // The offset timestamp is expected at the same wall-clock hour and minute in Zona(), with the
    // seconds and fraction dropped: 17:42:31.123456 becomes 17:42.
    QCOMPARE(tabela->field("deletado").value().toDateTime(),
             QDateTime(QDate(2025, 6, 29), QTime(17, 42), fusohorario::Zona()));
    // A deleted appointment leaves every document action blank, and the field name is the failure
    // message.
    for (const char* campo : {"ver_prontuario", "prescricao_oculos", "medicamentos", "pedir_exames",
                              "atestados", "laudos"})
        QVERIFY2(tabela->field(campo).asString().isEmpty(), campo);
    // Renaming is about the name, not the appointment: a recent deleted one still offers it.
    QCOMPARE(tabela->field("alterar_nome_paciente").asString(), "Alterar nome");
}

void TestPaginaPacientes::newestFirst() {
    std::unique_ptr<TMemoryTable> tabela(NovaListaDeAgendamentosDoPaciente(nullptr));
    TPaginaPacientes::Carregar_PacienteListaAgendamentos(
        *tabela,
        '[' + agendamento(1, Hoje.addDays(-100), "10:00:00") + ',' +
            agendamento(2, Hoje.addDays(7), "08:00:00") + ',' +
            agendamento(3, Hoje.addDays(7), "07:30:00") + ']',
        Hoje);
    // Ids 2 and 3 fall on the same day, and 08:00 precedes 07:30, so the later time comes first
    // inside a day too; the appointment from 100 days ago comes last.
    QCOMPARE(Column(tabela.get(), "id"), QStringList({"2", "3", "1"}));
    // After loading, the cursor is on the first row.
    QCOMPARE(tabela->recNo(), 0);
}

VESMA_TEST_GUILESS_MAIN(TestPaginaPacientes)

} // namespace tst_paginapacientes

#include "tst_paginapacientes.moc"
